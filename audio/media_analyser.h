#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/waveform_peaks.h"

// What the probe process does when the window asks for a song's outline: decodes the whole
// file through the same element filter as playback, mixes its channels to one, and keeps only
// the peaks (at a fixed resolution) and the onsets found on the way, so that the memory it
// takes does not grow with the song's samples.
class CMediaAnalyser {
 public:
  struct SResult {
    // Why the file gave no outline (UTF-8); empty when it did.
    std::string strError;
    CWaveformPeaks peaks;
    std::vector<std::int64_t> onsetsMs;
    bool Succeeded() const { return strError.empty(); }
  };

  // How far the decode is, in milliseconds of the song; the length is 0 while unknown.
  using ProgressFn = std::function<void(std::int64_t decodedMs, std::int64_t lengthMs)>;

  // While samples come, `progress` is called at most every this many milliseconds; a decode
  // that stalls stops calling it, which is how the window tells it from a slow one.
  static constexpr int kProgressIntervalMs = 200;

  // `path` in native bytes. `progress` runs on the calling thread.
  static SResult Analyse(const std::string& path, const ProgressFn& progress);
};
