/*
 * Keeps onset times as a sorted list without duplicates, which lets both lookups use binary
 * search.
 */
#include "core/onset_list.h"

#include <algorithm>

COnsetList::COnsetList(std::vector<std::int64_t> timesMs) : m_timesMs(std::move(timesMs)) {
  // Sorting comes first because unique drops only neighbouring duplicates.
  std::sort(m_timesMs.begin(), m_timesMs.end());
  m_timesMs.erase(std::unique(m_timesMs.begin(), m_timesMs.end()), m_timesMs.end());
}

std::optional<std::int64_t> COnsetList::NearestWithin(std::int64_t ms,
                                                      std::int64_t withinMs) const {
  const auto after = std::lower_bound(m_timesMs.begin(), m_timesMs.end(), ms);
  std::optional<std::int64_t> best;
  if (after != m_timesMs.begin()) {
    best = *std::prev(after);
  }
  // The strict comparison keeps the earlier onset on a tie: for 150 between 100 and 200, 100
  // stays.
  if (after != m_timesMs.end() && (!best || *after - ms < ms - *best)) {
    best = *after;
  }
  if (best && (*best > ms ? *best - ms : ms - *best) <= withinMs) {
    return best;
  }
  return std::nullopt;
}

std::span<const std::int64_t> COnsetList::Between(std::int64_t fromMs, std::int64_t toMs) const {
  const auto first = std::lower_bound(m_timesMs.begin(), m_timesMs.end(), fromMs);
  // Searching from `first` yields an empty span when toMs is not after fromMs.
  const auto last = std::lower_bound(first, m_timesMs.end(), toMs);
  return {first, last};
}
