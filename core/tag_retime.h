#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/tag_edit.h"
#include "core/text_encoding_kind.h"

// Rewrites the time tag that starts at `index` to `ms`, in place, keeping how it is written:
// its brackets, its fields' widths, its hours field and its fraction digits. The time is
// rounded to the tag's own precision (a tag without a fraction goes to the nearest second),
// and a time below zero is written as zero. Nothing when no time tag starts at `index`.
std::optional<TagEdit> RetimeTimeTagAt(std::string& text, std::size_t index, std::int64_t ms,
                                       TextEncodingKind encoding = TextEncodingKind::Gbk);

// `ms` rounded to the nearest time a tag with `fractionDigits` digits can hold.
std::int64_t RoundToFraction(std::int64_t ms, std::size_t fractionDigits);
