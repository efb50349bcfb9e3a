/*
 * Converts lyrics between bracket-only timing and line tags paired with word tags, and works out
 * the tags to write at one position of a paired text. Both converters walk the text once with a
 * TimeTagScanner and copy what lies between the tags unchanged. `copied` is the end of the last
 * tag handled, so a tag that begins there directly follows it.
 */
#include "core/enhanced_lrc.h"

#include <algorithm>
#include <utility>

#include "core/mbcs.h"
#include "core/text_lines.h"
#include "core/time_tag.h"
#include "core/time_tag_scanner.h"

namespace {

bool HoldsLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// The tag's bytes with the other kind of brackets.
void AppendAs(std::string& out, std::string_view tag, TimeTagKind kind) {
  out += kind == TimeTagKind::Line ? '[' : '<';
  out.append(tag.substr(1, tag.size() - 2));
  out += kind == TimeTagKind::Line ? ']' : '>';
}

std::string WordTagOf(std::uint32_t ms) {
  std::string tag = FormatTimeTag(ms);
  tag.front() = '<';
  tag.back() = '>';
  return tag;
}

}  // namespace

bool HoldsWordTags(std::string_view text, TextEncodingKind encoding) {
  TimeTagScanner scanner(text, encoding);
  while (const TimeTagMatch* tag = scanner.Next()) {
    if (tag->format.kind == TimeTagKind::Word) return true;
  }
  return false;
}

std::string PreciseToEnhancedLrc(std::string_view text, TextEncodingKind encoding) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  std::size_t copied = 0;
  bool lineHasTag = false;
  // The line's first tags, right next to each other, are its start times (a line sung more
  // than once); the word tag of the first unit goes behind all of them.
  std::string pendingWord;
  const auto flush = [&out, &pendingWord] {
    out += pendingWord;
    pendingWord.clear();
  };
  TimeTagScanner scanner(text, encoding);
  while (const TimeTagMatch* tag = scanner.Next()) {
    const std::string_view bytes = text.substr(tag->begin, tag->end - tag->begin);
    // A further start time goes out at once while the word tag keeps waiting:
    // "[00:01.00][00:20.00]word" becomes "[00:01.00][00:20.00]<00:01.00>word", with the first
    // tag's digits.
    if (!pendingWord.empty() && tag->begin == copied && tag->format.kind == TimeTagKind::Line) {
      out.append(bytes);
      copied = tag->end;
      continue;
    }
    // Must come before the text between the tags is copied, or the waiting word tag would land
    // behind the words it times.
    flush();
    const std::string_view between = text.substr(copied, tag->begin - copied);
    if (HoldsLineBreak(between)) lineHasTag = false;
    out.append(between);
    copied = tag->end;
    // A word tag counts as the line's first tag too, so a bracket tag after it also becomes a word
    // tag.
    if (tag->format.kind == TimeTagKind::Word || lineHasTag) {
      AppendAs(out, bytes, TimeTagKind::Word);
    } else {
      out.append(bytes);
      AppendAs(pendingWord, bytes, TimeTagKind::Word);
    }
    lineHasTag = true;
  }
  // A text that ends right behind its start times still has a word tag waiting.
  flush();
  out.append(text.substr(copied));
  return out;
}

std::string EnhancedLrcToPrecise(std::string_view text, TextEncodingKind encoding) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  // The digits of the first of the line tags that end at `copied`, right next to each other;
  // null when no line tag ends there.
  std::string_view runFirst;
  bool inRun = false;
  TimeTagScanner scanner(text, encoding);
  while (const TimeTagMatch* tag = scanner.Next()) {
    const bool adjacent = tag->begin == copied;
    out.append(text.substr(copied, tag->begin - copied));
    const std::string_view bytes = text.substr(tag->begin, tag->end - tag->begin);
    const std::string_view digits = bytes.substr(1, bytes.size() - 2);
    copied = tag->end;
    if (tag->format.kind == TimeTagKind::Line) {
      out.append(bytes);
      // Text in between or a word tag ends a run, and the next line tag starts a new one.
      if (!adjacent || !inRun) runFirst = digits;
      inRun = true;
      continue;
    }
    // Compares the digits as written, not the times, and only with the run's first tag. In
    // "[00:01.00][00:20.00]<00:01.00>word" the word tag is dropped; "<00:20.00>" there would stay,
    // as "[00:20.00]".
    const bool startsFirstUnit = adjacent && inRun && runFirst == digits;
    inRun = false;
    if (!startsFirstUnit) AppendAs(out, bytes, TimeTagKind::Line);
  }
  out.append(text.substr(copied));
  return out;
}

std::string WordTagPressText(std::string_view text, std::size_t at, std::uint32_t ms,
                             TextEncodingKind encoding) {
  at = std::min(at, text.size());
  const std::size_t lineStart = LineStartAt(text, at);
  // The text is cut at `at`, so a tag that starts before `at` but ends behind it does not count.
  TimeTagScanner scanner(text.substr(0, at), encoding, lineStart);
  const bool tagged = scanner.Next() != nullptr;
  std::string written = tagged ? std::string() : FormatTimeTag(ms);
  written += WordTagOf(ms);
  return written;
}

std::optional<TagEdit> ReplaceWordTagsAt(std::string& text, std::size_t at, std::uint32_t ms,
                                         TextEncodingKind encoding) {
  // The second byte of a double-byte character can equal "[", so a position inside a character is
  // refused before matching.
  if (at >= text.size() || mbcs::CharStart(text, at, encoding) != at) return std::nullopt;
  const std::optional<TimeTagMatch> found = MatchTimeTagAt(text, at);
  if (!found) return std::nullopt;
  std::size_t end = found->end;
  std::string written;
  if (found->format.kind == TimeTagKind::Line) {
    written = FormatTimeTag(ms);
    // The old word tag is replaced together with its line tag, whatever its time; left behind, it
    // would follow the new pair with a stale time.
    const std::optional<TimeTagMatch> word = MatchTimeTagAt(text, end);
    if (word && word->format.kind == TimeTagKind::Word) end = word->end;
  }
  written += WordTagOf(ms);
  // The old bytes are copied into the edit before ApplyTagEdit changes the text.
  TagEdit edit{at, text.substr(at, end - at), written};
  ApplyTagEdit(text, edit);
  return edit;
}

TagEdit RetimeWordTagsAt(std::string& text, std::size_t at, std::uint32_t ms,
                         TextEncodingKind encoding) {
  if (std::optional<TagEdit> replaced = ReplaceWordTagsAt(text, at, ms, encoding)) {
    return *std::move(replaced);
  }
  // The removed part is empty here, whereas a replacement holds at least one tag's bytes.
  return TagEdit{at, {}, WordTagPressText(text, at, ms, encoding)};
}
