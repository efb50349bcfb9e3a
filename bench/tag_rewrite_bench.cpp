// StripTimeTags and ShiftTimeTags over a 50 MB lyrics text, in MB/s.
//
// Two extra modes serve bench/compare_sed.sh, so that sed and StripTimeTags read the very same
// file:
//   tag_rewrite_bench --write-corpus FILE   writes the generated text to FILE
//   tag_rewrite_bench --strip-file IN OUT   reads IN, strips its tags, writes OUT

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/tag_rewrite.h"
#include "core/time_tag.h"

namespace {

constexpr std::size_t kCorpusBytes = 50u * 1024 * 1024;

// Common characters whose second byte is 0xA1 or above, so that a byte-wise tool finds the
// same brackets as the double-byte aware scan.
const std::vector<std::string> kChinese = {
    "\xC4\xE3", "\xBA\xC3", "\xCA\xC0", "\xBD\xE7", "\xCE\xD2", "\xB0\xAE", "\xC4\xFA",
    "\xB5\xC4", "\xD0\xC4", "\xCC\xEC", "\xD4\xC2", "\xC1\xC1", "\xA3\xAC", "\xA1\xA3"};
const std::vector<std::string> kWords = {"love", "you", "the",   "night", "la",
                                         "baby", "oh",  "light", "and",   "I"};

// Lines of 2 to 6 tagged pieces with CR LF; each piece is 10 to 20 bytes of Chinese, English
// or both after its tag.
std::string MakeCorpus(std::size_t size) {
  std::mt19937 random(20240611);
  auto uniform = [&random](std::size_t low, std::size_t high) {
    return std::uniform_int_distribution<std::size_t>(low, high)(random);
  };
  std::string text;
  text.reserve(size + 256);
  std::uint32_t ms = 0;
  while (text.size() < size) {
    for (std::size_t piece = uniform(2, 6); piece > 0; --piece) {
      ms += static_cast<std::uint32_t>(uniform(150, 900));
      AppendTimeTag(text, ms);
      const std::size_t end = text.size() + uniform(10, 20);
      const bool chinese = uniform(0, 2) != 0;
      while (text.size() < end) {
        const std::size_t room = end - text.size();
        if (chinese && room >= 2) {
          text += kChinese[uniform(0, kChinese.size() - 1)];
        } else {
          const std::string& word = kWords[uniform(0, kWords.size() - 1)];
          text.append(word, 0, room);
          if (text.size() < end) {
            text += ' ';
          }
        }
      }
    }
    text += "\r\n";
  }
  return text;
}

const std::string& Corpus() {
  static const std::string corpus = MakeCorpus(kCorpusBytes);
  return corpus;
}

// Each round rewrites a fresh copy of the corpus; only the rewrite itself is timed.
void RunRewrite(benchmark::State& state, void (*rewrite)(std::string&)) {
  const std::string& corpus = Corpus();
  std::string text;
  for (auto _ : state) {
    state.PauseTiming();
    text = corpus;
    state.ResumeTiming();
    rewrite(text);
    benchmark::DoNotOptimize(text.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(corpus.size()));
}

void BM_StripTimeTags(benchmark::State& state) { RunRewrite(state, StripTimeTags); }
BENCHMARK(BM_StripTimeTags)->Unit(benchmark::kMillisecond);

void BM_ShiftTimeTags(benchmark::State& state) {
  RunRewrite(state, [](std::string& text) { ShiftTimeTags(text, TAG_SHIFT_STEP); });
}
BENCHMARK(BM_ShiftTimeTags)->Unit(benchmark::kMillisecond);

bool WriteFile(const char* path, const std::string& bytes) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "cannot create %s: %s\n", path, std::strerror(errno));
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    std::fprintf(stderr, "cannot write %s\n", path);
    return false;
  }
  return true;
}

bool ReadFile(const char* path, std::string& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "cannot open %s: %s\n", path, std::strerror(errno));
    return false;
  }
  // One read into a string of the file's size, as an editor reading a whole file would.
  bytes.clear();
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long size = std::ftell(file);
    std::rewind(file);
    if (size > 0) {
      bytes.resize(static_cast<std::size_t>(size));
      bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    }
  }
  char buffer[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes.append(buffer, got);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    std::fprintf(stderr, "cannot read %s\n", path);
  }
  return !failed;
}

int StripFile(const char* in, const char* out) {
  std::string text;
  if (!ReadFile(in, text)) {
    return 1;
  }
  StripTimeTags(text);
  return WriteFile(out, text) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-corpus") == 0) {
    return WriteFile(argv[2], Corpus()) ? 0 : 1;
  }
  if (argc == 4 && std::strcmp(argv[1], "--strip-file") == 0) {
    return StripFile(argv[2], argv[3]);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
