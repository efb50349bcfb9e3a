/*
 * Searches upward from the caret's line, one line at a time, and returns the first line tag found.
 */
#include "core/line_time.h"

#include "core/text_lines.h"
#include "core/time_tag_scanner.h"

std::optional<std::int64_t> LineTimeAtOrAbove(std::string_view text, std::size_t caret,
                                              TextEncodingKind encoding) {
  std::size_t lineStart = LineStartAt(text, caret);
  for (;;) {
    // Ending the scan at the line's end keeps tags of lower lines out.
    TimeTagScanner scanner(text.substr(0, LineEndAt(text, lineStart)), encoding, lineStart);
    while (const TimeTagMatch* tag = scanner.Next()) {
      if (tag->format.kind == TimeTagKind::Line) {
        return tag->ms;
      }
    }
    if (lineStart == 0) {
      return std::nullopt;
    }
    // The byte before a line's start belongs to the line above.
    lineStart = LineStartAt(text, lineStart - 1);
  }
}
