// Dragging a mark of the waveform strip on a real X server (run under Xvfb on the xcb
// platform), with the mouse and Esc driven by xdotool: while the button is down the lyrics
// editor still has the keyboard's focus, so Esc reaches the strip only through its grab.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/ui/app_fixture.h"
#include "ui/waveform_strip.h"

namespace {

void XDoTool(const QStringList& arguments) {
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), arguments);
  ASSERT_TRUE(xdotool.waitForFinished(10000)) << "xdotool did not run";
  ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
  // The events come back through the X server.
  QTest::qWait(50);
}

void MoveTo(const QPoint& global) {
  XDoTool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

class WaveformStripOnX11 : public AppFixture {};

TEST_F(WaveformStripOnX11, EscDuringAMouseDragCancelsItAndALetGoRetimesTheTag) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  doc->SetLyrics("[00:01.00]one\r\n[00:03.00]two");
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  XDoTool(
      {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(frame->winId())});
  view->setFocus();
  QApplication::processEvents();
  auto* strip = frame->findChild<CWaveformStrip*>();
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(strip->WindowStartMs(), 0);
  const auto xOf = [strip](std::int64_t ms) {
    return static_cast<int>(std::floor(static_cast<double>(ms) * strip->width() /
                                       static_cast<double>(strip->WindowSpanMs())));
  };
  const int y = strip->height() / 2;
  const QPoint from = strip->mapToGlobal(QPoint(xOf(3000), y));
  const QPoint to = strip->mapToGlobal(QPoint(xOf(6000), y));
  const std::string before = view->GetWindowText();

  MoveTo(from);
  XDoTool({QStringLiteral("mousedown"), QStringLiteral("1")});
  for (int step = 1; step <= 4; ++step) MoveTo(from + (to - from) * step / 4);
  ASSERT_TRUE(strip->IsDragging());
  EXPECT_EQ(QApplication::focusWidget(), view);
  XDoTool({QStringLiteral("key"), QStringLiteral("Escape")});
  EXPECT_FALSE(strip->IsDragging());
  XDoTool({QStringLiteral("mouseup"), QStringLiteral("1")});
  EXPECT_EQ(view->GetWindowText(), before);

  MoveTo(from);
  XDoTool({QStringLiteral("mousedown"), QStringLiteral("1")});
  for (int step = 1; step <= 4; ++step) MoveTo(from + (to - from) * step / 4);
  XDoTool({QStringLiteral("mouseup"), QStringLiteral("1")});
  const std::string after = view->GetWindowText();
  EXPECT_NE(after, before);
  EXPECT_EQ(after.substr(0, 15), before.substr(0, 15));
  EXPECT_EQ(after.substr(15, 4), "[00:");
  // Near six seconds, in the tag's own hundredths.
  EXPECT_NEAR(std::stoi(after.substr(19, 2)) * 1000 + std::stoi(after.substr(22, 2)) * 10, 6000,
              2.0 * strip->WindowSpanMs() / strip->width() + 10);
  EXPECT_EQ(after.substr(24), "]two");
}

}  // namespace
