#include "core/tag_rewrite.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include "core/mbcs.h"
#include "core/time_tag.h"

namespace {

// Calls onGroup(open, close) for every bracketed group, left to right. A "[" without a "]"
// after it ends the scan.
//
// A scan that starts over after each change finds the same groups: everything in front of a
// group holds no "[" and ends on a character boundary, and so does the text right after its "]".
template <typename OnGroup>
void ForEachGroup(std::string_view text, OnGroup onGroup) {
  for (std::size_t open = mbcs::Find(text, '['); open != mbcs::npos;) {
    const std::size_t close = mbcs::Find(text, ']', open + 1);
    if (close == mbcs::npos) {
      return;
    }
    onGroup(open, close);
    open = mbcs::Find(text, '[', close + 1);
  }
}

}  // namespace

void StripTimeTags(std::string& text) {
  // Compacts in place: the write index never passes the read index.
  char* const bytes = text.data();
  std::size_t kept = 0;
  std::size_t copyFrom = 0;
  ForEachGroup(text, [&](std::size_t open, std::size_t close) {
    const std::size_t length = open - copyFrom;
    if (kept != copyFrom && length > 0) {
      std::memmove(bytes + kept, bytes + copyFrom, length);
    }
    kept += length;
    copyFrom = close + 1;
  });
  const std::size_t rest = text.size() - copyFrom;
  if (kept != copyFrom && rest > 0) {
    std::memmove(bytes + kept, bytes + copyFrom, rest);
  }
  text.resize(kept + rest);
}

void ShiftTimeTags(std::string& text, std::int32_t deltaMs) {
  // Groups shorter than a tag grow, so the result is built beside the text.
  std::string shifted;
  shifted.reserve(text.size() + text.size() / 8);
  const std::string_view view = text;
  std::size_t copyFrom = 0;
  ForEachGroup(view, [&](std::size_t open, std::size_t close) {
    shifted.append(view, copyFrom, open - copyFrom);
    const std::int64_t value =
        std::int64_t{ParseTimeTagView(view.substr(open, close + 1 - open))} + deltaMs;
    // A tag cannot stand before the start of the song.
    AppendTimeTag(shifted, value < 0 ? 0u : static_cast<std::uint32_t>(value));
    copyFrom = close + 1;
  });
  shifted.append(view, copyFrom);
  text.swap(shifted);
}
