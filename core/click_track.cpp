/*
 * Builds a complete WAV file in memory: a 44-byte header, then the samples. WavBytes takes its
 * length from LengthMs and its click positions from ClickTimesMs, so the sound and the reported
 * times cannot drift apart. Clicks are drawn into a silent buffer, which is written out last.
 */
#include "core/click_track.h"

#include <cmath>
#include <numbers>
#include <string_view>

namespace {

void PutText(std::vector<std::uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

// Lowest byte first whatever the machine's own byte order: 44100 in 4 bytes becomes 44 AC 00 00.
void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::int64_t> CClickTrack::ClickTimesMs() {
  std::vector<std::int64_t> times;
  for (int i = 0; i < kClicks; ++i) times.push_back(kLeadInMs + i * kIntervalMs);
  return times;
}

// Eight clicks have seven gaps between them: 1200 + 7 * 600 + 800 = 6200 ms.
std::int64_t CClickTrack::LengthMs() { return kLeadInMs + (kClicks - 1) * kIntervalMs + kTailMs; }

std::vector<std::uint8_t> CClickTrack::WavBytes() {
  const auto samples = static_cast<std::uint32_t>(LengthMs() * kSampleRate / 1000);
  const std::uint32_t dataBytes = samples * 2;
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutText(out, "RIFF");
  // The RIFF size leaves out the 8 bytes up to and including itself: 44 - 8 = 36.
  PutLittleEndian(out, 36 + dataBytes, 4);
  PutText(out, "WAVEfmt ");
  PutLittleEndian(out, 16, 4);
  PutLittleEndian(out, 1, 2);  // PCM
  PutLittleEndian(out, 1, 2);  // mono
  PutLittleEndian(out, kSampleRate, 4);
  PutLittleEndian(out, kSampleRate * 2, 4);
  PutLittleEndian(out, 2, 2);
  PutLittleEndian(out, 16, 2);
  PutText(out, "data");
  PutLittleEndian(out, dataBytes, 4);

  // Integer division cuts 661.5 samples to 661.
  const std::int64_t clickSamples = kClickLengthMs * kSampleRate / 1000;
  std::vector<std::int16_t> pcm(samples, 0);
  for (const std::int64_t start : ClickTimesMs()) {
    const std::int64_t first = start * kSampleRate / 1000;
    // The second bound keeps a click inside the buffer should the tail ever be made shorter than a
    // click.
    for (std::int64_t i = 0; i < clickSamples && first + i < std::int64_t{samples}; ++i) {
      // A 2 kHz tone that dies away: short and sharp, easy to hear the start of.
      const double t = static_cast<double>(i) / kSampleRate;
      const double decay = 1.0 - static_cast<double>(i) / static_cast<double>(clickSamples);
      pcm[static_cast<std::size_t>(first + i)] = static_cast<std::int16_t>(
          20000.0 * decay * std::sin(2.0 * std::numbers::pi * 2000.0 * t));
    }
  }
  for (const std::int16_t sample : pcm) PutLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
  return out;
}
