#include "core/tag_nudge.h"

#include <algorithm>
#include <string_view>

#include "core/text_lines.h"
#include "core/time_tag.h"
#include "core/time_tag_scanner.h"

std::optional<TagEdit> NudgeTimeTag(std::string& text, std::size_t caret, TaggingMode mode,
                                    std::int32_t deltaMs, TextEncodingKind encoding) {
  caret = std::min(caret, text.size());
  const std::size_t lineStart = LineStartAt(text, caret);
  const std::size_t lineEnd = LineEndAt(text, lineStart);
  // No tag spans a line break, so the scan can stop at the line's end.
  TimeTagScanner scanner(std::string_view(text).substr(0, lineEnd), encoding, lineStart);
  std::optional<TimeTagMatch> chosen;
  while (const TimeTagMatch* tag = scanner.Next()) {
    if (tag->format.kind != TimeTagKind::Line) {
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
  ApplyTagEdit(text, edit);
  return edit;
}
