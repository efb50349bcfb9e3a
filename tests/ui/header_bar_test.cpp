/*
 * Drives the header bar's four line edits with key events, the clipboard and the window's own
 * actions, then checks the document's modified flag, the message text, the saved file and the
 * field widths. The tests share one fixture that activates the window first, because keys and
 * window commands reach a field only while it has the focus. Tests that loop over rows reuse one
 * window, so each row resets the text, flag or message it depends on before acting.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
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
  // The base call comes first because it provides the frame. The wait matters because
  // QApplication::focusWidget() stays null while no window is active; if it fails, gtest skips the
  // test body.
  void SetUp() override {
    AppFixture::SetUp();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  }

  QLineEdit* Field(int id) const { return frame->m_wndHeaderBar->GetDlgItem(id); }

  // Runs the event loop so that the focus change has taken effect before the caller sends keys.
  // The check is an EXPECT because gtest's fatal assertions cannot be used in a function that
  // returns a value.
  QLineEdit* Focus(int id) {
    QLineEdit* field = Field(id);
    field->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), field);
    return field;
  }

  // A failed open ends only this helper and the test runs on. The QFile closes on return, so the
  // bytes are on disk before anything reads the path.
  void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // Deleted with its files after each test, since gtest builds a new fixture for every one.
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
         // Without a selection the cut would take nothing and the document would stay unmodified.
         field->selectAll();
         frame->Action(ID_EDIT_CUT)->trigger();
       }},
      {"paste by the window's command",
       [this](QLineEdit* /*field*/) {
         // Sets its own text, so the row does not depend on what the cut row left on the
         // clipboard.
         QApplication::clipboard()->setText(QStringLiteral("晴天"));
         frame->Action(ID_EDIT_PASTE)->trigger();
       }},
  };
  for (const int id : kFields) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::to_string(id) + " " + row.name);
      QLineEdit* field = Focus(id);
      // Filling a field is no edit.
      frame->m_wndHeaderBar->SetDlgItemText(id, QStringLiteral("周杰伦"));
      // Cleared after the fill, so that only the row's edit can set the flag, not the fill or the
      // row before.
      doc->SetModifiedFlag(false);
      row.edit(field);
      EXPECT_TRUE(doc->IsModified());
    }
  }
}

TEST_F(HeaderFieldTest, ClosingAfterEditingOnlyTheTitleAsks) {
  QTest::keyClicks(Focus(IDC_TITLE), "Song");
  // Queued before close(), which asks while it runs. Cancel makes close() return false and keeps
  // the window open.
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

TEST_F(HeaderFieldTest, ClosingBracketsAndLineBreaksAreRefusedWithANote) {
  const std::string note = "这一栏不能输入“]”或换行。";
  struct Row {
    const char* name;
    // Each row sets either typed or pasted and leaves the other null. Typing is refused key by
    // key, so "AC]DC" leaves "ACDC"; a paste is refused as a whole, so "Song [Live]" leaves the
    // field empty.
    const char* typed;  // typed key by key
    const char* pasted;
    const char* field;
    bool refused;
  };
  const std::vector<Row> rows = {
      {"typed bracket", "AC]DC", nullptr, "ACDC", true},
      {"typed bracket at the end", "Song [Live]", nullptr, "Song [Live", true},
      {"an opening bracket is fine", "[Live", nullptr, "[Live", false},
      {"pasted bracket", nullptr, "Song [Live]", "", true},
      {"pasted line feed", nullptr, "a\nb", "", true},
      {"pasted CR LF", nullptr, "a\r\nb", "", true},
      {"pasted line separator", nullptr, "a\u2028b", "", true},
      {"pasted paragraph separator", nullptr, "a\u2029b", "", true},
      {"pasted plain text", nullptr, "周杰伦 [Live", "周杰伦 [Live", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QLineEdit* field = Focus(IDC_TITLE);
    field->clear();
    // A neutral message first, so that a note from the row before cannot count for this one. In
    // "AC]DC" the note must also outlast the two accepted keys after the bracket.
    frame->SetMessageText(QStringLiteral("就绪"));
    if (row.typed != nullptr) QTest::keyClicks(field, row.typed);
    if (row.pasted != nullptr) {
      QApplication::clipboard()->setText(QString::fromUtf8(row.pasted));
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(field->text().toStdString(), row.field);
    EXPECT_EQ(frame->GetMessageText().toStdString(), row.refused ? note : "就绪");
  }
}

TEST_F(HeaderFieldTest, WhatTheFieldsShowSurvivesSaveAndRead) {
  const QString path = m_dir.filePath(QStringLiteral("band.lrc"));
  WriteFile(path, "[00:01.00]x\r\n");
  doc->ReadLyricsFile(path);
  QTest::keyClicks(Focus(IDC_ARTIST), "AC]DC");
  QTest::keyClicks(Focus(IDC_TITLE), "Song [Live]");
  // Taken from the fields, not from the typed strings, because the closing brackets were refused:
  // "ACDC" and "Song [Live" are what the file must give back.
  const QString artist = Field(IDC_ARTIST)->text();
  const QString title = Field(IDC_TITLE)->text();
  doc->OnFileSave();
  ASSERT_FALSE(doc->IsModified());

  // Emptied so that the texts compared below can only have come from the file.
  frame->m_wndHeaderBar->SetDlgItemText(IDC_ARTIST, QString());
  frame->m_wndHeaderBar->SetDlgItemText(IDC_TITLE, QString());
  doc->ReadLyricsFile(path);
  EXPECT_EQ(Field(IDC_ARTIST)->text(), artist);
  EXPECT_EQ(Field(IDC_TITLE)->text(), title);
}

// The window's accelerators, as the menus list them.
struct Accelerator {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};
const Accelerator kAccelerators[] = {
    {Qt::Key_C, Qt::ControlModifier},    {Qt::Key_N, Qt::ControlModifier},
    {Qt::Key_O, Qt::ControlModifier},    {Qt::Key_P, Qt::ControlModifier},
    {Qt::Key_S, Qt::ControlModifier},    {Qt::Key_U, Qt::ControlModifier},
    {Qt::Key_V, Qt::ControlModifier},    {Qt::Key_Backspace, Qt::AltModifier},
    {Qt::Key_Delete, Qt::ShiftModifier}, {Qt::Key_F1, Qt::NoModifier},
    {Qt::Key_F2, Qt::NoModifier},        {Qt::Key_F3, Qt::NoModifier},
    {Qt::Key_F4, Qt::NoModifier},        {Qt::Key_F5, Qt::NoModifier},
    {Qt::Key_F6, Qt::NoModifier},        {Qt::Key_F7, Qt::NoModifier},
    {Qt::Key_F8, Qt::NoModifier},        {Qt::Key_Insert, Qt::ControlModifier},
    {Qt::Key_Insert, Qt::ShiftModifier}, {Qt::Key_X, Qt::ControlModifier},
    {Qt::Key_Z, Qt::ControlModifier},
};

TEST_F(HeaderFieldTest, TheFieldLeavesEveryAcceleratorToTheWindow) {
  QLineEdit* field = Focus(IDC_ARTIST);
  field->setText(QStringLiteral("周杰伦"));
  field->selectAll();
  for (const Accelerator& accelerator : kAccelerators) {
    const QKeySequence keys(QKeyCombination(accelerator.modifiers, accelerator.key));
    SCOPED_TRACE(keys.toString().toStdString());
    // Qt sends this event before a shortcut runs; a widget that accepts it gets the key itself and
    // the shortcut does not fire. Sent alone, it tests that choice without running any command.
    QKeyEvent override(QEvent::ShortcutOverride, accelerator.key, accelerator.modifiers);
    QApplication::sendEvent(field, &override);
    EXPECT_FALSE(override.isAccepted());
  }
  // Keys that are no accelerator stay with the field.
  const Accelerator ownKeys[] = {
      {Qt::Key_A, Qt::ControlModifier},  {Qt::Key_Left, Qt::NoModifier},
      {Qt::Key_Home, Qt::ShiftModifier}, {Qt::Key_Backspace, Qt::NoModifier},
      {Qt::Key_A, Qt::NoModifier},
  };
  for (const Accelerator& key : ownKeys) {
    SCOPED_TRACE(QKeySequence(QKeyCombination(key.modifiers, key.key)).toString().toStdString());
    QKeyEvent override(QEvent::ShortcutOverride, key.key, key.modifiers);
    QApplication::sendEvent(field, &override);
    EXPECT_TRUE(override.isAccepted());
  }
}

TEST_F(HeaderFieldTest, AcceleratorsRunTheirCommandsAndTheFieldKeepsItsText) {
  struct Row {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int id;
  };
  const std::vector<Row> rows = {
      {Qt::Key_U, Qt::ControlModifier, ID_FILE_OPEN_AUDIO},
      {Qt::Key_C, Qt::ControlModifier, ID_EDIT_COPY},
      {Qt::Key_Insert, Qt::ControlModifier, ID_EDIT_COPY},
  };
  QLineEdit* field = Focus(IDC_ARTIST);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    field->setText(QStringLiteral("周杰伦"));
    // setText drops the selection, and the copy rows need one to have something to copy.
    field->selectAll();
    // A new spy for each row starts at zero, so a count of 1 means this key ran the command
    // exactly once.
    QSignalSpy triggered(frame->Action(row.id), &QAction::triggered);
    QTest::keyClick(field, row.key, row.modifiers);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(field->text().toStdString(), "周杰伦");
  }
  // The open-audio dialog was asked for and cancelled.
  EXPECT_EQ(prompts.fileDialogs, 1);
  // The window's copy command has to act on the focused field's selection.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "周杰伦");
}

}  // namespace

namespace {

TEST_F(HeaderFieldTest, TheFieldsShareTheWindowsWidth) {
  struct Widths {
    int artist, title;
  };
  const auto widthsAt = [this](int windowWidth) {
    frame->resize(windowWidth, 500);
    // Lets pending layout work finish, so that the widths read next belong to the new window size.
    QCoreApplication::processEvents();
    return Widths{Field(IDC_ARTIST)->width(), Field(IDC_TITLE)->width()};
  };
  const Widths narrow = widthsAt(640);
  const Widths wide = widthsAt(1200);
  // Most of the 560 pixels more go to the fields, and the title keeps the larger share.
  EXPECT_GT(wide.artist + wide.title, narrow.artist + narrow.title + 400);
  EXPECT_GT(wide.title, wide.artist);
  for (const int id : kFields) {
    SCOPED_TRACE(id);
    // right() is left + width - 1, in the parent's coordinates. The window is still 1200 wide
    // here, as the last resize left it.
    EXPECT_LE(Field(id)->geometry().right(), frame->m_wndHeaderBar->width());
  }
  // The fields pair up in width: editor with artist, album with title.
  EXPECT_EQ(Field(IDC_EDITOR)->width(), Field(IDC_ARTIST)->width());
  EXPECT_EQ(Field(IDC_ALBUM)->width(), Field(IDC_TITLE)->width());
}

}  // namespace
