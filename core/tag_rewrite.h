#pragma once

#include <cstdint>
#include <string>

#include "core/text_encoding_kind.h"

// The step of both shift commands, in milliseconds.
inline constexpr std::int32_t TAG_SHIFT_STEP = 500;

// Removes every time tag and word tag (see MatchTimeTagAt) in place. Every other bracketed
// group, such as "[offset:+250]" or "[ar:x]", stays byte for byte, and so does everything
// between the tags. One pass: tags that only meet once the tags between them are gone, as in
// "[[00:01.00]00:02.00]", are left, since they were never tags of the text.
void StripTimeTags(std::string& text, TextEncodingKind encoding);

// Moves every time tag and word tag in place by deltaMs, each written back in its own format:
// its brackets, its fields' widths, its hours field and its fraction digits. The fraction gains
// digits only where the moved time would not fit ("[01:23]" +500 gives "[01:23.5]"). A time
// below zero becomes zero. Every other group stays byte for byte.
void ShiftTimeTags(std::string& text, std::int32_t deltaMs, TextEncodingKind encoding);

// The same on GBK text. Overloads rather than default arguments, so that either routine can
// still be passed as a plain function.
void StripTimeTags(std::string& text);
void ShiftTimeTags(std::string& text, std::int32_t deltaMs);
