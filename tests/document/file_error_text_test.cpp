/*
 * Checks the sentence that FileErrorText gives for a system error number together with a fallback
 * text. One table drives the test: each row pairs the two inputs with the exact Chinese sentence
 * expected, and a single loop compares them. The rows cover numbers that have a sentence of their
 * own, a number passed on in strerror's words, and the number 0 with and without a fallback text.
 */
#include "document/file_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

TEST(FileErrorTextTest, NamesTheCommonCausesInPlainWords) {
  struct Row {
    int systemError;
    QString systemText;
    QString expected;
  };
  const QString qtText = QStringLiteral("No space left on device");
  const std::vector<Row> rows = {
      {ENOSPC, qtText, QStringLiteral("磁盘已满，没有剩余空间。")},
      // The number decides, not Qt's words for it, which may be translated or stale.
      {ENOSPC, QStringLiteral("未知错误"), QStringLiteral("磁盘已满，没有剩余空间。")},
      {EDQUOT, QString(), QStringLiteral("磁盘配额已用完。")},
      {EACCES, QString(), QStringLiteral("没有访问权限。")},
      {EPERM, QString(), QStringLiteral("没有访问权限。")},
      {EROFS, QString(), QStringLiteral("文件系统是只读的。")},
      {ENOENT, QString(), QStringLiteral("文件或文件夹不存在。")},
      {ENOTDIR, QString(), QStringLiteral("路径中有一部分不是文件夹。")},
      {EISDIR, QString(), QStringLiteral("这是一个文件夹，不是文件。")},
      {ENAMETOOLONG, QString(), QStringLiteral("文件名太长。")},
      {EFBIG, QString(), QStringLiteral("文件超过了系统允许的大小。")},
      {EIO, QString(), QStringLiteral("读写磁盘时出错（输入/输出错误）。")},
      {EMFILE, QString(), QStringLiteral("同时打开的文件太多。")},
      {ENFILE, QString(), QStringLiteral("同时打开的文件太多。")},
      {EBUSY, QString(), QStringLiteral("文件正被占用。")},
      {ETXTBSY, QString(), QStringLiteral("文件正被占用。")},
      // Anything else in the system's words: the number's own text first, then Qt's.
      {EXDEV, qtText, QString::fromLocal8Bit(std::strerror(EXDEV))},
      {0, QStringLiteral("Qt's reason"), QStringLiteral("Qt's reason")},
      {0, QString(), QStringLiteral("原因不明。")},
  };
  for (const Row& row : rows) {
    // Puts the error number into a failure message; EACCES and EPERM expect the same sentence, so
    // the text alone would not tell which row failed.
    SCOPED_TRACE(row.systemError);
    EXPECT_EQ(FileErrorText(row.systemError, row.systemText).toStdString(),
              row.expected.toStdString());
  }
}

}  // namespace
