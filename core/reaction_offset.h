#pragma once

#include <cstdint>

// The user's reaction time, in milliseconds, that every tagging press takes back: a press comes
// this long after the moment it means. A negative offset is for a user who presses early.
inline constexpr std::int32_t kReactionOffsetMinMs = -500;
inline constexpr std::int32_t kReactionOffsetMaxMs = 500;

// The offset brought into its range.
std::int32_t ClampReactionOffset(std::int64_t offsetMs);

// The moment a press at `positionMs` means: the position minus the offset, never before the
// start of the medium and never past what a position can hold.
std::uint32_t CompensatedPosition(std::uint32_t positionMs, std::int32_t offsetMs);
