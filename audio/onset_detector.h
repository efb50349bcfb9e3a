#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Finds where notes and syllables begin in the mixed signal as it is decoded, with aubio. The
// samples are taken in any count and cut into the detector's hops here; only the onsets found
// are kept, never the samples.
class COnsetDetector {
 public:
  // The detector hears the song at a quarter of a 44.1 or 48 kHz rate (neighbouring samples
  // averaged): the onsets of voices and instruments show in the lower bands as well, and the
  // spectra are a quarter of the size, which keeps an hour's song quick. Hops of 64 samples
  // then place an onset to some 6 ms.
  static constexpr int kLowestReducedRate = 11025;
  static constexpr unsigned kHopSize = 64;

  explicit COnsetDetector(int sampleRate);
  ~COnsetDetector();
  COnsetDetector(const COnsetDetector&) = delete;
  COnsetDetector& operator=(const COnsetDetector&) = delete;

  void Append(const float* samples, std::size_t count);
  // The onsets so far, in milliseconds from the start of the song.
  const std::vector<std::int64_t>& OnsetsMs() const { return m_onsetsMs; }

 private:
  void RunHop();

  // aubio's objects, whose types its header names only by typedef.
  struct SAubio;
  std::unique_ptr<SAubio> m_pAubio;
  // Samples averaged into one, and the sum and count of the group under way.
  int m_nReduction = 1;
  float m_groupSum = 0.0F;
  int m_nGrouped = 0;
  std::size_t m_filled = 0;
  std::vector<std::int64_t> m_onsetsMs;
};
