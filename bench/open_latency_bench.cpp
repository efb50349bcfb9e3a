// How long a key press waits to be handled while F4 opens a medium that takes seconds to
// open, offscreen.

#include "audio/media_device.h"
#include "audio/playback_controller.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Opens only after `openMs`, as a slow network share or a stalled disk would; plays instantly.
class CSlowOpenDevice : public MediaDevice {
 public:
  explicit CSlowOpenDevice(int openMs) : m_nOpenMs(openMs) {}
  Result Open(const std::string& /*path*/) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(m_nOpenMs));
    return Result{};
  }
  // The same open made in the background, as the GStreamer device prerolls in its own threads.
  void StartOpen(const std::string& /*path*/) override {
    m_openDone = Clock::now() + std::chrono::milliseconds(m_nOpenMs);
  }
  std::optional<Result> PollOpen() override {
    if (Clock::now() < m_openDone) return std::nullopt;
    return Result{};
  }
  std::uint32_t Status(StatusItem item) override {
    return item == StatusItem::Length ? 60000U : 0U;
  }
  Result PlayFromTo(std::uint32_t /*from*/, std::uint32_t /*to*/) override { return Result{}; }
  Result SeekPaused(std::uint32_t /*from*/, std::uint32_t /*to*/) override { return Result{}; }
  Result Resume() override { return Result{}; }
  void Pause() override {}
  void Close() override {}
  Result SetRate(double /*rate*/) override { return Result{}; }

 private:
  int m_nOpenMs;
  Clock::time_point m_openDone;
};

// Times the key presses it gets.
class CKeyTarget : public QWidget {
 public:
  Clock::time_point handled;
  bool bHandled = false;

 protected:
  void keyPressEvent(QKeyEvent* /*event*/) override {
    handled = Clock::now();
    bHandled = true;
    QApplication::quit();
  }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int openMs = argc > 1 ? std::atoi(argv[1]) : 3000;
  CSlowOpenDevice device(openMs);
  CPlaybackController controller(device);
  controller.SetMediaPath(QStringLiteral("/slow/song.mp3"));
  CKeyTarget target;
  target.show();

  // F4 starts the open; 100 ms into it the user presses a key. The press comes from another
  // thread, as the window system's would, whether or not the event loop is free to take it.
  Clock::time_point pressed;
  QTimer::singleShot(0, &controller, [&controller] { controller.OnPlayPlay(); });
  // Made here: its first construction sets up the keyboard device, which belongs to this thread.
  auto* press = new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  std::thread user([&target, &pressed, press] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pressed = Clock::now();
    QApplication::postEvent(&target, press);
  });
  app.exec();
  user.join();
  if (!target.bHandled) {
    std::fprintf(stderr, "the key press was never handled\n");
    return 1;
  }
  const double waitedMs =
      std::chrono::duration<double, std::milli>(target.handled - pressed).count();
  std::printf("open takes %d ms: a key press waited %.1f ms to be handled\n", openMs, waitedMs);
  return 0;
}
