/*
 * Synthesizes a song as mono floats and stores it as a 16-bit WAV file. An optional steady tone
 * goes in first, then each burst is added on top, and the finished mix is copied to every channel.
 * The data is built before the header because the header states its size.
 */
#include "tests/audio/onset_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

bool WriteOnsetSong(const std::string& path, const OnsetSong& song) {
  // The product is taken in 64 bits before dividing: 6500 ms at 44,100 Hz give 286,650 frames.
  const auto frames = static_cast<std::size_t>(song.lengthMs * song.sampleRate / 1000);
  std::vector<float> mix(frames, 0.0F);
  const double rate = song.sampleRate;
  constexpr double kTwoPi = 2 * std::numbers::pi;
  if (song.steadyTone) {
    for (std::size_t i = 0; i < frames; ++i) {
      mix[i] = static_cast<float>(0.25 * std::sin(kTwoPi * 220.0 * i / rate));
    }
  }
  const auto burst = static_cast<std::size_t>(0.25 * rate);
  for (const std::int64_t at : song.burstsMs) {
    const auto start = static_cast<std::size_t>(at * song.sampleRate / 1000);
    // The second condition cuts a burst at the end of the song and skips one that starts after it.
    for (std::size_t k = 0; k < burst && start + k < frames; ++k) {
      const double t = k / rate;
      const double tone = std::sin(kTwoPi * 660.0 * t) + 0.5 * std::sin(kTwoPi * 1320.0 * t) +
                          0.3 * std::sin(kTwoPi * 2046.0 * t);
      // The sines can add up to 1.8 at most, so dividing by that keeps a burst within 0.6. With
      // the steady tone's 0.25 the sum stays under 1 as long as bursts do not overlap.
      mix[start + k] += static_cast<float>(0.6 * std::exp(-t / 0.08) * tone / 1.8);
    }
  }
  std::string data;
  data.reserve(frames * song.channels * 2);
  for (const float sample : mix) {
    // Overlapping bursts can exceed full scale; clamping keeps the conversion to 16 bits from
    // wrapping.
    const auto value =
        static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0F, 1.0F) * 32767));
    for (int c = 0; c < song.channels; ++c) PutLe(data, static_cast<std::uint16_t>(value), 2);
  }
  std::string file = "RIFF";
  // 36 is 4 bytes of "WAVE", 24 of the fmt chunk with its header and 8 of the data header.
  PutLe(file, static_cast<std::uint32_t>(36 + data.size()), 4);
  file += "WAVEfmt ";
  PutLe(file, 16, 4);
  PutLe(file, 1, 2);
  PutLe(file, static_cast<std::uint32_t>(song.channels), 2);
  PutLe(file, static_cast<std::uint32_t>(song.sampleRate), 4);
  PutLe(file, static_cast<std::uint32_t>(song.sampleRate * song.channels * 2), 4);
  PutLe(file, static_cast<std::uint32_t>(song.channels * 2), 2);
  PutLe(file, 16, 2);
  file += "data";
  PutLe(file, static_cast<std::uint32_t>(data.size()), 4);
  file += data;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  // fclose comes first in the condition so that the file is closed even after a short write.
  return std::fclose(out) == 0 && written;
}
