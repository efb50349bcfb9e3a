#include "core/tag_nudge.h"

#include <algorithm>
#include <string_view>

#include "core/mbcs.h"
#include "core/text_lines.h"
#include "core/time_tag.h"
#include "core/time_tag_scanner.h"

namespace {

// The tag written right next to `tag` with the same time in the other brackets: a line tag
// and the word tag behind it.
std::optional<TimeTagMatch> TwinOf(std::string_view text, std::size_t lineStart,
                                   const TimeTagMatch& tag, TextEncodingKind encoding) {
  const auto same = [&tag](const std::optional<TimeTagMatch>& other) {
    return other && other->ms == tag.ms && other->format.kind != tag.format.kind;
  };
  if (tag.format.kind == TimeTagKind::Line) {
    std::optional<TimeTagMatch> after = MatchTimeTagAt(text, tag.end);
    return same(after) ? after : std::nullopt;
  }
  // No "[" stands inside a tag, so only the last one in front of the word tag can open a tag
  // that ends right there.
  const std::size_t open = text.substr(lineStart, tag.begin - lineStart).rfind('[');
  if (open == std::string_view::npos) return std::nullopt;
  const std::size_t begin = lineStart + open;
  if (mbcs::CharStart(text, begin, encoding) != begin) return std::nullopt;
  std::optional<TimeTagMatch> before = MatchTimeTagAt(text, begin);
  if (before && before->end == tag.begin && same(before)) return before;
  return std::nullopt;
}

}  // namespace

std::optional<TagEdit> NudgeTimeTag(std::string& text, std::size_t caret, TaggingMode mode,
                                    std::int32_t deltaMs, TextEncodingKind encoding) {
  caret = std::min(caret, text.size());
  const std::size_t lineStart = LineStartAt(text, caret);
  const std::size_t lineEnd = LineEndAt(text, lineStart);
  // No tag spans a line break, so the scan can stop at the line's end.
  TimeTagScanner scanner(std::string_view(text).substr(0, lineEnd), encoding, lineStart);
  std::optional<TimeTagMatch> chosen;
  while (const TimeTagMatch* tag = scanner.Next()) {
    if (tag->format.kind != TimeTagKind::Line && mode != TaggingMode::WordTags) {
      continue;
    }
    if (mode == TaggingMode::PerLine) {
      chosen = *tag;
      break;
    }
    if (tag->begin >= caret) {
      break;
    }
    chosen = *tag;
  }
  if (!chosen) {
    return std::nullopt;
  }
  const std::int64_t moved = std::max<std::int64_t>(0, chosen->ms + deltaMs);
  TagEdit edit{chosen->begin, text.substr(chosen->begin, chosen->end - chosen->begin),
               FormatTimeTag(moved, WidenFractionToHold(chosen->format, moved))};
  if (mode == TaggingMode::WordTags) {
    // The line tag and the word tag of the line's first unit are one moment: they move
    // together.
    if (const std::optional<TimeTagMatch> twin = TwinOf(text, lineStart, *chosen, encoding)) {
      const TimeTagMatch& first = twin->begin < chosen->begin ? *twin : *chosen;
      const TimeTagMatch& second = twin->begin < chosen->begin ? *chosen : *twin;
      edit.begin = first.begin;
      edit.removed = text.substr(first.begin, second.end - first.begin);
      edit.inserted = FormatTimeTag(moved, WidenFractionToHold(first.format, moved)) +
                      FormatTimeTag(moved, WidenFractionToHold(second.format, moved));
    }
  }
  ApplyTagEdit(text, edit);
  return edit;
}
