// The user's own key for F1's command, pressed on a real X server (run under Xvfb on the xcb
// platform) with xdotool: chosen in 查看 › 快捷键..., it tags; F1 then tags nothing.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"
#include "ui/shortcuts_dlg.h"
#include "ui/single_key_edit.h"

namespace {

void Xdotool(const QStringList& arguments) {
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), arguments);
  ASSERT_TRUE(xdotool.waitForFinished(10000)) << "xdotool did not run";
  ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

void PressKey(const char* key) { Xdotool({QStringLiteral("key"), QString::fromLatin1(key)}); }

// Lets the program run until `done`, for at most a few seconds.
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < timeoutMs) QTest::qWait(10);
  return done();
}

// Gives `widget`'s window the X server's keyboard and `widget` the focus.
void Focus(QWidget* widget) {
  Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
           QString::number(widget->window()->winId())});
  widget->setFocus();
  ASSERT_TRUE(RunUntil([widget] { return widget->hasFocus(); }));
}

class ShortcutKeysOnX11 : public AppFixture {
 protected:
  void SetUp() override {
    QSettings().remove(QStringLiteral("Shortcuts"));
    AppFixture::SetUp();
  }
  void TearDown() override {
    AppFixture::TearDown();
    QSettings().remove(QStringLiteral("Shortcuts"));
  }
};

TEST_F(ShortcutKeysOnX11, F10ChosenForTheTagCommandTagsAndF1NoLonger) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  view->SetWindowText("one\r\ntwo\r\nthree");
  doc->SetModifiedFlag(false);
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));

  bool chosen = false;
  QTimer::singleShot(0, [&chosen] {
    auto* dialog = qobject_cast<CShortcutsDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    CSingleKeyEdit* edit = dialog->KeyEdit(ID_TAG_ADD, 0);
    Focus(edit);
    PressKey("F10");
    chosen = RunUntil([edit] { return edit->keySequence() == QKeySequence(Qt::Key_F10); });
    dialog->OkButton()->click();
  });
  frame->Action(ID_VIEW_SHORTCUTS)->trigger();
  ASSERT_TRUE(chosen);

  Focus(view);
  const auto tags = [this] {
    return QString::fromStdString(view->GetWindowText()).count(QStringLiteral("[00:"));
  };
  PressKey("F10");
  EXPECT_TRUE(RunUntil([&tags] { return tags() == 1; }));
  EXPECT_EQ(view->GetWindowText().substr(0, 10), "[00:00.00]");
  const std::string tagged = view->GetWindowText();
  PressKey("F1");
  // Nothing comes of it: give it the time a press takes to arrive, then look.
  QTest::qWait(500);
  EXPECT_EQ(view->GetWindowText(), tagged);
  PressKey("F10");
  EXPECT_TRUE(RunUntil([&tags] { return tags() == 2; }));
}

}  // namespace
