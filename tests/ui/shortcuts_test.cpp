#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"
#include "ui/command_table.h"
#include "ui/header_bar.h"
#include "ui/shortcut_settings.h"
#include "ui/shortcuts_dlg.h"
#include "ui/single_key_edit.h"

namespace {

QList<QKeySequence> Keys(std::initializer_list<const char*> names) {
  QList<QKeySequence> keys;
  for (const char* name : names) keys << QKeySequence::fromString(QString::fromLatin1(name));
  return keys;
}

std::string Text(const QList<QKeySequence>& keys) {
  return CShortcutSettings::KeysText(keys).toStdString();
}

TEST(ShortcutSettingsTest, ReadsKeyNamesAndRefusesWhatNamesNoKey) {
  struct Row {
    const char* text;
    std::optional<const char*> keys;  // as written back; none when refused
  };
  const std::vector<Row> rows = {
      {"F10", "F10"},
      {"Ctrl+Shift+Right; Alt+Shift+Right", "Ctrl+Shift+Right; Alt+Shift+Right"},
      // modifiers in any order, any case, as a user may write them by hand
      {"shift+alt+left", "Alt+Shift+Left"},
      {"Ctrl++", "Ctrl++"},
      {"F10;F10", "F10"},
      // no key at all is a choice too
      {"", ""},
      {"Nonsense", std::nullopt},
      {"Ctrl+", std::nullopt},
      {"F10; Bogus", std::nullopt},
      {"F10;; F11", std::nullopt},
      // a key that waits for a second one
      {"Ctrl+K, Ctrl+C", std::nullopt},
      // keys that type: the lyrics would lose them
      {"A", std::nullopt},
      {"Shift+A", std::nullopt},
      {"F10; Space", std::nullopt},
      {"Ctrl+A", "Ctrl+A"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const std::optional<QList<QKeySequence>> keys =
        CShortcutSettings::ParseKeys(QString::fromLatin1(row.text));
    ASSERT_EQ(keys.has_value(), row.keys.has_value());
    if (keys) {
      EXPECT_EQ(Text(*keys), *row.keys);
    }
  }
}

// The program started over what a test kept under Shortcuts/, which goes again afterwards.
class ShortcutsTest : public AppFixture {
 protected:
  void SetUp() override {
    Forget();
    AppFixture::SetUp();
  }
  void TearDown() override {
    AppFixture::TearDown();
    Forget();
  }
  static void Forget() { QSettings().remove(QStringLiteral("Shortcuts")); }
  static QStringList Stored() {
    QSettings settings;
    settings.beginGroup(QStringLiteral("Shortcuts"));
    return settings.childKeys();
  }
  void Restart() {
    app.reset();
    StartProgram();
  }
  // Runs `act` on the shortcut dialog once 查看 › 快捷键... shows it.
  void WithShortcutsDialog(const std::function<void(CShortcutsDlg&)>& act) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<CShortcutsDlg*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      shown = true;
      act(*dialog);
      if (dialog->isVisible()) dialog->reject();
    });
    frame->Action(ID_VIEW_SHORTCUTS)->trigger();
    EXPECT_TRUE(shown);
  }
  int TagCount() const {
    return static_cast<int>(QString::fromStdString(view->GetWindowText()).count(u'['));
  }
};

TEST_F(ShortcutsTest, KeysFromTheSettingsReachTheActionsAndTheirMenuTexts) {
  struct Row {
    int id;
    const char* stored;
    const char* keys;      // the action's keys after the start
    const char* menuText;  // what the menu shows
  };
  const std::vector<Row> rows = {
      {ID_TAG_ADD, "F10", "F10", "添加时间标签(&A)\tF10"},
      // a value that does not parse leaves the default
      {ID_TAG_DELETE, "Bogus+Key", "F2", "删除时间标签(&D)\tF2"},
      {ID_EDIT_COPY, "", "", "复制(&C)"},
      {ID_EDIT_FONT, "Ctrl+Shift+F", "Ctrl+Shift+F", "字体(&F)...\tCtrl+Shift+F"},
      {ID_TAG_NUDGE_LATER_FINE, "Ctrl+Shift+Right; Alt+Shift+Right",
       "Ctrl+Shift+Right; Alt+Shift+Right", "时间标签推迟0.01秒\tCtrl+Shift+Right"},
  };
  for (const Row& row : rows) {
    QSettings().setValue(
        QStringLiteral("Shortcuts/") + QString::fromLatin1(CCommandTable::Find(row.id)->name),
        QString::fromLatin1(row.stored));
  }
  Restart();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored);
    QAction* action = frame->Action(row.id);
    EXPECT_EQ(Text(action->shortcuts()), row.keys);
    EXPECT_EQ(action->text().toStdString(), row.menuText);
    // A command without a key of its own at first takes its new one in the whole window.
    EXPECT_TRUE(frame->actions().contains(action));
  }
}

TEST_F(ShortcutsTest, TheDialogListsEveryCommandByItsMenuNameWithItsKeys) {
  WithShortcutsDialog([this](CShortcutsDlg& dialog) {
    // Every command that has a key is there to be changed.
    for (const auto& [id, action] : frame->Commands().Actions()) {
      if (!action->shortcuts().isEmpty()) {
        EXPECT_GE(dialog.RowOf(id), 0) << id;
      }
    }
    for (const int id : CShortcutSettings::Commands()) {
      SCOPED_TRACE(id);
      const int row = dialog.RowOf(id);
      ASSERT_GE(row, 0);
      const QString name = dialog.Table()->item(row, 0)->text();
      EXPECT_FALSE(name.isEmpty());
      EXPECT_FALSE(name.contains(u'&'));
      EXPECT_FALSE(name.contains(u'\t'));
      const QList<QKeySequence> keys = frame->Action(id)->shortcuts();
      for (int slot = 0; slot < CShortcutsDlg::kSlots; ++slot) {
        EXPECT_EQ(dialog.KeyEdit(id, slot)->keySequence(),
                  slot < keys.size() ? keys[slot] : QKeySequence());
      }
    }
    struct Spot {
      int id;
      const char* name;
      const char* first;
      const char* second;
    };
    for (const Spot& spot : {Spot{ID_TAG_ADD, "添加时间标签", "F1", ""},
                             Spot{ID_EDIT_COPY, "复制", "Ctrl+C", "Ctrl+Ins"},
                             // the key the menu names first
                             Spot{ID_EDIT_UNDO, "撤消", "Ctrl+Z", "Alt+Backspace"},
                             Spot{ID_VIEW_ZOOM_IN, "放大", "Ctrl+=", "Ctrl++"},
                             Spot{ID_PLAY_RATE_FIRST, "播放速度 › ×0.5", "", ""},
                             Spot{ID_VIEW_PREVIEW_LARGE, "同步预览 › 大", "", ""},
                             Spot{ID_FILE_PRINT, "打印", "Ctrl+P", ""}}) {
      SCOPED_TRACE(spot.name);
      EXPECT_EQ(dialog.Table()->item(dialog.RowOf(spot.id), 0)->text().toStdString(), spot.name);
      EXPECT_EQ(dialog.KeyEdit(spot.id, 0)->keySequence().toString().toStdString(), spot.first);
      EXPECT_EQ(dialog.KeyEdit(spot.id, 1)->keySequence().toString().toStdString(), spot.second);
    }
  });
}

TEST_F(ShortcutsTest, TabMovesOnAndEscCancelsInsteadOfBecomingKeys) {
  bool closedByEsc = false;
  WithShortcutsDialog([&closedByEsc](CShortcutsDlg& dialog) {
    CSingleKeyEdit* first = dialog.KeyEdit(ID_FILE_NEW, 0);
    QApplication::setActiveWindow(&dialog);
    first->setFocus();
    ASSERT_TRUE(first->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(dialog.KeyEdit(ID_FILE_NEW, 1)->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(Text(dialog.Keys().at(ID_FILE_NEW)), "Ctrl+N");
    EXPECT_TRUE(dialog.ConflictBar()->isHidden());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    closedByEsc = !dialog.isVisible() && dialog.result() == QDialog::Rejected;
  });
  EXPECT_TRUE(closedByEsc);
  EXPECT_EQ(Text(frame->Action(ID_FILE_NEW)->shortcuts()), "Ctrl+N");
}

TEST_F(ShortcutsTest, AKeyOfAnotherCommandIsTakenOverOnlyWhenTheUserSaysSo) {
  CShortcutsDlg dialog(CShortcutSettings::Current(frame->Commands()), frame);
  CSingleKeyEdit* add = dialog.KeyEdit(ID_TAG_ADD, 0);
  const auto keysOf = [&dialog](int id) { return Text(dialog.Keys().at(id)); };

  QTest::keyClick(add, Qt::Key_F2);
  EXPECT_FALSE(dialog.ConflictBar()->isHidden());
  EXPECT_TRUE(dialog.ConflictText()->text().contains(QStringLiteral("F2")));
  EXPECT_TRUE(dialog.ConflictText()->text().contains(QStringLiteral("删除时间标签")));
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  // Not taken while the question stands.
  EXPECT_EQ(keysOf(ID_TAG_ADD), "F1");
  EXPECT_EQ(keysOf(ID_TAG_DELETE), "F2");

  dialog.KeepLookingButton()->click();
  EXPECT_TRUE(dialog.ConflictBar()->isHidden());
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  EXPECT_EQ(add->keySequence().toString().toStdString(), "F1");
  EXPECT_EQ(keysOf(ID_TAG_ADD), "F1");
  EXPECT_EQ(keysOf(ID_TAG_DELETE), "F2");

  QTest::keyClick(add, Qt::Key_F2);
  dialog.TakeOverButton()->click();
  EXPECT_TRUE(dialog.ConflictBar()->isHidden());
  EXPECT_EQ(keysOf(ID_TAG_ADD), "F2");
  EXPECT_EQ(keysOf(ID_TAG_DELETE), "");
  EXPECT_TRUE(dialog.KeyEdit(ID_TAG_DELETE, 0)->keySequence().isEmpty());

  // A free key needs no question; with a modifier held alone first, as a user fumbles.
  CSingleKeyEdit* alternate = dialog.KeyEdit(ID_TAG_ADD, 1);
  QTest::keyPress(alternate, Qt::Key_Control);
  QTest::keyRelease(alternate, Qt::Key_Control);
  QTest::keyClick(alternate, Qt::Key_F10, Qt::ControlModifier);
  EXPECT_TRUE(dialog.ConflictBar()->isHidden());
  EXPECT_EQ(keysOf(ID_TAG_ADD), "F2; Ctrl+F10");

  // F2's own command gets it back, which takes it from the one that had it meanwhile.
  dialog.ResetButton(ID_TAG_DELETE)->click();
  EXPECT_EQ(keysOf(ID_TAG_DELETE), "F2");
  EXPECT_EQ(keysOf(ID_TAG_ADD), "Ctrl+F10");

  // A key taken by another command, and a second choice before the answer: the first
  // question goes, unanswered, and nothing of it is kept.
  QTest::keyClick(add, Qt::Key_F4);
  QTest::keyClick(dialog.KeyEdit(ID_TAG_DELETE, 1), Qt::Key_F9);
  EXPECT_TRUE(dialog.ConflictText()->text().contains(QStringLiteral("F9")));
  EXPECT_EQ(add->keySequence().toString().toStdString(), "");
  // Keys that type into the lyrics are refused outright, with nothing to take over.
  for (const auto& [key, modifiers] : {std::pair{Qt::Key_A, Qt::NoModifier},
                                       {Qt::Key_A, Qt::ShiftModifier},
                                       {Qt::Key_Space, Qt::NoModifier},
                                       {Qt::Key_Return, Qt::NoModifier}}) {
    SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
    QTest::keyClick(add, key, modifiers);
    EXPECT_FALSE(dialog.ConflictBar()->isHidden());
    EXPECT_TRUE(dialog.TakeOverButton()->isHidden());
    EXPECT_TRUE(dialog.ConflictText()->text().contains(QStringLiteral("输入文字")));
    dialog.KeepLookingButton()->click();
    EXPECT_EQ(keysOf(ID_TAG_ADD), "Ctrl+F10");
  }
  // With Ctrl it types nothing, and is free.
  QTest::keyClick(add, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(dialog.ConflictBar()->isHidden());
  EXPECT_EQ(keysOf(ID_TAG_ADD), "Ctrl+Shift+A; Ctrl+F10");

  dialog.ResetAllButton()->click();
  EXPECT_TRUE(dialog.ConflictBar()->isHidden());
  for (const int id : CShortcutSettings::Commands()) {
    EXPECT_EQ(Text(dialog.Keys().at(id)), Text(CShortcutSettings::DefaultKeys(id))) << id;
  }
}

TEST_F(ShortcutsTest, OkPutsTheKeysOnTheCommandsAtOnceAndKeepsOnlyWhatDiffers) {
  view->SetWindowText("one\r\ntwo\r\nthree");
  view->setFocus();
  WithShortcutsDialog([](CShortcutsDlg& dialog) {
    QTest::keyClick(dialog.KeyEdit(ID_TAG_ADD, 0), Qt::Key_F10);
    dialog.OkButton()->click();
  });
  EXPECT_EQ(Text(frame->Action(ID_TAG_ADD)->shortcuts()), "F10");
  EXPECT_EQ(frame->Action(ID_TAG_ADD)->text().toStdString(), "添加时间标签(&A)\tF10");
  EXPECT_EQ(Stored(), QStringList{QStringLiteral("ID_TAG_ADD")});
  EXPECT_EQ(QSettings().value(QStringLiteral("Shortcuts/ID_TAG_ADD")).toString().toStdString(),
            "F10");

  // The window has the keyboard again once the dialog is gone.
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QTest::keyClick(view, Qt::Key_F10);
  EXPECT_EQ(TagCount(), 1);
  QTest::keyClick(view, Qt::Key_F1);
  EXPECT_EQ(TagCount(), 1);

  // Cancel changes nothing.
  WithShortcutsDialog([](CShortcutsDlg& dialog) {
    QTest::keyClick(dialog.KeyEdit(ID_TAG_ADD, 0), Qt::Key_F11);
    dialog.reject();
  });
  EXPECT_EQ(Text(frame->Action(ID_TAG_ADD)->shortcuts()), "F10");

  Restart();
  EXPECT_EQ(Text(frame->Action(ID_TAG_ADD)->shortcuts()), "F10");
  // Back to the default: nothing is kept.
  WithShortcutsDialog([](CShortcutsDlg& dialog) {
    dialog.ResetAllButton()->click();
    dialog.OkButton()->click();
  });
  EXPECT_EQ(Text(frame->Action(ID_TAG_ADD)->shortcuts()), "F1");
  EXPECT_EQ(frame->Action(ID_TAG_ADD)->text().toStdString(), "添加时间标签(&A)\tF1");
  EXPECT_TRUE(Stored().isEmpty());
}

TEST_F(ShortcutsTest, AKeyTheEditorWouldKeepForItselfGoesToTheCommandItWasGiven) {
  view->SetWindowText("one\r\ntwo");
  view->setFocus();
  // Ctrl+A selects all and Ctrl+Right moves by a word in an editor.
  frame->ApplyShortcuts(
      {{ID_TAG_ADD, Keys({"Ctrl+A"})}, {ID_PLAY_FROM_LINE, Keys({"Ctrl+Right"})}});
  QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(TagCount(), 1);
  EXPECT_FALSE(view->textCursor().hasSelection());
  // The keys that stay the editor's own still are.
  view->moveCursor(QTextCursor::End);
  QTest::keyClick(view, Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(view->textCursor().positionInBlock(), 0);
  QTest::keyClicks(view, "x");
  EXPECT_EQ(view->GetWindowText().substr(view->GetWindowText().size() - 4), "xtwo");

  // In a header field too, where Ctrl+A would select the field's text.
  QLineEdit* artist = frame->m_wndHeaderBar->GetDlgItem(IDC_ARTIST);
  artist->setText(QStringLiteral("someone"));
  artist->setFocus();
  QTest::keyClick(artist, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(TagCount(), 2);
  EXPECT_FALSE(artist->hasSelectedText());
}

}  // namespace
