/*
 * Rewrites one existing tag to a new time. The time is rounded to the tag's own precision before
 * formatting, so the unchanged format can hold its fraction.
 */
#include "core/tag_retime.h"

#include <algorithm>
#include <string_view>

#include "core/mbcs.h"
#include "core/time_tag.h"
#include "core/time_tag_scanner.h"

std::int64_t RoundToFraction(std::int64_t ms, std::size_t fractionDigits) {
  std::int64_t unit = 1;
  // Two digits give a unit of 10, so 1234 becomes 1230 and 1235 becomes 1240; no digits give 1000,
  // so 1500 becomes 2000.
  for (std::size_t digit = std::min<std::size_t>(fractionDigits, 3); digit < 3; ++digit) {
    unit *= 10;
  }
  ms = std::max<std::int64_t>(ms, 0);
  return (ms + unit / 2) / unit * unit;
}

std::optional<TagEdit> RetimeTimeTagAt(std::string& text, std::size_t index, std::int64_t ms,
                                       TextEncodingKind encoding) {
  if (index >= text.size()) return std::nullopt;
  // The second byte of a double-byte character may look like a "[".
  if (mbcs::CharStart(text, index, encoding) != index) {
    return std::nullopt;
  }
  const std::optional<TimeTagMatch> tag = MatchTimeTagAt(text, index);
  if (!tag) return std::nullopt;
  TagEdit edit{tag->begin, text.substr(tag->begin, tag->end - tag->begin),
               FormatTimeTag(RoundToFraction(ms, tag->format.fractionDigits), tag->format)};
  ApplyTagEdit(text, edit);
  return edit;
}
