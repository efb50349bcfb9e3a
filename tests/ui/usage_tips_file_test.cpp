#include "ui/usage_tips_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A program folder `bin` of an install prefix, with Readme.txt beside the program, in the
// shared data (share/versetta, as the package lays it out), in both or in neither.
TEST(UsageTipsFileTest, ReadmeBesideTheProgramComesBeforeTheInstalledOne) {
  enum class Expect { Beside, Installed };
  struct Row {
    const char* name;
    const char* prefixName;
    bool beside;
    bool installed;
    Expect expect;
    const char* fileName = "Readme.txt";
  };
  const std::vector<Row> rows = {
      {"beside only", "prefix", true, false, Expect::Beside},
      {"installed only", "prefix", false, true, Expect::Installed},
      {"both", "prefix", true, true, Expect::Beside},
      {"neither: named beside", "prefix", false, false, Expect::Beside},
      {"installed, under blanks and Chinese", "我的 程序", false, true, Expect::Installed},
      // The English tips installed, the Chinese ones beside the program: those never stand in.
      {"English, installed", "prefix", false, true, Expect::Installed, "Readme_en.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir prefix(root.filePath(QString::fromUtf8(row.prefixName)));
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    const QString fileName = QString::fromLatin1(row.fileName);
    const QString beside = QDir(bin).filePath(fileName);
    const QString installed = prefix.filePath(QStringLiteral("share/versetta/") + fileName);
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(prefix.filePath(QStringLiteral("share/versetta"))));
    const QString chineseBeside = QDir(bin).filePath(QStringLiteral("Readme.txt"));
    for (const auto& [wanted, path] : {std::pair{row.beside, beside},
                                       {row.installed, installed},
                                       {fileName != QLatin1String("Readme.txt"), chineseBeside}}) {
      if (!wanted) continue;
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(UsageTipsFile(bin, fileName).toStdString(),
              (row.expect == Expect::Beside ? beside : installed).toStdString());
  }
}

}  // namespace
