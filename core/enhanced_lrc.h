#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/tag_edit.h"
#include "core/text_encoding_kind.h"

// Enhanced LRC writes a precise timing as "[00:01.00]<00:01.00>word <00:01.50>word<00:02.10>":
// the line tag says when the line starts, each word tag when the singing reaches the text
// behind it, and a word tag at the line end when the last word ends. A .kok text writes the
// same timing with "[...]" tags only. The functions here go between the two; tags keep their
// own digits, so that a text converted there and back is the text it was.

// Whether the text holds a word tag anywhere: such an .lrc file is timed word by word.
bool HoldsWordTags(std::string_view text, TextEncodingKind encoding);

// Each line's first time tag becomes the line tag followed by the same time as a word tag; the
// line's other time tags become word tags. Every other group ("[offset:+250]", "[ar:x]") and
// everything between the tags stays byte for byte.
std::string PreciseToEnhancedLrc(std::string_view text, TextEncodingKind encoding);

// Back: a line tag directly followed by a word tag written with the same digits is one tag, and
// every other word tag becomes a "[...]" tag.
std::string EnhancedLrcToPrecise(std::string_view text, TextEncodingKind encoding);

// What F1 writes at `at` in an Enhanced LRC text: the line tag and the first word tag when no
// time tag stands between the line's start and `at`, else one word tag.
std::string WordTagPressText(std::string_view text, std::size_t at, std::uint32_t ms,
                             TextEncodingKind encoding);

// What Shift+F1 changes at `at`: a line tag there, with the word tag right after it, gives way
// to the line tag and word tag of `ms`; a word tag there to the word tag of `ms`. Nothing when
// no time tag starts at `at`.
std::optional<TagEdit> ReplaceWordTagsAt(std::string& text, std::size_t at, std::uint32_t ms,
                                         TextEncodingKind encoding);

// Shift+F1's change: the replacement above, or where no tag stands at `at`, what F1 would
// write there (then `text` is left as it is).
TagEdit RetimeWordTagsAt(std::string& text, std::size_t at, std::uint32_t ms,
                         TextEncodingKind encoding);
