// The preview's costs on a 2,000-line precise text: building the timing index (once per opened
// file) and the queries of 30 s of playback polled 100 times a second; and on long texts (100,000
// short lines, 8 MB of long lines, a tag on each) the edit of one line and the index's memory
// beside the text's size.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/lyrics_timing_index.h"
#include "core/text_lines.h"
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

// GBK: 第 B5DA, 行 D0D0, 的 B5C4, 歌 B8E8, 词 B4CA
const std::string kDi = "\xB5\xDA";
const std::string kHang = "\xD0\xD0";
const std::string kLyric = "\xB5\xC4\xB8\xE8\xB4\xCA";

std::string ShortLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += "\r\n";
    AppendTimeTag(text, static_cast<std::uint32_t>(i) * 30);
    text += kDi + std::to_string(i + 1) + kHang + kLyric + " la la";
  }
  return text;
}

std::string LongLines(std::size_t bytes) {
  std::string line;
  while (line.size() < 400) line += kLyric + " words and " + kDi + kHang + " ";
  std::string text;
  for (std::uint32_t i = 0; text.size() < bytes; ++i) {
    if (!text.empty()) text += "\r\n";
    AppendTimeTag(text, i * 100);
    text += line;
  }
  return text;
}

const std::string& LongText(std::int64_t which) {
  static const std::string shortLines = ShortLines(100000);
  static const std::string longLines = LongLines(8u << 20);
  return which == 0 ? shortLines : longLines;
}

const char* LongTextName(std::int64_t which) { return which == 0 ? "100,000 lines" : "8 MB"; }

// A character typed at the end of the last line: that line is read again.
void BM_EditTheLastLine(benchmark::State& state) {
  const std::string& text = LongText(state.range(0));
  CLyricsTimingIndex index(text, TextEncodingKind::Gbk);
  std::string last(SplitLines(text).back());
  const std::size_t lastLine = index.LineCount() - 1;
  for (auto _ : state) {
    last += 'a';
    index.ReplaceLines(lastLine, 1, {last});
    benchmark::DoNotOptimize(index.Entries().data());
  }
  state.SetLabel(LongTextName(state.range(0)));
}
BENCHMARK(BM_EditTheLastLine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A line break typed in the middle: half the lines are numbered anew.
void BM_BreakALineInTheMiddle(benchmark::State& state) {
  const std::string& text = LongText(state.range(0));
  CLyricsTimingIndex index(text, TextEncodingKind::Gbk);
  const std::vector<std::string_view> lines = SplitLines(text);
  const std::size_t middle = lines.size() / 2;
  for (auto _ : state) {
    index.ReplaceLines(middle, 1, {lines[middle], ""});
    index.ReplaceLines(middle, 2, {lines[middle]});
    benchmark::DoNotOptimize(index.Entries().data());
  }
  state.SetLabel(LongTextName(state.range(0)));
}
BENCHMARK(BM_BreakALineInTheMiddle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Building the index of a whole long text, as when a file is opened, and the heap it keeps
// (measured by the allocator) beside the size of the text.
void BM_BuildLongText(benchmark::State& state) {
  const std::string& text = LongText(state.range(0));
  double kept = 0;
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks;
    CLyricsTimingIndex index(text, TextEncodingKind::Gbk);
    kept = static_cast<double>(mallinfo2().uordblks - before);
    benchmark::DoNotOptimize(index.Entries().data());
  }
  state.counters["index_bytes"] = kept;
  state.counters["text_bytes"] = static_cast<double>(text.size());
  state.counters["index_per_text"] = kept / static_cast<double>(text.size());
  state.SetLabel(LongTextName(state.range(0)));
}
BENCHMARK(BM_BuildLongText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
