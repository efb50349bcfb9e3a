#include <QApplication>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/app_fixture.h"
#include "text/text_encoding.h"
#include "ui/command_ids.h"

namespace {

// With nothing playing the position is 0.
const QString kTag = QStringLiteral("[00:00.00]");
const QString kHeader = QStringLiteral("[ar:]\r\n[ti:]\r\n[al:]\r\n[by:]\r\n\r\n");
const QString kNextLine = QStringLiteral("\r\n下一行");

struct EncodingCase {
  ETextEncoding encoding;
  const char* name;  // also the name Qt's own decoder goes by
};

struct LineCase {
  const char* name;
  QString line;
  // The line once every unit has its tag; "|" marks where each press puts one.
  QString tagged;
};

// Precise mode through the window's F1 key, on lines whose characters are more than one code
// point: each tag goes between what the eye sees as characters, in every file encoding.
class ClusterTaggingTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    frame->show();
    QApplication::setActiveWindow(frame);
    view->setFocus();
  }

  QTemporaryDir m_dir;
};

TEST_F(ClusterTaggingTest, PreciseModeNeverSplitsACharacterTheEyeSeesAsOne) {
  // GB18030 is taken for the file by its characters that GBK cannot hold.
  const std::vector<EncodingCase> encodings = {
      {ETextEncoding::Gb18030, "GB18030"},
      {ETextEncoding::Utf8, "UTF-8"},
      {ETextEncoding::Utf16Le, "UTF-16LE"},
      {ETextEncoding::Utf16Be, "UTF-16BE"},
  };
  const std::vector<LineCase> lines = {
      {"a family joined from three emoji", QStringLiteral("👨‍👩‍👧 爱"),
       QStringLiteral("|👨‍👩‍👧| |爱|")},
      {"flags of two halves each", QStringLiteral("🇨🇳🇯🇵"), QStringLiteral("|🇨🇳|🇯🇵|")},
      {"Thai letters with their vowel and tone marks", QStringLiteral("กินข้าว"),
       QStringLiteral("|กิ|น|ข้|า|ว|")},
      {"Devanagari letters with their vowel signs", QStringLiteral("किताब"),
       QStringLiteral("|कि|ता|ब|")},
      {"a skin tone after a Chinese character", QStringLiteral("好👍🏽"),
       QStringLiteral("|好|👍🏽|")},
      {"keycaps begin words", QStringLiteral("1️⃣ 2️⃣"),
       QStringLiteral("|1️⃣ |2️⃣|")},
      {"emoji, a flag, Devanagari and Chinese in one line",
       QStringLiteral("👨‍👩‍👧🇨🇳 किताब 你好"),
       QStringLiteral("|👨‍👩‍👧|🇨🇳| |कि|ता|ब| |你|好|")},
  };
  const QString path = m_dir.filePath(QStringLiteral("歌.kok"));
  for (const EncodingCase& encoding : encodings) {
    for (const LineCase& row : lines) {
      SCOPED_TRACE(std::string(encoding.name) + ": " + row.name);
      const QString original = row.line + kNextLine;
      {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(CTextEncoding::Encode(original, encoding.encoding));
      }
      ASSERT_TRUE(doc->ReadLyricsFile(path));
      ASSERT_EQ(doc->GetEncoding(), encoding.encoding);
      ASSERT_TRUE(doc->IsPrecise());
      view->moveCursor(QTextCursor::Start);
      const qsizetype presses = row.tagged.count(u'|');
      for (qsizetype press = 0; press < presses; ++press) QTest::keyClick(view, Qt::Key_F1);

      // The next press would tag the next line.
      EXPECT_EQ(view->TagCaretPosition(), view->toPlainText().indexOf(QStringLiteral("下一行")));
      frame->Action(ID_FILE_SAVE)->trigger();
      QFile saved(path);
      ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
      QStringDecoder decoder(encoding.name);
      const QString read = decoder.decode(saved.readAll());
      EXPECT_FALSE(decoder.hasError());
      const QString expected = kHeader + QString(row.tagged).replace(u'|', kTag) + kNextLine;
      EXPECT_EQ(read.toStdString(), expected.toStdString());
    }
  }
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
  EXPECT_TRUE(prompts.questions.isEmpty()) << prompts.questions.join(u'\n').toStdString();
}

// In a line that also holds Devanagari, Qt's own caret steps into the middle of an emoji
// sequence; F1 and Shift+F1 then still tag in front of the whole of it.
TEST_F(ClusterTaggingTest, ACaretLeftInsideACharacterTagsInFrontOfIt) {
  const QString path = m_dir.filePath(QStringLiteral("歌.kok"));
  const QString line = QStringLiteral("कि 👨‍👩‍👧x");
  const int family = static_cast<int>(line.indexOf(QStringLiteral("👨")));
  for (const ETextEncoding encoding : {ETextEncoding::Gb18030, ETextEncoding::Utf8}) {
    for (const Qt::KeyboardModifier modifier : {Qt::NoModifier, Qt::ShiftModifier}) {
      SCOPED_TRACE(CTextEncoding::DisplayName(encoding).toStdString() +
                   (modifier == Qt::ShiftModifier ? ", Shift+F1" : ", F1"));
      {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(CTextEncoding::Encode(line, encoding));
      }
      ASSERT_TRUE(doc->ReadLyricsFile(path));
      ASSERT_EQ(doc->GetEncoding(), encoding);
      // After the man, in front of the joiner that ties him to the woman.
      QTextCursor cursor = view->textCursor();
      cursor.setPosition(family + 2);
      view->setTextCursor(cursor);
      QTest::keyClick(view, Qt::Key_F1, modifier);
      EXPECT_EQ(view->toPlainText().toStdString(),
                QString(line).insert(family, kTag).toStdString());
    }
  }
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
}

}  // namespace
