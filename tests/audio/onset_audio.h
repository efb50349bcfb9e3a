#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Songs with onsets at known places, made while the tests run: short bursts of a bright tone
// (a sharp attack, then a decay) at uneven times, after silence or over a steady low tone.
struct OnsetSong {
  int sampleRate = 44100;
  int channels = 2;
  // Under the bursts a steady tone sounds from the start (itself an onset at 0).
  bool steadyTone = false;
  std::int64_t lengthMs = 6500;
  std::vector<std::int64_t> burstsMs = {500, 1237, 1974, 2621, 3358, 4005, 4742, 5479};
};

// A 16-bit PCM WAV file of the song.
bool WriteOnsetSong(const std::string& path, const OnsetSong& song);
