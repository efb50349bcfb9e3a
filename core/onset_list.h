#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The moments, in milliseconds from the start of the song, where a note or syllable begins,
// as found while the song is decoded; what tags snap to.
class COnsetList {
 public:
  COnsetList() = default;
  // Sorted and made unique here, whatever order the detector gave them in.
  explicit COnsetList(std::vector<std::int64_t> timesMs);

  bool IsEmpty() const { return m_timesMs.empty(); }
  const std::vector<std::int64_t>& Times() const { return m_timesMs; }

  // The onset closest to `ms` no further than `withinMs` away; the earlier one on a tie.
  std::optional<std::int64_t> NearestWithin(std::int64_t ms, std::int64_t withinMs) const;
  // The onsets in [fromMs, toMs), for drawing.
  std::span<const std::int64_t> Between(std::int64_t fromMs, std::int64_t toMs) const;

 private:
  std::vector<std::int64_t> m_timesMs;
};
