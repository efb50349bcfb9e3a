#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The song's outline for drawing: the lowest and highest sample of the mixed signal in each
// fixed slice of time, plus coarser levels made by pairing neighbouring slices. Kept at a
// fixed resolution, never as samples, so a ten-hour file costs megabytes, and a view of any
// width reads only a few slices per pixel column whatever the song's length.
class CWaveformPeaks {
 public:
  // The finest level holds one pair per this many milliseconds.
  static constexpr int kSliceMs = 10;

  struct Peak {
    float low = 0.0F;
    float high = 0.0F;
  };

  CWaveformPeaks() = default;
  // Samples passed to Append come at this rate, channels already mixed to one.
  explicit CWaveformPeaks(int sampleRate);

  // Makes room for a song about this long, so that the finest level does not grow by copying
  // itself (which would briefly take twice its memory). A guess either way costs nothing more.
  void Reserve(std::int64_t durationMs);
  // Mixed samples, nominally in [-1, 1]; may be called with any count, in order.
  void Append(const float* samples, std::size_t count);
  // Closes the last, partial slice and builds the coarser levels. Appending after this
  // starts no new slice; the peaks are complete.
  void Finish();

  // Rebuilds complete peaks from the finest level alone (as handed over from the decoder).
  static CWaveformPeaks FromFinest(std::vector<Peak> finest, std::int64_t durationMs);

  bool IsEmpty() const { return m_levels.empty() || m_levels.front().empty(); }
  std::int64_t DurationMs() const;
  const std::vector<Peak>& Finest() const;

  // One low/high pair per column for the time [startMs, endMs) cut into `columns` equal
  // parts, read from the coarsest level whose slices are no wider than a column. Columns
  // outside the song, or with no slice in them, come back as {0, 0}.
  std::vector<Peak> Columns(double startMs, double endMs, int columns) const;

 private:
  void CloseSlice();
  void BuildLevels();

  double m_samplesPerSlice = 0.0;
  std::int64_t m_samplesSeen = 0;
  std::int64_t m_nextBoundary = 0;
  Peak m_open{};
  bool m_openHasSample = false;
  bool m_finished = false;
  std::int64_t m_durationMs = 0;
  int m_sampleRate = 0;
  // m_levels[0] is the finest; level k pairs level k-1's slices, so one of its slices
  // spans kSliceMs << k milliseconds.
  std::vector<std::vector<Peak>> m_levels;
};
