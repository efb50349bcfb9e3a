#include "core/mp3_info.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// 60 minutes of MPEG-1 Layer III at 44100 Hz are 137,813 frames of 1152 samples; at
// 128 kbit/s they come to about 57.6 MB.
constexpr unsigned int kFrames = 137813;

std::string g_streamPath;  // --stream-file=PATH: write the stream there and keep it
bool g_keepStream = false;

void AppendHeader(std::string& out, int padding) {
  // MPEG-1 Layer III, no CRC, 128 kbit/s, 44100 Hz, joint stereo.
  out += '\xFF';
  out += '\xFB';
  out += static_cast<char>(0x90 | (padding << 1));
  out += '\x64';
}

void WriteStream(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  std::minstd_rand random(7);
  std::string frame;
  int remainder = 0;
  for (unsigned int i = 0; i < kFrames; ++i) {
    remainder += 144000 * 128 % 44100;
    const int padding = remainder >= 44100 ? 1 : 0;
    remainder -= padding * 44100;
    frame.clear();
    AppendHeader(frame, padding);
    // Coded audio looks random; 0xFF is left out so that the payload holds no false sync.
    while (frame.size() < 417u + static_cast<unsigned>(padding)) {
      frame += static_cast<char>(random() % 0xFF);
    }
    out.write(frame.data(), static_cast<std::streamsize>(frame.size()));
  }
  std::string tag = "TAG";
  tag.resize(128, '\0');
  tag.replace(3, 10, "Bench song");
  out.write(tag.data(), static_cast<std::streamsize>(tag.size()));
}

// Written once for the whole run; removed at the end unless the caller asked to keep it.
class StreamFile {
 public:
  StreamFile() {
    if (g_streamPath.empty()) {
      std::random_device seed;
      m_path =
          (fs::temp_directory_path() / ("versetta-mp3-bench-" + std::to_string(seed()) + ".mp3"))
              .string();
    } else {
      m_path = g_streamPath;
    }
    WriteStream(m_path);
    m_size = fs::file_size(m_path);
  }
  ~StreamFile() {
    if (!g_keepStream) {
      std::error_code error;
      fs::remove(m_path, error);
    }
  }
  StreamFile(const StreamFile&) = delete;
  StreamFile& operator=(const StreamFile&) = delete;

  const std::string& Path() const { return m_path; }
  std::uintmax_t Size() const { return m_size; }

 private:
  std::string m_path;
  std::uintmax_t m_size = 0;
};

const StreamFile& Stream() {
  static const StreamFile file;
  return file;
}

void BM_Mp3InfoLoad(benchmark::State& state) {
  const StreamFile& file = Stream();
  unsigned int frames = 0;
  for (auto _ : state) {
    CMp3Info info(file.Path());
    frames = info.m_nFrameCount;
    benchmark::DoNotOptimize(frames);
    if (frames != kFrames || info.m_nDuration != 3600) {
      state.SkipWithError("the walk did not visit every frame");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.Size()));
  state.counters["frames"] = frames;
}
BENCHMARK(BM_Mp3InfoLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same file read in 64 KiB blocks with nothing done to the bytes: what any reader pays.
void BM_PlainRead(benchmark::State& state) {
  const StreamFile& file = Stream();
  std::vector<char> block(64 * 1024);
  for (auto _ : state) {
    std::ifstream in(file.Path(), std::ios::binary);
    std::uint64_t total = 0;
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
      total += static_cast<std::uint64_t>(in.gcount());
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file.Size()));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Our own flag goes before Google Benchmark sees the rest.
  constexpr std::string_view kStreamFlag = "--stream-file=";
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with(kStreamFlag)) {
      g_streamPath = std::string(arg.substr(kStreamFlag.size()));
      g_keepStream = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
