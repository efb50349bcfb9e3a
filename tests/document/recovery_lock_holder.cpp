// A second program for the recovery tests: takes its own place in the recovery folder given as
// its argument, writes its recovery file (unless told "--no-file"), prints that file's path and
// then waits, holding its lock, until it is killed or its input closes.
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

#include "document/recovery_store.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  // As the editor names itself.
  QCoreApplication::setApplicationName(QStringLiteral("Versetta"));
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() < 2) return 2;
  CRecoveryStore store(arguments[1]);
  QString error;
  if (!store.Open(&error)) {
    std::fprintf(stderr, "%s\n", error.toUtf8().constData());
    return 1;
  }
  if (!arguments.contains(QStringLiteral("--no-file")) &&
      !CRecoveryStore::WriteFile(store.OwnFile(), "held", &error)) {
    std::fprintf(stderr, "%s\n", error.toUtf8().constData());
    return 1;
  }
  std::printf("%s\n", store.OwnFile().toUtf8().constData());
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
