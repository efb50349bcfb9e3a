// TagCaretTarget on any text. Byte 0 and 1 choose where the caret starts, byte 2 how many
// times F1 is pressed; the rest is the text. Wherever it is asked, the target lies within the
// text, on the start of a character (walking from the start of the text) and never on the LF of
// a CR LF pair, whatever grapheme cluster ends it is given; during a walk of presses it never falls
// behind the tag just inserted.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/tag_caret.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/gbk_walk.h"

namespace {

constexpr std::string_view kTag = "[00:01.00]";
constexpr std::size_t kHeaderBytes = 3;
constexpr unsigned kMostPresses = 8;

void CheckTarget(const std::string& text, std::size_t target) {
  FuzzRequire(target <= text.size(), "the target lies within the text");
  const std::vector<bool> starts = gbk_walk::CharStarts(text);
  FuzzRequire(starts[target], "the target is never inside a character");
  if (target > 0 && target < text.size()) {
    FuzzRequire(!(text[target] == '\n' && text[target - 1] == '\r' && starts[target - 1]),
                "the target is never the LF of a CR LF pair");
  }
}

// The start of the character that holds byte `index`, or the end of the text.
std::size_t SnapToCharStart(const std::string& text, std::size_t index) {
  const std::vector<bool> starts = gbk_walk::CharStarts(text);
  while (!starts[index]) {
    --index;
  }
  return index;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderBytes) {
    return 0;
  }
  const std::size_t seed = std::size_t{data[0]} | std::size_t{data[1]} << 8;
  const unsigned presses = 1 + data[2] % kMostPresses;
  std::string text(reinterpret_cast<const char*>(data) + kHeaderBytes, size - kHeaderBytes);

  // Any index, also inside a character or past the end, as a caller could pass one.
  CheckTarget(text, TagCaretTarget(text, seed % (text.size() + 3)));

  // Grapheme cluster ends as a caller could pass them, also ones inside a character or past
  // the end: the target still never falls inside a character.
  const std::size_t from = seed % (text.size() + 1);
  std::vector<std::size_t> ends;
  for (std::size_t end = from + 1 + data[2] % 3; end <= text.size() + 2;
       end += 1 + (end * 7 + data[2]) % 5) {
    ends.push_back(end);
  }
  CheckTarget(text, TagCaretTarget(text, from, TextEncodingKind::Gbk, ends));

  // Precise tagging as the editor does it: the tag goes in at the caret, and the caret moves on.
  std::size_t caret = SnapToCharStart(text, seed % (text.size() + 1));
  for (unsigned press = 0; press < presses; ++press) {
    text.insert(caret, kTag);
    const std::size_t behindTag = caret + kTag.size();
    caret = TagCaretTarget(text, behindTag);
    CheckTarget(text, caret);
    FuzzRequire(caret >= behindTag, "the caret never falls behind the tag just inserted");
  }
  return 0;
}
