/*
 * Replaces line tags in place, either the whole run at a line's start or the single tag at an
 * index. Both functions find the byte range through LineTagAt, which rejects word tags, and hand
 * it to Replace, which returns the change made.
 */
#include "core/tag_replace.h"

#include <algorithm>

#include "core/mbcs.h"
#include "core/time_tag_scanner.h"

namespace {

std::optional<TimeTagMatch> LineTagAt(std::string_view text, std::size_t index) {
  std::optional<TimeTagMatch> tag = MatchTimeTagAt(text, index);
  if (tag && tag->format.kind != TimeTagKind::Line) {
    return std::nullopt;
  }
  return tag;
}

TagEdit Replace(std::string& text, std::size_t begin, std::size_t end, std::string_view tag) {
  TagEdit edit{begin, text.substr(begin, end - begin), std::string(tag)};
  ApplyTagEdit(text, edit);
  return edit;
}

}  // namespace

TagEdit ReplaceLeadingTimeTags(std::string& text, std::size_t lineStart, std::string_view tag) {
  lineStart = std::min(lineStart, text.size());
  std::size_t end = lineStart;
  // Each match moves the end on: "[00:01.00][00:02.00]la" gives a range of 20 bytes. Without a
  // match the range stays empty and the tag is simply inserted.
  while (const std::optional<TimeTagMatch> leading = LineTagAt(text, end)) {
    end = leading->end;
  }
  return Replace(text, lineStart, end, tag);
}

std::optional<TagEdit> ReplaceTimeTagAt(std::string& text, std::size_t index, std::string_view tag,
                                        TextEncodingKind encoding) {
  if (index >= text.size()) {
    return std::nullopt;
  }
  // In GBK a "[" may be the second byte of a character, which must not be split.
  if (encoding == TextEncodingKind::Gbk && mbcs::CharStart(text, index) != index) {
    return std::nullopt;
  }
  const std::optional<TimeTagMatch> existing = LineTagAt(text, index);
  if (!existing) {
    return std::nullopt;
  }
  return Replace(text, existing->begin, existing->end, tag);
}
