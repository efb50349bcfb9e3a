/*
 * Keeps measured lengths as shared futures in a list of at most eight files, so that a finished
 * read and one under way are looked up alike. Every lookup first takes the file's size and
 * modification time, and an entry for another state is dropped before it can answer. Prefetch puts
 * the read on a worker thread, while Length may run it on the caller's. The list has no lock, so
 * the public calls must come from one thread at a time; workers share only m_bStop with the
 * object.
 */
#include "audio/media_length_cache.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>

namespace {

namespace fs = std::filesystem;

// The user opens one medium at a time; a few more cover going back and forth between songs.
constexpr std::size_t kFilesKept = 8;

// What identifies the file's present contents; nothing when it cannot be read.
struct FileState {
  std::uintmax_t nSize = 0;
  fs::file_time_type modified;
};

std::optional<FileState> StateOf(const std::string& path) {
  std::error_code error;
  FileState state;
  state.nSize = fs::file_size(path, error);
  if (error) return std::nullopt;
  state.modified = fs::last_write_time(path, error);
  if (error) return std::nullopt;
  return state;
}

}  // namespace

CMediaLengthCache::CMediaLengthCache(Measure measure, std::chrono::milliseconds timeout)
    : m_measure(std::move(measure)), m_timeout(timeout) {}

CMediaLengthCache::~CMediaLengthCache() {
  // Set before the joins, so that a read watching the flag can end early. The workers hold a
  // reference to m_bStop and must be gone before it is.
  m_bStop = true;
  for (Worker& worker : m_workers) worker.thread.join();
}

std::list<CMediaLengthCache::Entry>::iterator CMediaLengthCache::Find(const std::string& path,
                                                                      const Entry& now) {
  const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [&path](const Entry& entry) { return entry.strPath == path; });
  if (it == m_entries.end()) return it;
  if (it->nSize != now.nSize || it->modified != now.modified) {
    m_entries.erase(it);
    return m_entries.end();
  }
  // Splicing moves the node without copying it, which makes a hit the last candidate for eviction.
  m_entries.splice(m_entries.begin(), m_entries, it);
  return m_entries.begin();
}

void CMediaLengthCache::Remember(Entry entry) {
  m_entries.push_front(std::move(entry));
  // Evicting a file still being read does not stop its thread: the worker holds its own copy of
  // the future and is joined later.
  if (m_entries.size() > kFilesKept) m_entries.pop_back();
}

void CMediaLengthCache::JoinFinishedWorkers() {
  std::erase_if(m_workers, [](Worker& worker) {
    // A wait of zero only asks; once the result is there, the thread has next to nothing left to
    // do and the join is short.
    if (worker.done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    worker.thread.join();
    return true;
  });
}

void CMediaLengthCache::Prefetch(const std::string& path) {
  JoinFinishedWorkers();
  const std::optional<FileState> state = StateOf(path);
  if (!state) return;
  Entry entry{path, state->nSize, state->modified, {}};
  if (Find(path, entry) != m_entries.end()) return;

  std::packaged_task<std::uint32_t()> task(
      [measure = m_measure, path, deadline = Clock::now() + m_timeout, &stop = m_bStop] {
        return measure(path, deadline, stop);
      });
  // The future has to be taken before the task is moved into the thread.
  entry.length = task.get_future().share();
  m_workers.push_back(Worker{std::thread(std::move(task)), entry.length});
  Remember(std::move(entry));
}

std::uint32_t CMediaLengthCache::Length(const std::string& path, Clock::time_point deadline) {
  const std::optional<FileState> state = StateOf(path);
  // Without a size and time there is nothing to recognise the file by later, so this result is not
  // stored.
  if (!state) return m_measure(path, deadline, m_bStop);
  Entry now{path, state->nSize, state->modified, {}};
  auto it = Find(path, now);
  if (it == m_entries.end()) {
    std::promise<std::uint32_t> measured;
    measured.set_value(m_measure(path, deadline, m_bStop));
    now.length = measured.get_future().share();
    Remember(std::move(now));
    it = m_entries.begin();
  } else if (it->length.wait_until(deadline) != std::future_status::ready) {
    // Still being read: a later open may find it done.
    return 0;
  }
  const std::uint32_t length = it->length.get();
  // A read that failed or ran out of time is tried again next time.
  if (length == 0) m_entries.erase(it);
  return length;
}

std::optional<std::uint32_t> CMediaLengthCache::LengthIfRead(const std::string& path) {
  const std::optional<FileState> state = StateOf(path);
  if (!state) return 0;
  Entry now{path, state->nSize, state->modified, {}};
  if (Find(path, now) == m_entries.end()) Prefetch(path);
  // Looked up again because Prefetch adds no entry when the file has become unreadable, and a file
  // changed in between no longer matches.
  const auto it = Find(path, now);
  if (it == m_entries.end()) return 0;
  if (it->length.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    return std::nullopt;
  }
  const std::uint32_t length = it->length.get();
  // The caller gets this 0 once; the next call finds no entry and starts a new read.
  if (length == 0) m_entries.erase(it);
  return length;
}
