#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/lyrics_file.h"
#include "tests/ui/app_fixture.h"
#include "text/text_encoding.h"
#include "ui/command_ids.h"

namespace {

const QString kLrcFilter = QStringLiteral("普通歌词文件(*.lrc)");
const QString kEnhancedFilter = QStringLiteral("增强型 LRC (*.lrc)");
const QString kKokFilter = QStringLiteral("精确歌词文件(*.kok)");

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// The file's text as glibc's iconv reads it, byte-order mark taken off.
QString ReadWithIconv(const QString& path, const char* encoding) {
  QProcess iconv;
  iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QString::fromLatin1(encoding),
                                        QStringLiteral("-t"), QStringLiteral("UTF-8"), path});
  if (!iconv.waitForFinished(10000) || iconv.exitCode() != 0)
    return QStringLiteral("<iconv failed>");
  QString text = QString::fromUtf8(iconv.readAllStandardOutput());
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return text;
}

class EnhancedLrcFilesTest : public AppFixture {
 protected:
  QString PathIn(const QString& name) { return m_dir.filePath(name); }
  void Trigger(int id) { frame->Action(id)->trigger(); }

  QTemporaryDir m_dir;
};

// A precise .kok file saved as Enhanced LRC, and that saved as .kok again, in every encoding
// the program writes: the .kok file comes back byte for byte.
TEST_F(EnhancedLrcFilesTest, KokToEnhancedLrcAndBackGivesTheSameBytes) {
  struct Row {
    ETextEncoding encoding;
    const char* iconvName;
    // Beyond GBK a character GBK cannot hold, so that the file is read in this encoding.
    const char* beyondGbk;
  };
  const std::vector<Row> rows = {
      {ETextEncoding::Gbk, "GBK", "爱"},
      {ETextEncoding::Gb18030, "GB18030", "\U0001F493"},
      {ETextEncoding::Utf8, "UTF-8", "\U0001F493"},
      {ETextEncoding::Utf8Bom, "UTF-8", "\U0001F493"},
      {ETextEncoding::Utf16Le, "UTF-16", "\U0001F493"},
      {ETextEncoding::Utf16Be, "UTF-16", "\U0001F493"},
  };
  for (const Row& row : rows) {
    const QString name = CTextEncoding::DisplayName(row.encoding);
    SCOPED_TRACE(name.toStdString());
    const QString extra = QString::fromUtf8(row.beyondGbk);
    const QString header = QString::fromUtf8(FormatHeaderBlock("周杰伦", "晴天", "", "me"));
    const QString kok = QStringLiteral(
                            "作词：方文山\r\n"
                            "[00:01.00]晴[00:01.40]天[00:01.90]\r\n"
                            "\r\n"
                            "[00:02.00]Hold [00:02.50]me [00:03.00]tight[00:03.60]\r\n"
                            "[00:10.00][01:10.00]副[00:10.50]歌[00:11.00]\r\n"
                            "[00:12.00]") +
                        extra + QStringLiteral("[00:12.50]\r\n");
    const QString enhanced =
        QStringLiteral(
            "作词：方文山\r\n"
            "[00:01.00]<00:01.00>晴<00:01.40>天<00:01.90>\r\n"
            "\r\n"
            "[00:02.00]<00:02.00>Hold <00:02.50>me <00:03.00>tight<00:03.60>\r\n"
            "[00:10.00][01:10.00]<00:10.00>副<00:10.50>歌<00:11.00>\r\n"
            "[00:12.00]<00:12.00>") +
        extra + QStringLiteral("<00:12.50>\r\n");
    // With its byte-order mark, where the encoding has one.
    const QByteArray original = CTextEncoding::Encode(header + kok, row.encoding);
    const QString kokPath = PathIn(name + QStringLiteral(".kok"));
    WriteBytes(kokPath, original);
    ASSERT_TRUE(doc->ReadLyricsFile(kokPath));
    ASSERT_EQ(doc->GetEncoding(), row.encoding);
    ASSERT_FALSE(doc->IsWordTagged());

    const QString lrcPath = PathIn(name + QStringLiteral(".lrc"));
    prompts.filterAnswers = {kEnhancedFilter};
    prompts.saveAnswers = {lrcPath};
    Trigger(ID_FILE_SAVE_AS);
    EXPECT_EQ(prompts.startFilters.last().toStdString(), kKokFilter.toStdString());
    EXPECT_EQ(ReadWithIconv(lrcPath, row.iconvName).toStdString(),
              (header + enhanced).toStdString());
    EXPECT_TRUE(doc->IsWordTagged());
    // Every timed line of the Enhanced LRC starts as players expect it.
    const std::regex timedLine(R"(^(\[\d\d:\d\d\.\d\d\])+<\d\d:\d\d\.\d\d>.*)");
    for (const QString& line : enhanced.split(QStringLiteral("\r\n"))) {
      if (line.startsWith(u'[')) {
        EXPECT_TRUE(std::regex_match(line.toStdString(), timedLine)) << line.toStdString();
      }
    }

    // Opened again it is precise in word tags; saved as .kok, under a name typed with the
    // .lrc extension still on it, it is the .kok file it came from.
    ASSERT_TRUE(doc->ReadLyricsFile(lrcPath));
    EXPECT_TRUE(doc->IsWordTagged());
    const QString backPath = PathIn(name + QStringLiteral(" back.kok"));
    prompts.filterAnswers = {kKokFilter};
    prompts.saveAnswers = {PathIn(name + QStringLiteral(" back.lrc"))};
    Trigger(ID_FILE_SAVE_AS);
    EXPECT_EQ(prompts.startFilters.last().toStdString(), kEnhancedFilter.toStdString());
    EXPECT_EQ(ReadBytes(backPath).toStdString(), original.toStdString());
    EXPECT_FALSE(QFile::exists(PathIn(name + QStringLiteral(" back.lrc"))));
    EXPECT_EQ(doc->GetFilePath(), backPath);
    EXPECT_TRUE(doc->IsPrecise());
    EXPECT_FALSE(doc->IsWordTagged());
  }
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
}

TEST_F(EnhancedLrcFilesTest, SaveAsOffersTheThreeFormatsStartingOnTheDocuments) {
  doc->SetPrecise(true);
  doc->SetLyrics("[00:01.00]a[00:02.00]");
  prompts.saveAnswers = {PathIn(QStringLiteral("a.kok"))};
  Trigger(ID_FILE_SAVE_AS);
  ASSERT_EQ(prompts.dialogs.size(), 1);
  EXPECT_EQ(
      prompts.dialogs.front().section(u'|', 1, 1),
      kLrcFilter + QStringLiteral(";;") + kEnhancedFilter + QStringLiteral(";;") + kKokFilter);
  EXPECT_EQ(prompts.startFilters.front(), kKokFilter);

  // Per line: the text goes as it is, and the mode follows the file.
  prompts.filterAnswers = {kLrcFilter};
  prompts.saveAnswers = {PathIn(QStringLiteral("b"))};
  Trigger(ID_FILE_SAVE_AS);
  EXPECT_EQ(ReadBytes(PathIn(QStringLiteral("b.lrc"))),
            QByteArray::fromStdString(FormatHeaderBlock("", "", "", "")) + "[00:01.00]a[00:02.00]");
  EXPECT_FALSE(doc->IsPrecise());
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
}

// A Save As that cannot write leaves the text, its tags and the mode as they were.
TEST_F(EnhancedLrcFilesTest, AFailedConversionKeepsTheText) {
  const std::string kok = "[00:01.00]a[00:02.00]b[00:03.00]";
  const QString kokPath = PathIn(QStringLiteral("a.kok"));
  WriteBytes(kokPath, QByteArray::fromStdString(FormatHeaderBlock("", "", "", "") + kok));
  ASSERT_TRUE(doc->ReadLyricsFile(kokPath));
  // A folder that is not there.
  prompts.filterAnswers = {kEnhancedFilter};
  prompts.saveAnswers = {PathIn(QStringLiteral("gone/a.lrc"))};
  Trigger(ID_FILE_SAVE_AS);
  EXPECT_EQ(prompts.errors.size(), 1);
  EXPECT_EQ(doc->GetLyrics(), kok);
  EXPECT_EQ(doc->GetFilePath(), kokPath);
  EXPECT_TRUE(doc->IsPrecise());
  EXPECT_FALSE(doc->IsWordTagged());
  EXPECT_FALSE(QFile::exists(PathIn(QStringLiteral("gone/a.lrc"))));
}

}  // namespace
