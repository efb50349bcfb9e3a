/*
 * Checks when the length cache measures a file, waits for a measurement or reuses one. The fixture
 * supplies a real file and a measuring function that counts its calls, so a test tells a cached
 * answer from a new read by the count. Promises and the stop flag hold a read open for as long as
 * a test wants. A length of 0 stands for a failed read, which must not be kept, and an empty
 * optional for a read not done yet.
 */
#include "audio/media_length_cache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = CMediaLengthCache::Clock;
using namespace std::chrono_literals;

class MediaLengthCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_path = QFile::encodeName(QDir(m_dir.path()).filePath(QStringLiteral("歌.mp3"))).toStdString();
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test uses it.
    std::ofstream(m_path) << "frames";
  }
  // Counts the reads; each returns what `answer` says.
  CMediaLengthCache::Measure Counting(
      std::function<std::uint32_t(const std::atomic<bool>&)> answer) {
    // The function keeps a pointer to the fixture, so the caches, being locals of the tests, must
    // be gone before the fixture is.
    return
        [this, answer](const std::string& path, Clock::time_point, const std::atomic<bool>& stop) {
          EXPECT_EQ(path, m_path);
          ++m_nReads;
          return answer(stop);
        };
  }

  QTemporaryDir m_dir;
  std::string m_path;
  // Atomic because reads ahead can run on another thread while the test looks at the count.
  std::atomic<int> m_nReads{0};
};

TEST_F(MediaLengthCacheTest, AFailedReadIsTriedAgainAndAGoodOneIsKept) {
  std::uint32_t next = 0;
  CMediaLengthCache cache(Counting([&next](const std::atomic<bool>&) { return next; }), 1s);
  EXPECT_EQ(cache.Length(m_path, Clock::now() + 1s), 0u);
  next = 1234;
  EXPECT_EQ(cache.Length(m_path, Clock::now() + 1s), 1234u);
  // Were the file read again the answer would be 99; 1234 and a count of two show that the good
  // length was kept.
  next = 99;
  EXPECT_EQ(cache.Length(m_path, Clock::now() + 1s), 1234u);
  EXPECT_EQ(m_nReads, 2);
}

TEST_F(MediaLengthCacheTest, AReadAheadThatOutlastsTheOpenIsUsedByALaterOne) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  CMediaLengthCache cache(Counting([released](const std::atomic<bool>&) {
                            released.wait();
                            return 4321u;
                          }),
                          5s);
  cache.Prefetch(m_path);
  // The read is still blocked on `released`, so these 20 ms run out and the caller gets 0 while
  // the read goes on. The later call must pick up that same read, hence a count of one.
  EXPECT_EQ(cache.Length(m_path, Clock::now() + 20ms), 0u);
  release.set_value();
  EXPECT_EQ(cache.Length(m_path, Clock::now() + 5s), 4321u);
  EXPECT_EQ(m_nReads, 1);
}

TEST_F(MediaLengthCacheTest, GoingAwayStopsAReadUnderWay) {
  std::atomic<bool> stopped{false};
  auto cache =
      std::make_unique<CMediaLengthCache>(Counting([&stopped](const std::atomic<bool>& stop) {
                                            while (!stop) std::this_thread::sleep_for(1ms);
                                            stopped = true;
                                            return 0u;
                                          }),
                                          1h);
  cache->Prefetch(m_path);
  while (m_nReads == 0) std::this_thread::sleep_for(1ms);
  // Destroying the cache must both raise the flag and wait for the read to return, since `stopped`
  // is checked straight after and is itself a local the read writes to.
  cache.reset();
  EXPECT_TRUE(stopped);
}

// The window's open asks without waiting: a file not asked for before starts being read, and
// the length comes once the read is done; a failed read is tried again.
TEST_F(MediaLengthCacheTest, AskedWithoutWaitingTheLengthComesOnceItIsRead) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<std::uint32_t> answer{0};
  CMediaLengthCache cache(Counting([released, &answer](const std::atomic<bool>&) {
                            released.wait();
                            return answer.load();
                          }),
                          5s);
  EXPECT_EQ(cache.LengthIfRead(m_path), std::nullopt);
  // The second question finds the read under way and must not start another; the count of one
  // below depends on it.
  EXPECT_EQ(cache.LengthIfRead(m_path), std::nullopt);
  release.set_value();
  const auto until = Clock::now() + 5s;
  std::optional<std::uint32_t> length;
  // An optional holding 0 counts as true, so the loop ends on a failed read too. The time limit
  // keeps a broken cache from looping for ever.
  while (!(length = cache.LengthIfRead(m_path)) && Clock::now() < until) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(m_nReads, 1);
  // The failed read was handed out once, so asking again starts the second read, which sees the
  // new answer at once because `released` is already set.
  answer = 4321;
  while (!(length = cache.LengthIfRead(m_path)) && Clock::now() < until + 5s) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(length, 4321u);
  EXPECT_EQ(cache.LengthIfRead(m_path), 4321u);
  EXPECT_EQ(m_nReads, 2);
  // A file that is not there has no length to wait for.
  EXPECT_EQ(cache.LengthIfRead(m_path + ".gone"), 0u);
}

}  // namespace
