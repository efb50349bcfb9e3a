#pragma once

#include <cstdint>
#include <string>

// The step of both shift commands, in milliseconds.
inline constexpr std::int32_t TAG_SHIFT_STEP = 500;

// Removes every bracketed group ("[" up to the first "]" after it) in place. A "[" without a
// "]" after it ends the scan, leaving the rest as it is.
void StripTimeTags(std::string& text);

// Rewrites every bracketed group in place as the 10-byte time tag of its value plus deltaMs.
// A value below zero becomes [00:00.00].
void ShiftTimeTags(std::string& text, std::int32_t deltaMs);
