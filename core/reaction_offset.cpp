/*
 * Limits reaction offsets to their range and applies them to playback positions.
 */
#include "core/reaction_offset.h"

#include <algorithm>
#include <limits>

std::int32_t ClampReactionOffset(std::int64_t offsetMs) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(offsetMs, kReactionOffsetMinMs, kReactionOffsetMaxMs));
}

std::uint32_t CompensatedPosition(std::uint32_t positionMs, std::int32_t offsetMs) {
  // Signed 64-bit arithmetic lets position 100 minus offset 300 become -200, clamped to 0, instead
  // of wrapping.
  const std::int64_t moment = std::int64_t{positionMs} - offsetMs;
  return static_cast<std::uint32_t>(
      std::clamp<std::int64_t>(moment, 0, std::numeric_limits<std::uint32_t>::max()));
}
