#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The lengths of media files that only a read of the whole file can tell (an MP3 without a Xing
// header): each file is read once for as long as it stays the same on disk (size and time of
// the last change), on a thread of its own when asked ahead of time.
class CMediaLengthCache {
 public:
  using Clock = std::chrono::steady_clock;
  // Reads `path` and returns its length in milliseconds: 0 when it cannot be had by `deadline`,
  // or once `stop` is set.
  using Measure = std::function<std::uint32_t(const std::string& path, Clock::time_point deadline,
                                              const std::atomic<bool>& stop)>;

  CMediaLengthCache(Measure measure, std::chrono::milliseconds timeout);
  // Stops the reads still under way and waits for them.
  ~CMediaLengthCache();
  CMediaLengthCache(const CMediaLengthCache&) = delete;
  CMediaLengthCache& operator=(const CMediaLengthCache&) = delete;

  // Starts reading `path` on a thread of its own, unless it has been read or is being read.
  void Prefetch(const std::string& path);
  // The length of `path`: the one known, the one being read (waited for until `deadline`), or
  // else read here and now. 0 when there is none to be had.
  std::uint32_t Length(const std::string& path, Clock::time_point deadline);
  // The length of `path` once it has been read (0 when there is none to be had), nothing while
  // it is being read; a file not asked for before starts being read. Returns at once.
  std::optional<std::uint32_t> LengthIfRead(const std::string& path);

 private:
  struct Entry {
    std::string strPath;
    std::uintmax_t nSize = 0;
    std::filesystem::file_time_type modified;
    std::shared_future<std::uint32_t> length;
  };
  struct Worker {
    std::thread thread;
    std::shared_future<std::uint32_t> done;
  };

  // The entry for `path` as the file is now; an entry for an older state of the file goes.
  std::list<Entry>::iterator Find(const std::string& path, const Entry& now);
  void Remember(Entry entry);
  void JoinFinishedWorkers();

  Measure m_measure;
  std::chrono::milliseconds m_timeout;
  std::list<Entry> m_entries;  // the most recently used first
  std::vector<Worker> m_workers;
  std::atomic<bool> m_bStop{false};
};
