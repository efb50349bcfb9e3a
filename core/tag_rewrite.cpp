#include "core/tag_rewrite.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "core/time_tag.h"
#include "core/time_tag_scanner.h"

void StripTimeTags(std::string& text, TextEncodingKind encoding) {
  // Compacts in place: the bytes moved always lie before the tag just found, and the scan
  // never reads behind it again.
  char* const bytes = text.data();
  std::size_t kept = 0;
  std::size_t copyFrom = 0;
  TimeTagScanner scanner(text, encoding);
  while (const TimeTagMatch* tag = scanner.Next()) {
    const std::size_t length = tag->begin - copyFrom;
    if (kept != copyFrom && length > 0) {
      std::memmove(bytes + kept, bytes + copyFrom, length);
    }
    kept += length;
    copyFrom = tag->end;
  }
  const std::size_t rest = text.size() - copyFrom;
  if (kept != copyFrom && rest > 0) {
    std::memmove(bytes + kept, bytes + copyFrom, rest);
  }
  text.resize(kept + rest);
}

void ShiftTimeTags(std::string& text, std::int32_t deltaMs, TextEncodingKind encoding) {
  // A tag may grow (a minute or a fraction digit more), so the result is built beside the text.
  std::string shifted;
  shifted.reserve(text.size() + text.size() / 16);
  const std::string_view view = text;
  std::size_t copyFrom = 0;
  TimeTagScanner scanner(view, encoding);
  while (const TimeTagMatch* tag = scanner.Next()) {
    shifted.append(view, copyFrom, tag->begin - copyFrom);
    const std::int64_t moved = tag->ms + deltaMs;
    AppendTimeTag(shifted, moved, WidenFractionToHold(tag->format, moved));
    copyFrom = tag->end;
  }
  shifted.append(view, copyFrom);
  text.swap(shifted);
}

void StripTimeTags(std::string& text) { StripTimeTags(text, TextEncodingKind::Gbk); }

void ShiftTimeTags(std::string& text, std::int32_t deltaMs) {
  ShiftTimeTags(text, deltaMs, TextEncodingKind::Gbk);
}
