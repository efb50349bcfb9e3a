#pragma once

#include <cstdint>
#include <vector>

// A short mono WAV of evenly spaced clicks for measuring the user's reaction time. Made at run
// time, so that no sound file ships with the program.
class CClickTrack {
 public:
  static constexpr int kClicks = 8;
  static constexpr std::int64_t kIntervalMs = 600;
  // Time to get ready before the first click, and to finish after the last.
  static constexpr std::int64_t kLeadInMs = 1200;
  static constexpr std::int64_t kTailMs = 800;
  static constexpr int kSampleRate = 44100;
  static constexpr std::int64_t kClickLengthMs = 15;

  // The stream time of each click's start.
  static std::vector<std::int64_t> ClickTimesMs();
  static std::int64_t LengthMs();
  // The whole file: RIFF header and 16-bit samples.
  static std::vector<std::uint8_t> WavBytes();
};
