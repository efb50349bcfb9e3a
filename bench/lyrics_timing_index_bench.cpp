// The preview's costs on a 2,000-line precise text: building the timing index (once per edit)
// and the queries of 30 s of playback polled 100 times a second.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/lyrics_timing_index.h"
#include "core/time_tag.h"

namespace {

constexpr int kLines = 2000;
constexpr std::int64_t kPollMs = 10;
constexpr int kPolls = 30 * 1000 / kPollMs;

const std::vector<std::string> kChinese = {"\xC4\xE3", "\xBA\xC3", "\xCA\xC0", "\xBD\xE7",
                                           "\xCE\xD2", "\xB0\xAE", "\xC4\xFA", "\xB5\xC4",
                                           "\xD0\xC4", "\xCC\xEC", "\xD4\xC2", "\xC1\xC1"};

struct Song {
  std::string text;
  std::int64_t lengthMs = 0;
};

// Lines of 6 to 14 characters, each behind its own tag, and a closing tag in front of the line
// break, as precise tagging writes them.
Song MakePreciseSong() {
  std::mt19937 random(20240611);
  auto uniform = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  Song song;
  std::uint32_t ms = 0;
  for (int line = 0; line < kLines; ++line) {
    ms += static_cast<std::uint32_t>(uniform(300, 1500));
    for (int character = uniform(6, 14); character > 0; --character) {
      AppendTimeTag(song.text, ms);
      song.text += kChinese[static_cast<std::size_t>(uniform(0, 11))];
      ms += static_cast<std::uint32_t>(uniform(150, 450));
    }
    AppendTimeTag(song.text, ms);
    song.text += "\r\n";
  }
  song.lengthMs = ms;
  return song;
}

const Song& PreciseSong() {
  static const Song song = MakePreciseSong();
  return song;
}

void BM_BuildIndex(benchmark::State& state) {
  const Song& song = PreciseSong();
  for (auto _ : state) {
    CLyricsTimingIndex index(song.text, TextEncodingKind::Gbk);
    benchmark::DoNotOptimize(index.Entries().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(song.text.size()));
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMicrosecond);

// One iteration is one 30 s song's worth of polls, starting at `range(0)` percent of the text.
void BM_Poll30s(benchmark::State& state) {
  const Song& song = PreciseSong();
  const CLyricsTimingIndex index(song.text, TextEncodingKind::Gbk);
  const std::int64_t startMs = song.lengthMs * state.range(0) / 100;
  for (auto _ : state) {
    for (int poll = 0; poll < kPolls; ++poll) {
      benchmark::DoNotOptimize(index.At(startMs + poll * kPollMs));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPolls);
}
BENCHMARK(BM_Poll30s)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

// The same number of polls spread over the whole text, so that each lands on another line and
// nothing stays in the cache.
void BM_Poll30sScattered(benchmark::State& state) {
  const Song& song = PreciseSong();
  const CLyricsTimingIndex index(song.text, TextEncodingKind::Gbk);
  std::vector<std::int64_t> positions;
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int64_t> anywhere(0, song.lengthMs);
  for (int poll = 0; poll < kPolls; ++poll) {
    positions.push_back(anywhere(random));
  }
  for (auto _ : state) {
    for (const std::int64_t position : positions) {
      benchmark::DoNotOptimize(index.At(position));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPolls);
}
BENCHMARK(BM_Poll30sScattered)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
