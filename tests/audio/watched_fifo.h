#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

// A FIFO that tells whether anybody opened it for reading. Whoever does is handed an empty
// stream at once, so that a reader that should have kept away fails the test instead of
// waiting for a writer for ever.
class WatchedFifo {
 public:
  explicit WatchedFifo(std::string path) : m_path(std::move(path)) {
    m_bMade = mkfifo(m_path.c_str(), 0600) == 0;
    m_thread = std::thread([this] {
      while (!m_bStop) {
        // Without blocking, the writing end opens only while some reader holds the FIFO.
        const int fd = open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
          m_bOpened = true;
          close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~WatchedFifo() {
    m_bStop = true;
    m_thread.join();
    unlink(m_path.c_str());
  }
  WatchedFifo(const WatchedFifo&) = delete;
  WatchedFifo& operator=(const WatchedFifo&) = delete;

  bool Made() const { return m_bMade; }
  bool WasOpened() const { return m_bOpened; }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  bool m_bMade = false;
  std::atomic<bool> m_bStop{false};
  std::atomic<bool> m_bOpened{false};
  std::thread m_thread;
};
