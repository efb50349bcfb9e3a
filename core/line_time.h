#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/text_encoding_kind.h"

// Where playback from the caret's line starts: the time of the line's first time tag, or of the
// nearest line above that has one (word tags not counted). Nothing when no line up to the
// caret's has a time tag.
std::optional<std::int64_t> LineTimeAtOrAbove(std::string_view text, std::size_t caret,
                                              TextEncodingKind encoding = TextEncodingKind::Gbk);
