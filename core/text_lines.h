#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Lines of a text end at CR LF, LF or a lone CR. CR and LF are never part of a multi-byte
// character in GBK or UTF-8, so these need no encoding.

// The first index of the line that holds `index`. An index on the LF of a CR LF pair belongs
// to the line that the pair ends; an index past the end counts as the end.
std::size_t LineStartAt(std::string_view text, std::size_t index);

// The index of the line break that ends the line holding `index`, or the text's size.
std::size_t LineEndAt(std::string_view text, std::size_t index);

// The first index of the line after the line break at `lineEnd` (CR LF counts as one break);
// the text's size when `lineEnd` is the end of the text.
std::size_t NextLineStart(std::string_view text, std::size_t lineEnd);

// Every line of the text without its line break, in order: line i is the editor's i-th
// paragraph, so a text ending in a line break has an empty last line, and an empty text one
// empty line.
std::vector<std::string_view> SplitLines(std::string_view text);
