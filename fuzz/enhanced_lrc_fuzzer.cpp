// The .kok and Enhanced LRC conversions and the subtitle cues on any text. Byte 0 chooses the
// encoding (bit 0: UTF-8, else GBK). A text without word tags converts to Enhanced LRC and back
// to itself; the Enhanced LRC differs from the text only in its tags. The
// cues of the UTF-8 reading never run backwards, their units make up their text, and the ASS
// karaoke durations of each line add up to its length.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/enhanced_lrc.h"
#include "core/subtitle_cues.h"
#include "core/subtitle_writers.h"
#include "core/tag_rewrite.h"
#include "fuzz/fuzz_check.h"

namespace {

void CheckConversion(const std::string& text, TextEncodingKind encoding) {
  const std::string enhanced = PreciseToEnhancedLrc(text, encoding);
  // Only tags changed: without them both texts are the same.
  std::string bare = text;
  std::string bareEnhanced = enhanced;
  StripTimeTags(bare, encoding);
  StripTimeTags(bareEnhanced, encoding);
  FuzzRequire(bare == bareEnhanced, "the Enhanced LRC changed more than the tags");
  if (!HoldsWordTags(text, encoding)) {
    FuzzRequire(EnhancedLrcToPrecise(enhanced, encoding) == text,
                ".kok -> Enhanced LRC -> .kok changed the text");
  }
  // Whatever it holds, the way back never grows the text.
  FuzzRequire(EnhancedLrcToPrecise(text, encoding).size() <= text.size(),
              "the way back grew the text");
}

void CheckCues(const std::string& text) {
  const std::vector<SubtitleCue> cues = SubtitleCuesOf(text);
  std::int64_t previousStart = 0;
  for (const SubtitleCue& cue : cues) {
    FuzzRequire(cue.startMs >= previousStart, "cues out of order");
    FuzzRequire(cue.endMs > cue.startMs, "a cue that ends before it starts");
    FuzzRequire(!cue.text.empty(), "a cue without text");
    previousStart = cue.startMs;
    std::string joined;
    std::int64_t unitStart = cue.startMs;
    for (const SubtitleUnit& unit : cue.units) {
      FuzzRequire(unit.startMs >= unitStart && unit.startMs <= cue.endMs,
                  "a unit outside its cue or before the one in front of it");
      unitStart = unit.startMs;
      joined += unit.text;
    }
    FuzzRequire(cue.units.empty() || joined == cue.text, "the units do not make up the text");
  }
  const std::string ass = FormatAssSubtitles(cues, text.substr(0, 16));
  std::size_t line = 0;
  for (std::size_t at = ass.find("\nDialogue: "); at != std::string::npos;
       at = ass.find("\nDialogue: ", at + 1), ++line) {
    FuzzRequire(line < cues.size(), "more Dialogue lines than cues");
    const std::size_t end = ass.find('\n', at + 1);
    const std::string_view dialogue(ass.data() + at + 1, end - at - 1);
    std::int64_t sum = 0;
    for (std::size_t k = dialogue.find("{\\k"); k != std::string_view::npos;
         k = dialogue.find("{\\k", k + 1)) {
      sum += std::stoll(std::string(dialogue.substr(k + 3, 20)));
    }
    const std::int64_t length = (cues[line].endMs + 5) / 10 - (cues[line].startMs + 5) / 10;
    FuzzRequire(cues[line].units.empty() || sum == length,
                "the karaoke durations do not add up to the line");
  }
  FuzzRequire(line == cues.size(), "a cue without its Dialogue line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const TextEncodingKind encoding =
      (data[0] & 1) != 0 ? TextEncodingKind::Utf8 : TextEncodingKind::Gbk;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  CheckConversion(text, encoding);
  CheckCues(text);
  return 0;
}
