#pragma once

// A song made up for the waveform benchmarks: a syllable every quarter second, each a tone
// that starts loud and dies away, under a verse-and-chorus swell, with a line of lyrics every
// four seconds tagged character by character. Its peaks and onsets are what the decoder would
// hand the strip for a real song of that length.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/onset_list.h"
#include "core/time_tag.h"
#include "core/waveform_peaks.h"

namespace generated_song {

constexpr int kRate = 8000;
constexpr int kSyllableMs = 250;
constexpr int kLineMs = 4000;

inline float SampleAt(std::int64_t i) {
  const double t = static_cast<double>(i) / kRate;
  const double sinceSyllable = std::fmod(t * 1000.0, kSyllableMs) / 1000.0;
  const double swell = 0.55 + 0.4 * std::sin(t * 2.0 * M_PI / 30.0);
  const double decay = std::exp(-sinceSyllable * 9.0);
  return static_cast<float>(swell * decay * std::sin(2.0 * M_PI * 220.0 * t));
}

// The peaks of `seconds` of the song, made a second at a time so that no hour of samples is
// ever held.
inline std::shared_ptr<const CWaveformPeaks> Peaks(int seconds) {
  CWaveformPeaks peaks(kRate);
  std::vector<float> block(kRate);
  for (int second = 0; second < seconds; ++second) {
    for (int i = 0; i < kRate; ++i) {
      block[static_cast<std::size_t>(i)] = SampleAt(std::int64_t{second} * kRate + i);
    }
    peaks.Append(block.data(), block.size());
  }
  peaks.Finish();
  return std::make_shared<const CWaveformPeaks>(std::move(peaks));
}

inline std::shared_ptr<const COnsetList> Onsets(int seconds) {
  std::vector<std::int64_t> times;
  for (std::int64_t ms = 0; ms < std::int64_t{seconds} * 1000; ms += kSyllableMs) {
    times.push_back(ms);
  }
  return std::make_shared<const COnsetList>(std::move(times));
}

// GBK lyrics, one line per four seconds, a tag in front of every character and one at the end.
inline std::string Lyrics(int seconds) {
  // 第 B5DA, 行 D0D0, 的 B5C4, 歌 B8E8, 词 B4CA
  const char* const characters[] = {"\xB5\xDA", "\xD0\xD0", "\xB5\xC4", "\xB8\xE8", "\xB4\xCA"};
  std::string text;
  for (std::uint32_t line = 0; line * kLineMs < static_cast<std::uint32_t>(seconds) * 1000;
       ++line) {
    const std::uint32_t start = line * kLineMs;
    for (std::uint32_t c = 0; c < 8; ++c) {
      text += FormatTimeTag(start + c * 400);
      text += characters[(line + c) % 5];
    }
    text += FormatTimeTag(start + 8 * 400);
    text += "\r\n";
  }
  return text;
}

}  // namespace generated_song
