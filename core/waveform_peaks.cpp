/*
 * Reduces a stream of samples to low/high pairs per time slice and answers drawing requests from
 * them. Append widens one open slice until the sample count reaches the next boundary, where
 * CloseSlice stores it in the finest level. Finish stores the remainder and has BuildLevels derive
 * the coarser levels, after which further samples are ignored. FromFinest enters at that last step
 * with slices already made. Columns then picks one level and merges its slices per column.
 */
#include "core/waveform_peaks.h"

#include <algorithm>
#include <cmath>

// A rate of zero or below leaves the slice length at 0, which makes Append ignore its input. At
// 22050 Hz a slice is 220.5 samples, so the first boundary rounds to 221 and the second is 441.
CWaveformPeaks::CWaveformPeaks(int sampleRate)
    : m_samplesPerSlice(sampleRate > 0 ? sampleRate * (kSliceMs / 1000.0) : 0.0),
      m_sampleRate(sampleRate),
      m_levels(1) {
  m_nextBoundary = static_cast<std::int64_t>(std::llround(m_samplesPerSlice));
}

void CWaveformPeaks::Append(const float* samples, std::size_t count) {
  if (m_finished || m_samplesPerSlice <= 0.0) {
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const float sample = samples[i];
    if (!m_openHasSample) {
      // The first sample sets both ends; starting from {0, 0} would pull zero into a slice that
      // never touches it.
      m_open = {sample, sample};
      m_openHasSample = true;
    } else {
      m_open.low = std::min(m_open.low, sample);
      m_open.high = std::max(m_open.high, sample);
    }
    ++m_samplesSeen;
    if (m_samplesSeen >= m_nextBoundary) {
      CloseSlice();
    }
  }
}

void CWaveformPeaks::CloseSlice() {
  // Stored before the next boundary is computed, because that count must include this slice.
  m_levels[0].push_back(m_open);
  m_open = {};
  m_openHasSample = false;
  // The boundary is worked out from the slice count, not added up, so rates that do not
  // divide into 10 ms (22050 Hz) do not drift over an hour.
  m_nextBoundary = static_cast<std::int64_t>(
      std::llround((static_cast<double>(m_levels[0].size()) + 1.0) * m_samplesPerSlice));
}

void CWaveformPeaks::Reserve(std::int64_t durationMs) {
  if (m_finished || m_levels.empty() || durationMs <= 0) return;
  // Some room past the end: a container's length is only roughly the decoded one.
  m_levels.front().reserve(static_cast<std::size_t>(durationMs / kSliceMs + durationMs / 1000 + 2));
}

void CWaveformPeaks::Finish() {
  if (m_finished) {
    return;
  }
  if (m_levels.empty()) {
    m_levels.resize(1);
  }
  if (m_openHasSample) {
    CloseSlice();
  }
  if (m_sampleRate > 0) {
    // Taken from the samples, so a partial last slice does not count as a full one.
    m_durationMs = m_samplesSeen * 1000 / m_sampleRate;
  }
  BuildLevels();
  m_finished = true;
}

CWaveformPeaks CWaveformPeaks::FromFinest(std::vector<Peak> finest, std::int64_t durationMs) {
  CWaveformPeaks peaks;
  peaks.m_levels.clear();
  peaks.m_levels.push_back(std::move(finest));
  peaks.m_durationMs = durationMs;
  peaks.BuildLevels();
  peaks.m_finished = true;
  return peaks;
}

// Halves the level until one slice is left: 5 slices give 3, then 2, then 1. An odd last slice is
// paired with itself.
void CWaveformPeaks::BuildLevels() {
  m_levels.resize(1);
  while (m_levels.back().size() > 1) {
    const std::vector<Peak>& finer = m_levels.back();
    std::vector<Peak> coarser((finer.size() + 1) / 2);
    for (std::size_t i = 0; i < coarser.size(); ++i) {
      const Peak& first = finer[2 * i];
      const Peak& second = 2 * i + 1 < finer.size() ? finer[2 * i + 1] : first;
      coarser[i] = {std::min(first.low, second.low), std::max(first.high, second.high)};
    }
    // This may move the levels in memory, so `finer` must not be used after it.
    m_levels.push_back(std::move(coarser));
  }
}

std::int64_t CWaveformPeaks::DurationMs() const {
  if (m_durationMs > 0 || m_levels.empty()) {
    return m_durationMs;
  }
  // Until a duration is set, the closed slices stand in for it.
  return static_cast<std::int64_t>(m_levels.front().size()) * kSliceMs;
}

const std::vector<CWaveformPeaks::Peak>& CWaveformPeaks::Finest() const {
  static const std::vector<Peak> none;
  return m_levels.empty() ? none : m_levels.front();
}

std::vector<CWaveformPeaks::Peak> CWaveformPeaks::Columns(double startMs, double endMs,
                                                          int columns) const {
  std::vector<Peak> result(columns > 0 ? static_cast<std::size_t>(columns) : 0U);
  // Written as a negation so that a NaN bound also ends here.
  if (columns <= 0 || IsEmpty() || !(endMs > startMs)) {
    return result;
  }
  const double columnMs = (endMs - startMs) / columns;
  std::size_t level = 0;
  // For 50 ms columns this stops at level 2, since 40 ms slices fit and 80 ms ones do not.
  while (level + 1 < m_levels.size() && static_cast<double>(kSliceMs << (level + 1)) <= columnMs) {
    ++level;
  }
  const std::vector<Peak>& slices = m_levels[level];
  const double sliceMs = static_cast<double>(kSliceMs << level);
  const auto sliceCount = static_cast<std::int64_t>(slices.size());
  for (int column = 0; column < columns; ++column) {
    const double from = startMs + column * columnMs;
    const double to = from + columnMs;
    // With 40 ms slices, a column from 50 to 100 ms reads slices 1 and 2. The end is exclusive:
    // one ending at 80 ms stops at slice 1.
    auto first = static_cast<std::int64_t>(std::floor(from / sliceMs));
    // A column narrower than a slice still shows the slice it falls in.
    auto last = std::max(first, static_cast<std::int64_t>(std::ceil(to / sliceMs)) - 1);
    // Clamping comes last, so a column wholly before the song keeps a negative `last` and is
    // skipped.
    first = std::max<std::int64_t>(first, 0);
    last = std::min(last, sliceCount - 1);
    if (first > last) {
      continue;
    }
    Peak peak = slices[static_cast<std::size_t>(first)];
    for (std::int64_t i = first + 1; i <= last; ++i) {
      peak.low = std::min(peak.low, slices[static_cast<std::size_t>(i)].low);
      peak.high = std::max(peak.high, slices[static_cast<std::size_t>(i)].high);
    }
    result[static_cast<std::size_t>(column)] = peak;
  }
  return result;
}
