#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/text_encoding_kind.h"

// Where the grapheme clusters of `text` end, as byte indices into it, from byte `from` (the
// start of a character) to the end of its line: what the eye sees as one character, such as an
// emoji joined from several, a flag of two halves or a letter with its vowel signs, is one
// cluster. Unicode's rules, as ICU knows them, decide. Only a stretch of the line is looked at,
// enough for the next word: the ends stop short of the line's end when the line is very long.
std::vector<std::size_t> GraphemeClusterEnds(std::string_view text, std::size_t from,
                                             TextEncodingKind encoding);

// The start of the grapheme cluster that holds byte `index` of `text`: `index` itself when a
// cluster starts there, or is the end of its line.
std::size_t GraphemeClusterStart(std::string_view text, std::size_t index,
                                 TextEncodingKind encoding);
