#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/tag_edit.h"
#include "core/tagging_mode.h"
#include "core/text_encoding_kind.h"

// Moves one time tag of the caret's line by deltaMs, in place. Per line it is the first time
// tag of the line; precise, the nearest one that starts before the caret. Word tags are not
// taken, but with word tags the nearest tag of either kind is, and a line tag moves together
// with the word tag of the same time right behind it. The tag keeps its format and never goes below
// zero; the fraction gains digits only where the moved time would not fit. The result is the change
// made, whose inserted bytes are the rewritten tag (a tag already at zero moved down is rewritten
// as it was); nothing when the line holds no such tag.
std::optional<TagEdit> NudgeTimeTag(std::string& text, std::size_t caret, TaggingMode mode,
                                    std::int32_t deltaMs,
                                    TextEncodingKind encoding = TextEncodingKind::Gbk);
