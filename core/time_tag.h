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

// "m:ss.xx" for the clock label: minutes without a leading zero, whole hours dropped.
std::string FormatClock(std::uint32_t ms);
