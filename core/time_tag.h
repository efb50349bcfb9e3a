#pragma once

#include <cstdint>
#include <string>

// "[mm:ss.xx]": always 10 bytes; whole hours are dropped.
std::string FormatTimeTag(std::uint32_t ms);

// Reads a bracketed group back into milliseconds. Any number of leading "[" and trailing "]",
// any number of ":"-separated fields (the last counts seconds), an optional fraction read by
// its number of digits (".5" is 500 ms, ".45" 450 ms, ".456" 456 ms). Never fails: a text
// without digits is 0, and a value beyond the 32-bit range saturates at INT32_MAX or INT32_MIN.
std::int32_t ParseTimeTag(const std::string& text);

// "m:ss.xx" for the clock label: minutes without a leading zero, whole hours dropped.
std::string FormatClock(std::uint32_t ms);
