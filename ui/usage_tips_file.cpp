#include "ui/usage_tips_file.h"

#include <QDir>
#include <QFileInfo>

QString UsageTipsFile(const QString& programDir, const QString& fileName) {
  const QDir dir(programDir);
  const QString beside = dir.filePath(fileName);
  if (QFileInfo::exists(beside)) return beside;
  // The install layout's data folder as seen from the program's folder, set by the build.
  const QString installed =
      QDir::cleanPath(dir.filePath(QStringLiteral(VERSETTA_DATA_DIR_FROM_PROGRAM "/") + fileName));
  if (QFileInfo::exists(installed)) return installed;
  return beside;
}
