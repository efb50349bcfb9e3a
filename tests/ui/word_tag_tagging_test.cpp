#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"

namespace {

// With nothing playing every press writes 0.
const std::string t = "[00:00.00]";
const std::string w = "<00:00.00>";
// UTF-8, three bytes each.
const std::string kNi = "\xE4\xBD\xA0";
const std::string kHao = "\xE5\xA5\xBD";

class WordTagTaggingTest : public AppFixture {
 protected:
  // Opens an .lrc file of `body`, as a file from another program would be.
  void Open(const std::string& body) {
    const QString path = m_dir.filePath(QStringLiteral("song.lrc"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(body.data(), static_cast<qint64>(body.size()));
    file.close();
    ASSERT_TRUE(doc->ReadLyricsFile(path));
    QApplication::processEvents();
  }
  void Trigger(int id) { frame->Action(id)->trigger(); }
  std::size_t TagCaretIndex() { return view->Bytes().IndexFromPosition(view->TagCaretPosition()); }

  QTemporaryDir m_dir;
};

TEST_F(WordTagTaggingTest, AnLrcFileWithWordTagsOpensPrecise) {
  struct Row {
    const char* name;
    std::string body;
    bool wordTagged;
  };
  const std::vector<Row> rows = {
      {"word tags", "[00:01.00]<00:01.00>a <00:01.50>b\r\n", true},
      {"line tags only", "[00:01.00]a[00:01.50]b\r\n", false},
      {"angle brackets that are no tags", "[00:01.00]a <b> c\r\n", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Open(row.body);
    EXPECT_EQ(doc->IsPrecise(), row.wordTagged);
    EXPECT_EQ(doc->IsWordTagged(), row.wordTagged);
  }
}

// F1 walks the units as in a .kok file, writing the line tag and the first word tag on the
// line's first press, word tags after it, and a closing word tag at the line end.
TEST_F(WordTagTaggingTest, F1WritesWordTags) {
  const std::string first = "[00:01.00]<00:01.00>x<00:01.20>\r\n";
  Open(first + kNi + kHao + "\r\nHi big\r\nnext");
  ASSERT_TRUE(doc->IsWordTagged());
  const std::size_t line2 = first.size();
  view->SetSel(line2, line2);
  struct Step {
    std::string text;
    std::size_t caret;
  };
  const std::vector<Step> steps = {
      {first + t + w + kNi + kHao + "\r\nHi big\r\nnext", line2 + 23},
      {first + t + w + kNi + w + kHao + "\r\nHi big\r\nnext", line2 + 36},
      {first + t + w + kNi + w + kHao + w + "\r\nHi big\r\nnext", line2 + 48},
      {first + t + w + kNi + w + kHao + w + "\r\n" + t + w + "Hi big\r\nnext", line2 + 71},
      {first + t + w + kNi + w + kHao + w + "\r\n" + t + w + "Hi " + w + "big\r\nnext", line2 + 84},
      {first + t + w + kNi + w + kHao + w + "\r\n" + t + w + "Hi " + w + "big" + w + "\r\nnext",
       line2 + 96},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("press " + std::to_string(i + 1));
    Trigger(ID_TAG_ADD);
    EXPECT_EQ(view->GetWindowText(), steps[i].text);
    EXPECT_EQ(TagCaretIndex(), steps[i].caret);
  }

  // F9 takes the closing tag back, and Shift+F1 where it stood writes it again.
  Trigger(ID_TAG_TAKE_BACK);
  EXPECT_EQ(view->GetWindowText(), steps[4].text);
  EXPECT_EQ(TagCaretIndex(), steps[4].caret);
  Trigger(ID_TAG_REPLACE);
  EXPECT_EQ(view->GetWindowText(), steps[5].text);

  // The nudge takes the word tag in front of the caret.
  Trigger(ID_TAG_TAKE_BACK);
  Trigger(ID_TAG_NUDGE_LATER);
  EXPECT_EQ(view->GetWindowText(),
            first + t + w + kNi + w + kHao + w + "\r\n" + t + w + "Hi " + "<00:00.10>big\r\nnext");
}

// Shift+F1 on the first unit retimes the line tag and its word tag together.
TEST_F(WordTagTaggingTest, RetimeReplacesTheLineTagWithItsWordTag) {
  Open("[00:05.00]<00:05.00>Hi <00:06.00>big<00:07.00>");
  view->SetSel(0, 0);
  Trigger(ID_TAG_REPLACE);
  EXPECT_EQ(view->GetWindowText(), t + w + "Hi <00:06.00>big<00:07.00>");
  Trigger(ID_TAG_REPLACE);
  EXPECT_EQ(view->GetWindowText(), t + w + "Hi " + w + "big<00:07.00>");
  // F2 takes every tag of the line, word tags too; the shift moves them all.
  Trigger(ID_TAG_SHIFT_PLUS);
  EXPECT_EQ(view->GetWindowText(), "[00:00.50]<00:00.50>Hi <00:00.50>big<00:07.50>");
  Trigger(ID_TAG_DELETE);
  EXPECT_EQ(view->GetWindowText(), "Hi big");
}

}  // namespace
