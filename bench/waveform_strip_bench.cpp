// One frame of the waveform strip (its whole picture: waveform, onsets, every tag's mark and
// the lines' text) drawn into an offscreen QImage, 1200 pixels wide, for a generated 60-minute
// song tagged character by character. BM_StripFrame/3600 is the whole song in one window;
// BM_StripFrame/10 the default ten seconds. BM_FilledFrame, only filling the same image, is
// the reference of the same run. Goal: the whole song under 4 ms.
// BM_MarksEdit is what an edit of one line costs the strip's marks of a 100,000-line text, against
// BM_TimingIndexEdit, the same edit in the synchronised preview's index.
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/generated_song.h"
#include "core/lyrics_timing_index.h"
#include "core/text_lines.h"
#include "core/time_tag.h"
#include "core/time_tag_marks.h"
#include "ui/waveform_strip.h"

namespace {

constexpr int kSongSeconds = 3600;
constexpr int kWidth = 1200;

struct Song {
  std::string text = generated_song::Lyrics(kSongSeconds);
  std::vector<std::string> lines;
  std::shared_ptr<const CWaveformPeaks> peaks = generated_song::Peaks(kSongSeconds);
  std::shared_ptr<const COnsetList> onsets = generated_song::Onsets(kSongSeconds);

  Song() {
    std::size_t begin = 0;
    for (;;) {
      const std::size_t end = LineEndAt(text, begin);
      lines.push_back(text.substr(begin, end - begin));
      if (end >= text.size()) break;
      begin = NextLineStart(text, end);
    }
  }
};

Song& TheSong() {
  static Song song;
  return song;
}

std::unique_ptr<CWaveformStrip> MakeStrip(int spanSeconds) {
  Song& song = TheSong();
  auto strip = std::make_unique<CWaveformStrip>();
  strip->resize(kWidth, strip->sizeHint().height());
  strip->SetTextSource([&song] { return std::string_view(song.text); },
                       [&song](std::size_t line) {
                         return line < song.lines.size() ? song.lines[line] : std::string();
                       },
                       [] { return TextEncodingKind::Gbk; });
  strip->SetDurationMs(std::int64_t{kSongSeconds} * 1000);
  strip->SetPeaks(song.peaks);
  strip->SetOnsets(song.onsets);
  strip->SetCaretLine(3);
  // Ten seconds into the song's middle, or all of it.
  strip->SetWindow(spanSeconds >= kSongSeconds ? 0 : std::int64_t{kSongSeconds} * 500,
                   std::int64_t{spanSeconds} * 1000);
  // The marks are read once, as when the text is opened, not per frame.
  strip->Marks();
  return strip;
}

void BM_StripFrame(benchmark::State& state) {
  const std::unique_ptr<CWaveformStrip> strip = MakeStrip(static_cast<int>(state.range(0)));
  QImage image(strip->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    strip->DrawPicture(painter);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["marks"] = static_cast<double>(strip->Marks().Marks().size());
}
BENCHMARK(BM_StripFrame)->Arg(kSongSeconds)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_FilledFrame(benchmark::State& state) {
  const std::unique_ptr<CWaveformStrip> strip = MakeStrip(10);
  QImage image(strip->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.fillRect(image.rect(), strip->palette().color(QPalette::AlternateBase));
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_FilledFrame)->Unit(benchmark::kMillisecond);

constexpr std::size_t kLongTextLines = 100000;

std::string LongText() {
  std::string text;
  for (std::size_t line = 0; line < kLongTextLines; ++line) {
    text += FormatTimeTag(static_cast<std::uint32_t>(line * 2000));
    text += "\xB5\xDA\xD0\xD0\xB5\xC4\xB8\xE8\xB4\xCA\r\n";
  }
  return text;
}

// A line in the middle is retimed, back and forth.
template <typename Index>
void EditOneLine(benchmark::State& state) {
  const std::string text = LongText();
  Index index(text, TextEncodingKind::Gbk);
  const std::string lines[2] = {"[00:01.00]\xB5\xDA", "[00:02.00]\xB5\xDA"};
  std::size_t turn = 0;
  for (auto _ : state) {
    index.ReplaceLines(kLongTextLines / 2, 1, {lines[turn++ % 2]});
    benchmark::DoNotOptimize(&index);
  }
}

void BM_MarksEdit(benchmark::State& state) { EditOneLine<CTimeTagMarks>(state); }
BENCHMARK(BM_MarksEdit)->Unit(benchmark::kMicrosecond);

void BM_TimingIndexEdit(benchmark::State& state) { EditOneLine<CLyricsTimingIndex>(state); }
BENCHMARK(BM_TimingIndexEdit)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
