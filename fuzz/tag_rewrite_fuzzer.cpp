// StripTimeTags and ShiftTimeTags on any bytes. The first four bytes choose the delta, the rest
// is the text. Stripping leaves exactly the text between the groups, no "[" with a "]" after it,
// and nothing more to strip; shifting rewrites each group as its shifted tag and nothing else,
// and shifting back restores every tag that was not clamped on the way.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/tag_rewrite.h"
#include "core/time_tag.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/gbk_walk.h"

namespace {

constexpr std::int64_t kHourMs = 3'600'000;

// The text cut at its bracketed groups: outside[i] stands in front of groups[i], and the last
// piece of outside holds whatever follows the last group, an unclosed "[" included.
struct Pieces {
  std::vector<std::string_view> outside;
  std::vector<std::string_view> groups;
};

Pieces SplitAtGroups(std::string_view text) {
  Pieces pieces;
  std::size_t pieceStart = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '[') {
      i += gbk_walk::CharLength(text, i);
      continue;
    }
    std::size_t close = i + 1;
    while (close < text.size() && text[close] != ']') {
      close += gbk_walk::CharLength(text, close);
    }
    if (close >= text.size()) {
      break;
    }
    pieces.outside.push_back(text.substr(pieceStart, i - pieceStart));
    pieces.groups.push_back(text.substr(i, close + 1 - i));
    pieceStart = close + 1;
    i = pieceStart;
  }
  pieces.outside.push_back(text.substr(pieceStart));
  return pieces;
}

bool HasOpenWithCloseAfter(std::string_view text) {
  bool open = false;
  for (std::size_t i = 0; i < text.size(); i += gbk_walk::CharLength(text, i)) {
    if (text[i] == '[') {
      open = true;
    } else if (text[i] == ']' && open) {
      return true;
    }
  }
  return false;
}

std::string Tag(std::int64_t ms) {
  return FormatTimeTag(static_cast<std::uint32_t>(ms < 0 ? 0 : ms));
}

// The shift of real use most of the time, any multiple of 10 ms otherwise. A delta that is not
// a whole number of hundredths cannot come back exactly through the truncating tag format.
std::int32_t DeltaFrom(const std::uint8_t* data, std::size_t size) {
  std::int32_t raw = 0;
  std::memcpy(&raw, data, size < sizeof raw ? size : sizeof raw);
  switch (raw & 3) {
    case 0:
      return TAG_SHIFT_STEP;
    case 1:
      return -TAG_SHIFT_STEP;
    default:
      return raw - raw % 10;
  }
}

void CheckStrip(const std::string& text, const Pieces& pieces) {
  std::string stripped = text;
  StripTimeTags(stripped);
  std::string between;
  for (const std::string_view piece : pieces.outside) {
    between.append(piece);
  }
  FuzzRequire(stripped == between, "StripTimeTags leaves exactly the text between the groups");
  FuzzRequire(!HasOpenWithCloseAfter(stripped), "no [ with a ] after it survives StripTimeTags");

  std::string again = stripped;
  StripTimeTags(again);
  FuzzRequire(again == stripped, "StripTimeTags is idempotent");
  ShiftTimeTags(again, TAG_SHIFT_STEP);
  FuzzRequire(again == stripped, "a stripped text has no group left to shift");
}

// Each group of `shifted` is the tag of the matching group of `original` moved by `delta`.
void CheckShifted(const Pieces& original, const std::string& shifted, std::int32_t delta) {
  const Pieces after = SplitAtGroups(shifted);
  FuzzRequire(after.outside == original.outside,
              "ShiftTimeTags leaves the text outside the groups as it was");
  FuzzRequire(after.groups.size() == original.groups.size(),
              "ShiftTimeTags keeps the number of groups");
  for (std::size_t i = 0; i < after.groups.size(); ++i) {
    const std::int64_t value = ParseTimeTag(std::string(original.groups[i]));
    FuzzRequire(after.groups[i] == Tag(value + delta),
                "each group becomes the ten-byte tag of its value plus the delta");
  }
}

void CheckShiftAndBack(const std::string& text, const Pieces& pieces, std::int32_t delta) {
  std::string shifted = text;
  ShiftTimeTags(shifted, delta);
  CheckShifted(pieces, shifted, delta);

  std::string back = shifted;
  ShiftTimeTags(back, -delta);
  const Pieces restored = SplitAtGroups(back);
  FuzzRequire(restored.outside == pieces.outside,
              "shifting back keeps the text outside the groups");
  FuzzRequire(restored.groups.size() == pieces.groups.size(),
              "shifting back keeps the number of groups");
  for (std::size_t i = 0; i < pieces.groups.size(); ++i) {
    const std::int64_t value = ParseTimeTag(std::string(pieces.groups[i]));
    // Not restorable: a value below zero has no tag of its own, a shifted value below zero was
    // clamped to zero, and one of an hour or more lost the hour.
    const bool clamped = value < 0 || value + delta < 0 || value + delta >= kHourMs;
    if (!clamped) {
      FuzzRequire(restored.groups[i] == Tag(value),
                  "shifting by +d and back by -d restores every unclamped tag");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::int32_t delta = DeltaFrom(data, size);
  const std::size_t skip = size < 4 ? size : 4;
  const std::string text(reinterpret_cast<const char*>(data) + skip, size - skip);
  const Pieces pieces = SplitAtGroups(text);

  CheckStrip(text, pieces);
  CheckShiftAndBack(text, pieces, delta);
  return 0;
}
