// The lock-key panes on a real X server (run under Xvfb on the xcb platform): the keys are
// pressed with xdotool while another program has the keyboard, as when the user switches
// Caps Lock on in some other window.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "ui/command_ids.h"
#include "ui/status_indicators.h"

namespace {

void PressKey(const char* key) {
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(key)});
  ASSERT_TRUE(xdotool.waitForFinished(10000)) << "xdotool did not run";
  ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

// Lets the program run until the pane shows `text`, for at most a few seconds.
bool PaneShows(const QLabel* pane, const std::string& text) {
  QElapsedTimer waited;
  waited.start();
  while (pane->text().toStdString() != text && waited.elapsed() < 5000) QTest::qWait(10);
  return pane->text().toStdString() == text;
}

TEST(LockKeysOnX11, EachLockKeyShowsInItsPaneAsItChanges) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  QMainWindow window;
  auto* bar = new QStatusBar;
  window.setStatusBar(bar);
  CStatusIndicators indicators(bar);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(CStatusIndicators::ReadLockKeys().has_value());

  struct Row {
    const char* key;
    int pane;
    const char* text;
  };
  // Xvfb's keymap lights no indicator for Scroll Lock, so its pane cannot be driven here.
  const Row rows[] = {
      {"Caps_Lock", ID_INDICATOR_CAPS, "大写"},
      {"Num_Lock", ID_INDICATOR_NUM, "数字"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    const QLabel* pane = indicators.Pane(row.pane);
    const bool wasOn = !pane->text().isEmpty();
    PressKey(row.key);
    EXPECT_TRUE(PaneShows(pane, wasOn ? "" : row.text));
    PressKey(row.key);
    EXPECT_TRUE(PaneShows(pane, wasOn ? row.text : ""));
  }
}

}  // namespace
