/*
 * Runs ReadLyricsBytes with a limit of 16 against a file of exactly 16 bytes, which comes back
 * whole, and against two that hold more, which must be refused with no bytes and a reason naming
 * the limit.
 */
#include "document/read_lyrics_bytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ReadLyricsBytesTest, ReadsNoMoreThanTheLimitPlusOneByte) {
  const QTemporaryDir dir;
  const QString exact = dir.filePath(QStringLiteral("exact.lrc"));
  const QString over = dir.filePath(QStringLiteral("over.lrc"));
  for (const auto& [path, size] : {std::pair{exact, 16}, std::pair{over, 17}}) {
    // The file object ends with each pass, and its destructor closes the file, so the bytes are on
    // disk before they are read back.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
  }
  struct Row {
    QString path;
    bool read;
  };
  const std::vector<Row> rows = {
      {exact, true},
      {over, false},
      // A regular file whose size the system gives as 0 while it holds more.
      {QStringLiteral("/proc/self/status"), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path.toStdString());
    QByteArray bytes;
    QString reason;
    EXPECT_EQ(ReadLyricsBytes(row.path, 16, &bytes, &reason), row.read) << reason.toStdString();
    if (row.read) {
      EXPECT_EQ(bytes, QByteArray(16, 'x'));
    } else {
      EXPECT_TRUE(bytes.isEmpty());
      EXPECT_EQ(reason.toStdString(), "文件超过 16 字节，不像是歌词文件。");
    }
  }
}

}  // namespace
