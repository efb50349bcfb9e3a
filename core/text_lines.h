#pragma once

#include <cstddef>
#include <string_view>

// Lines of a text end at CR LF, LF or a lone CR. CR and LF are never part of a multi-byte
// character in GBK or UTF-8, so these need no encoding.

// The first index of the line that holds `index`. An index on the LF of a CR LF pair belongs
// to the line that the pair ends; an index past the end counts as the end.
std::size_t LineStartAt(std::string_view text, std::size_t index);

// The index of the line break that ends the line holding `index`, or the text's size.
std::size_t LineEndAt(std::string_view text, std::size_t index);
