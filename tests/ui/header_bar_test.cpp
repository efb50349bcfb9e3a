#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"
#include "ui/header_bar.h"

namespace {

const int kFields[] = {IDC_ARTIST, IDC_TITLE, IDC_EDITOR, IDC_ALBUM};

// The user in the header bar of an active window.
class HeaderFieldTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  }

  QLineEdit* Field(int id) const { return frame->m_wndHeaderBar->GetDlgItem(id); }

  QLineEdit* Focus(int id) {
    QLineEdit* field = Field(id);
    field->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), field);
    return field;
  }

  void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QTemporaryDir m_dir;
};

TEST_F(HeaderFieldTest, EveryEditInAFieldMarksTheDocumentModified) {
  struct Row {
    const char* name;
    std::function<void(QLineEdit*)> edit;
  };
  const std::vector<Row> rows = {
      {"typing", [](QLineEdit* field) { QTest::keyClicks(field, "x"); }},
      {"backspace", [](QLineEdit* field) { QTest::keyClick(field, Qt::Key_Backspace); }},
      {"cut by the window's command",
       [this](QLineEdit* field) {
         field->selectAll();
         frame->UpdateCommandUI();
         frame->Action(ID_EDIT_CUT)->trigger();
       }},
      {"paste by the window's command",
       [this](QLineEdit* /*field*/) {
         QApplication::clipboard()->setText(QStringLiteral("晴天"));
         frame->UpdateCommandUI();
         frame->Action(ID_EDIT_PASTE)->trigger();
       }},
  };
  for (const int id : kFields) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::to_string(id) + " " + row.name);
      QLineEdit* field = Focus(id);
      // Filling a field is no edit.
      frame->m_wndHeaderBar->SetDlgItemText(id, QStringLiteral("周杰伦"));
      doc->SetModifiedFlag(false);
      row.edit(field);
      EXPECT_TRUE(doc->IsModified());
    }
  }
}

TEST_F(HeaderFieldTest, ClosingAfterEditingOnlyTheTitleAsks) {
  QTest::keyClicks(Focus(IDC_TITLE), "Song");
  prompts.answers = {IUserPrompts::Answer::Cancel};
  EXPECT_FALSE(frame->close());
  EXPECT_EQ(prompts.questions.size(), 1);
  EXPECT_TRUE(frame->isVisible());
}

TEST_F(HeaderFieldTest, ReadingAFileFillsTheFieldsWithoutMarkingTheDocument) {
  const QString path = m_dir.filePath(QStringLiteral("a.lrc"));
  WriteFile(path, "[ar:A]\r\n[ti:T]\r\n[al:L]\r\n[by:E]\r\n[00:01.00]x\r\n");
  doc->ReadLyricsFile(path);
  EXPECT_EQ(Field(IDC_ARTIST)->text().toStdString(), "A");
  EXPECT_EQ(Field(IDC_EDITOR)->text().toStdString(), "E");
  EXPECT_FALSE(doc->IsModified());
}

}  // namespace
