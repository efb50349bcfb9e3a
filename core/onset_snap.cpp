/*
 * Moves time tags in a text onto nearby onsets by building a list of edits, leaving the text
 * itself alone. The scan walks the tags in order, looks up an onset for each and records an edit
 * only where the rewritten tag differs. Those edits can then be merged into a single change
 * against the same text.
 */
#include "core/onset_snap.h"

#include <algorithm>
#include <string_view>

#include "core/text_lines.h"
#include "core/time_tag.h"
#include "core/time_tag_scanner.h"

namespace {

// Halves go up for times from zero on: with step 10, 1235 becomes 1240 and 1234 becomes 1230.
std::int64_t RoundTo(std::int64_t ms, std::int64_t step) { return (ms + step / 2) / step * step; }

// The value of the last digit in milliseconds: 1000 for no digits, 10 for two, 1 for three or
// more.
std::int64_t StepOf(std::size_t fractionDigits) {
  std::int64_t step = 1000;
  for (std::size_t i = 0; i < fractionDigits && step > 1; ++i) step /= 10;
  return step;
}

}  // namespace

TagEdit OnsetSnap::Combined(const std::string& text) const {
  if (edits.empty()) return {};
  const TagEdit& first = edits.front();
  const TagEdit& last = edits.back();
  const std::size_t end = last.begin + last.removed.size();
  TagEdit combined{first.begin, text.substr(first.begin, end - first.begin), {}};
  std::size_t at = first.begin;
  for (const TagEdit& edit : edits) {
    // Text between two moved tags is carried over unchanged, so the edits must be in text order
    // and not overlap.
    combined.inserted.append(text, at, edit.begin - at);
    combined.inserted += edit.inserted;
    at = edit.begin + edit.removed.size();
  }
  return combined;
}

OnsetSnap SnapTimeTagsToOnsets(const std::string& text, std::size_t from, std::size_t to,
                               const COnsetList& onsets, std::int64_t withinMs,
                               TextEncodingKind encoding) {
  OnsetSnap snap;
  to = std::min(to, text.size());
  // A tag that starts before `from` may still reach into it, but no tag spans a line break:
  // the scan starts at the line's start, not at the text's.
  from = std::min(from, to);
  TimeTagScanner scanner(text, encoding, LineStartAt(text, from));
  while (const TimeTagMatch* tag = scanner.Next()) {
    if (tag->begin >= to) break;
    if (tag->end <= from) continue;
    const std::optional<std::int64_t> onset = onsets.NearestWithin(tag->ms, withinMs);
    if (!onset) {
      ++snap.stayed;
      continue;
    }
    TimeTagFormat format = tag->format;
    format.fractionDigits = std::max<std::size_t>(format.fractionDigits, 2);
    const std::string written =
        FormatTimeTag(RoundTo(*onset, StepOf(format.fractionDigits)), format);
    const std::string_view old(text.data() + tag->begin, tag->end - tag->begin);
    // The bytes are compared, not the times, so a tag that only gains digits still counts as
    // moved.
    if (written == old) {
      ++snap.stayed;
      continue;
    }
    snap.edits.push_back(TagEdit{tag->begin, std::string(old), written});
  }
  return snap;
}

std::int64_t SnapPressTime(std::int64_t ms, const COnsetList& onsets, std::int64_t withinMs) {
  const std::optional<std::int64_t> onset = onsets.NearestWithin(ms, withinMs);
  // Only a snapped time is rounded; without an onset, `ms` comes back to the millisecond.
  return onset ? RoundTo(*onset, 10) : ms;
}
