#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/tag_edit.h"
#include "core/text_encoding_kind.h"

// Per line: replaces the run of time tags that the line starts with (tags right next to each
// other, word tags not counted) by `tag`, in place. `lineStart` is where the line starts, as
// the caller counts lines. A line without leading tags gets `tag` in front, so the result is
// always a change, with the removed run (maybe empty) for taking it back.
TagEdit ReplaceLeadingTimeTags(std::string& text, std::size_t lineStart, std::string_view tag);

// Precise: replaces the time tag that starts exactly at `index` by `tag`, in place. Nothing
// when no time tag starts there, or when `index` is inside a character.
std::optional<TagEdit> ReplaceTimeTagAt(std::string& text, std::size_t index, std::string_view tag,
                                        TextEncodingKind encoding = TextEncodingKind::Gbk);
