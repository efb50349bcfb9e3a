#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/time_tag_format.h"

// "[mm:ss.xx]": always 10 bytes; whole hours are dropped.
std::string FormatTimeTag(std::uint32_t ms);

// Appends the 10 bytes of FormatTimeTag(ms) to `out`, for callers that write many tags.
void AppendTimeTag(std::string& out, std::uint32_t ms);

// The tag of `ms` written in `format`. Unlike the ten-byte tag above nothing is dropped: without
// an hours field the minutes count on past 59. A time below zero is written as zero, and the
// fraction is cut to the format's digits.
std::string FormatTimeTag(std::int64_t ms, const TimeTagFormat& format);
void AppendTimeTag(std::string& out, std::int64_t ms, const TimeTagFormat& format);

// `format` with as many more fraction digits as `ms` needs to be written exactly, and never
// fewer than it had: a tag written without a fraction that moves by half a second must still
// move.
TimeTagFormat WidenFractionToHold(TimeTagFormat format, std::int64_t ms);

// Reads a bracketed group back into milliseconds. Any number of leading "[" and trailing "]",
// any number of ":"-separated fields (the last counts seconds), an optional fraction read by
// its number of digits (".5" is 500 ms, ".45" 450 ms, ".456" 456 ms). Never fails: a text
// without digits is 0, and a value beyond the 32-bit range saturates at INT32_MAX or INT32_MIN.
//
// Each number may carry white space and one sign in front, as atoi reads it. A fraction of more
// than three digits keeps the first three (".4567" is 456 ms); its sign applies to it alone. A
// field beyond the 64-bit range reads as the nearest 64-bit value, as strtoll does; from there
// on the value is exact before it saturates.
std::int32_t ParseTimeTag(const std::string& text);

// ParseTimeTag over a view, so that a caller scanning a long text need not copy each group.
std::int32_t ParseTimeTagView(std::string_view text);

// "m:ss.xx" for the clock label: minutes without a leading zero, whole hours dropped.
std::string FormatClock(std::uint32_t ms);
