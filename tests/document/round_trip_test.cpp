#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/app_fixture.h"
#include "text/text_encoding.h"
#include "ui/command_ids.h"
#include "ui/header_bar.h"

namespace {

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

struct EncodingCase {
  ETextEncoding encoding;
  const char* name;
};

struct LineEndCase {
  const char* lineEnd;
  const char* name;
};

// Lines of a file; "\n" stands for the file's own line end.
QString WithLineEnd(QString lines, const char* lineEnd) {
  return lines.replace(u'\n', QString::fromLatin1(lineEnd));
}

using RoundTripTest = AppFixture;

// A file another program wrote: its own header lines in its own order, the groups that are
// not time tags, word tags and an empty line. Opened and saved without an edit, only the four
// header lines of the program's block differ.
TEST_F(RoundTripTest, OpenAndSaveKeepEveryLineEncodingAndLineEnd) {
  const std::vector<EncodingCase> encodings = {
      {ETextEncoding::Gbk, "GBK"},           {ETextEncoding::Utf8, "UTF-8"},
      {ETextEncoding::Utf8Bom, "UTF-8 BOM"}, {ETextEncoding::Utf16Le, "UTF-16LE"},
      {ETextEncoding::Utf16Be, "UTF-16BE"},
  };
  const std::vector<LineEndCase> lineEnds = {{"\r\n", "CR LF"}, {"\n", "LF"}, {"\r", "lone CR"}};
  const QString fileHeader = QStringLiteral("[ti:晴天]\n[ar:周杰伦]\n\n");
  const QString body = QStringLiteral(
      "[offset:+250]\n"
      "[re:tool]\n"
      "[la:zh]\n"
      "[length:03:25]\n"
      "[x-source:网络 收集]\n"
      "[00:01.00]<00:01.50>故事的<00:02.20>小黄花\n"
      "\n"
      "[00:03.50]从出生那年就飘着 é\n"
      "[01:02.345]最后一行");
  // Files end with or without a line end after the last line.
  const std::vector<QString> rests = {body, body + u'\n'};
  const QString programHeader = QStringLiteral("[ar:周杰伦]\n[ti:晴天]\n[al:]\n[by:]\n\n");

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("晴天.lrc"));
  for (const EncodingCase& encoding : encodings) {
    for (const LineEndCase& lineEnd : lineEnds) {
      for (const QString& rest : rests) {
        SCOPED_TRACE(std::string(encoding.name) + ", " + lineEnd.name +
                     (rest.endsWith(u'\n') ? ", last line ended" : ""));
        const QByteArray original = CTextEncoding::Encode(
            WithLineEnd(fileHeader + rest, lineEnd.lineEnd), encoding.encoding);
        const QByteArray expected = CTextEncoding::Encode(
            WithLineEnd(programHeader + rest, lineEnd.lineEnd), encoding.encoding);
        WriteBytes(path, original);
        ASSERT_TRUE(doc->ReadLyricsFile(path));
        EXPECT_EQ(doc->GetEncoding(), encoding.encoding);
        frame->Action(ID_FILE_SAVE)->trigger();
        EXPECT_EQ(ReadBytes(path).toHex(' ').toStdString(), expected.toHex(' ').toStdString());
        // What Save wrote comes back as it stands.
        ASSERT_TRUE(doc->ReadLyricsFile(path));
        frame->Action(ID_FILE_SAVE)->trigger();
        EXPECT_EQ(ReadBytes(path), expected);
      }
    }
  }
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
  EXPECT_TRUE(prompts.questions.isEmpty()) << prompts.questions.join(u'\n').toStdString();
}

// A file whose lines do not all end alike: each line keeps its own line end.
TEST_F(RoundTripTest, MixedLineEndsStayWhereTheyWere) {
  const std::string body = "[00:01.00]one\r\n[00:02.00]two\n[00:03.00]three\r[00:04.00]four\r\n";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("mixed.lrc"));
  WriteBytes(path, QByteArray::fromStdString("[ar:A]\r\n\r\n" + body));
  ASSERT_TRUE(doc->ReadLyricsFile(path));
  frame->Action(ID_FILE_SAVE)->trigger();
  EXPECT_EQ(ReadBytes(path).toStdString(), "[ar:A]\r\n[ti:]\r\n[al:]\r\n[by:]\r\n\r\n" + body);

  // Once a line is added, no line end has a place of its own any more: all take the style
  // most of the file's lines had.
  QTextCursor cursor = view->textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(QStringLiteral("[00:05.00]five\n"));
  view->setTextCursor(cursor);
  frame->Action(ID_FILE_SAVE)->trigger();
  EXPECT_EQ(ReadBytes(path).toStdString(),
            "[ar:A]\r\n[ti:]\r\n[al:]\r\n[by:]\r\n\r\n"
            "[00:01.00]one\r\n[00:02.00]two\r\n[00:03.00]three\r\n[00:04.00]four\r\n"
            "[00:05.00]five\r\n");
}

// A UTF-8 file whose header lines hold bytes that form no character: as the warning says,
// they are written back as they were, also beside a field the user changed. 0xE9 before "t"
// and 0xE4 0xB8 would each be a character in GBK.
TEST_F(RoundTripTest, BrokenBytesInTheHeaderOfAUtf8FileAreKept) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string artist = "[ar:Caf\xE9t]\r\n";
  const std::string rest =
      "[al:\xE4\xB8x]\r\n[by:\x80]\r\n\r\n[00:01.00]\xE4\xBD\xA0\xE5\xA5\xBD b\xFFody\r\n";
  const std::string original = bom + artist + "[ti:T\xFFitle]\r\n" + rest;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("broken.lrc"));
  WriteBytes(path, QByteArray::fromStdString(original));
  ASSERT_TRUE(doc->ReadLyricsFile(path));
  EXPECT_EQ(doc->GetEncoding(), ETextEncoding::Utf8Bom);
  ASSERT_EQ(prompts.errors.size(), 1);
  EXPECT_TRUE(prompts.errors.front().contains(QStringLiteral("按原样写回")))
      << prompts.errors.front().toStdString();

  frame->Action(ID_FILE_SAVE)->trigger();
  EXPECT_EQ(ReadBytes(path).toHex(' ').toStdString(),
            QByteArray::fromStdString(original).toHex(' ').toStdString());

  frame->m_wndHeaderBar->SetDlgItemText(IDC_TITLE, QStringLiteral("新标题"));
  frame->Action(ID_FILE_SAVE)->trigger();
  EXPECT_EQ(ReadBytes(path).toHex(' ').toStdString(),
            QByteArray::fromStdString(bom + artist +
                                      "[ti:\xE6\x96\xB0\xE6\xA0\x87\xE9\xA2\x98]\r\n" + rest)
                .toHex(' ')
                .toStdString());
  EXPECT_EQ(prompts.errors.size(), 1);
}

}  // namespace
