#include <QApplication>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "document/editor_bytes.h"
#include "tests/ui/app_fixture.h"
#include "text/text_encoding.h"
#include "ui/command_ids.h"

namespace {

// With nothing playing the position is 0.
const QString kTag = QStringLiteral("[00:00.00]");
const QString kHeader = QStringLiteral("[ar:]\n[ti:]\n[al:]\n[by:]\n\n");

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll();
}

bool IsValidUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringConverter::Utf8);
  const QString text = decoder.decode(bytes);
  return !decoder.hasError();
}

// The text with every "[00:00.00]" taken out.
QString WithoutTags(QString text) { return text.remove(kTag); }

// Lyrics files in UTF-8 with LF line ends, tagged and edited through the window's keys.
class Utf8TaggingTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    frame->show();
    QApplication::setActiveWindow(frame);
    view->setFocus();
  }

  // Opens `lines` ("\n" between lines) as a UTF-8 file of that extension.
  void Open(const QString& lines, const char* extension) {
    m_path = m_dir.filePath(QStringLiteral("歌.") + QString::fromLatin1(extension));
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.toUtf8());
    file.close();
    ASSERT_TRUE(doc->ReadLyricsFile(m_path));
    ASSERT_EQ(doc->GetEncoding(), ETextEncoding::Utf8);
    view->moveCursor(QTextCursor::Start);
  }
  // The editor's text as the file's characters, "\n" between lines.
  QString Shown() const { return QString::fromUtf8(view->GetWindowText()).replace("\r\n", "\n"); }
  // Saves and checks that the file is UTF-8, has the file's LF line ends and holds `lines`.
  void ExpectSaved(const QString& lines) {
    frame->Action(ID_FILE_SAVE)->trigger();
    const QByteArray saved = ReadBytes(m_path);
    EXPECT_TRUE(IsValidUtf8(saved));
    EXPECT_EQ(QString::fromUtf8(saved).toStdString(), (kHeader + lines).toStdString());
    EXPECT_EQ(frame->EncodingPane()->text().toStdString(), "UTF-8");
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
    EXPECT_TRUE(prompts.questions.isEmpty()) << prompts.questions.join(u'\n').toStdString();
  }

  QTemporaryDir m_dir;
  QString m_path;
};

struct WalkCase {
  const char* name;
  QString line;
  // The line once every unit has its tag; "|" marks where each press puts one. A space after a
  // character of more than one byte is a unit of its own, as in GBK files.
  QString tagged;
};

TEST_F(Utf8TaggingTest, PreciseModePutsEachTagBetweenCharacters) {
  const std::vector<WalkCase> cases = {
      {"Chinese with a full-width comma", QStringLiteral("你好，世界"),
       QStringLiteral("|你|好|，世|界|")},
      {"emoji among words", QStringLiteral("I 💓 you"), QStringLiteral("|I |💓| |you|")},
      {"emoji between Chinese characters", QStringLiteral("爱💓你😀"), QStringLiteral("|爱|💓|你|😀|")},
      {"full-width colon before a Latin word", QStringLiteral("编曲：Martin Li"),
       QStringLiteral("|编|曲|：Martin |Li|")},
      {"Korean and Japanese", QStringLiteral("사랑 あい"), QStringLiteral("|사|랑| |あ|い|")},
  };
  for (const WalkCase& row : cases) {
    SCOPED_TRACE(row.name);
    Open(row.line + QStringLiteral("\n下一行"), "kok");
    ASSERT_TRUE(doc->IsPrecise());
    const qsizetype presses = row.tagged.count(u'|');
    for (qsizetype press = 0; press < presses; ++press) {
      SCOPED_TRACE(press + 1);
      QTest::keyClick(view, Qt::Key_F1);
      const QString shown = Shown();
      // Nothing but whole tags went in, and each one between two characters.
      EXPECT_TRUE(IsValidUtf8(view->GetWindowText().c_str()));
      EXPECT_EQ(WithoutTags(shown), row.line + QStringLiteral("\n下一行"));
      EXPECT_EQ(shown.count(kTag), press + 1);
    }
    const QString expected = QString(row.tagged).replace(u'|', kTag) + QStringLiteral("\n下一行");
    EXPECT_EQ(Shown().toStdString(), expected.toStdString());
    ExpectSaved(expected);
  }
}

TEST_F(Utf8TaggingTest, PerLineModeTagsEachLineStart) {
  const QString lines = QStringLiteral("你好世界\n💓 emoji 行\n사랑\n最后");
  Open(lines, "lrc");
  ASSERT_FALSE(doc->IsPrecise());
  for (int press = 0; press < 4; ++press) QTest::keyClick(view, Qt::Key_F1);
  const QString expected = kTag + QStringLiteral("你好世界\n") + kTag +
                           QStringLiteral("💓 emoji 行\n") + kTag + QStringLiteral("사랑\n") + kTag +
                           QStringLiteral("最后");
  EXPECT_EQ(Shown().toStdString(), expected.toStdString());
  ExpectSaved(expected);
}

TEST_F(Utf8TaggingTest, DeleteAndShiftCommandsTouchOnlyTimeTags) {
  const QString lines = QStringLiteral(
      "[offset:+250]\n"
      "[00:01.00]<00:01.50>你好<00:02.00>世界 💓\n"
      "[01:02.456]再见 [la:zh]\n"
      "[1:00:03.5]사랑");
  struct Step {
    const char* name;
    int command;
    const char* key;  // the command's key, or nullptr for a menu command
    QString after;
  };
  const std::vector<Step> steps = {
      {"shift later", ID_TAG_SHIFT_PLUS, nullptr,
       QStringLiteral("[offset:+250]\n"
                      "[00:01.50]<00:02.00>你好<00:02.50>世界 💓\n"
                      "[01:02.956]再见 [la:zh]\n"
                      "[1:00:04.0]사랑")},
      {"shift earlier twice", ID_TAG_SHIFT_MINUS, nullptr,
       QStringLiteral("[offset:+250]\n"
                      "[00:00.50]<00:01.00>你好<00:01.50>世界 💓\n"
                      "[01:01.956]再见 [la:zh]\n"
                      "[1:00:03.0]사랑")},
      {"delete the caret line's tags", ID_TAG_DELETE, "F2",
       QStringLiteral("[offset:+250]\n"
                      "你好世界 💓\n"
                      "[01:01.956]再见 [la:zh]\n"
                      "[1:00:03.0]사랑")},
      {"delete every tag", ID_TAG_DELETE_ALL, "F3",
       QStringLiteral("[offset:+250]\n"
                      "你好世界 💓\n"
                      "再见 [la:zh]\n"
                      "사랑")},
  };
  Open(lines, "lrc");
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // The caret on the second line, for F2.
    view->moveCursor(QTextCursor::Start);
    view->moveCursor(QTextCursor::Down);
    if (step.key == nullptr) {
      frame->Action(step.command)->trigger();
      if (step.command == ID_TAG_SHIFT_MINUS) frame->Action(step.command)->trigger();
    } else {
      QTest::keyClick(view, step.key[1] == '2' ? Qt::Key_F2 : Qt::Key_F3);
    }
    EXPECT_EQ(Shown().toStdString(), step.after.toStdString());
    EXPECT_TRUE(IsValidUtf8(view->GetWindowText().c_str()));
  }
  ExpectSaved(steps.back().after);
}

}  // namespace
