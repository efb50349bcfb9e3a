/*
 * Builds subtitle cues from timed lyrics by walking the timing index's entries and reading the
 * line each one points to. An entry's end comes from the next later entry or the length cap, and a
 * precise line may then replace it with its own end tag. Units are timed last, because they are
 * held within the finished cue. The walk relies on entries being in time order and on the split
 * lines being numbered as the index numbers them.
 */
#include "core/subtitle_cues.h"

#include <algorithm>

#include "core/lyrics_timing_index.h"
#include "core/text_lines.h"

namespace {

bool IsBlank(char byte) { return byte == ' ' || byte == '\t'; }

// The units of one occurrence of a precise line, starting at `startMs`.
std::vector<SubtitleUnit> UnitsOf(const CLyricsTimingIndex::Line& line, std::int64_t shiftMs) {
  std::vector<SubtitleUnit> units;
  const std::vector<CLyricsTimingIndex::TimedPoint>& points = line.points;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // A unit's text runs up to the next point's offset, and the last one takes the rest of the
    // line.
    const std::size_t end = i + 1 < points.size() ? points[i + 1].offset : line.displayText.size();
    units.push_back({line.displayText.substr(points[i].offset, end - points[i].offset),
                     points[i].timeMs + shiftMs});
  }
  // Blanks at the ends of the line show nothing; a unit left empty goes.
  while (!units.empty()) {
    std::string& text = units.front().text;
    // An all-blank unit finds no other character and gets npos, which min turns into the whole
    // length, so it is emptied and dropped with its start time.
    text.erase(0, std::min(text.size(), text.find_first_not_of(" \t")));
    if (!text.empty()) break;
    units.erase(units.begin());
  }
  while (!units.empty()) {
    std::string& text = units.back().text;
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
    if (!text.empty()) break;
    units.pop_back();
  }
  return units;
}

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::vector<SubtitleCue> SubtitleCuesOf(std::string_view utf8Text) {
  const CLyricsTimingIndex index(utf8Text, TextEncodingKind::Utf8);
  const std::vector<std::string_view> lines = SplitLines(utf8Text);
  const std::vector<CLyricsTimingIndex::Entry>& entries = index.Entries();
  std::vector<SubtitleCue> cues;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const CLyricsTimingIndex::Entry& entry = entries[e];
    const CLyricsTimingIndex::Line line =
        CLyricsTimingIndex::ReadLine(lines[entry.line], TextEncodingKind::Utf8);
    SubtitleCue cue;
    cue.startMs = entry.timeMs;
    cue.text = Trimmed(line.displayText);
    if (cue.text.empty()) continue;
    // Lines that start together show together, until something else starts.
    std::int64_t next = cue.startMs + kLongestCueMs;
    for (std::size_t n = e + 1; n < entries.size(); ++n) {
      // Entries with the same time are skipped: starts at 5000, 5000 and 8000 end both first cues
      // at 8000. If the next start were 20000, the cap would end them at 15000.
      if (entries[n].timeMs > entry.timeMs) {
        next = std::min<std::int64_t>(next, entries[n].timeMs);
        break;
      }
    }
    cue.endMs = next;
    if (line.precise) {
      // Moves the line's own times to this occurrence: with an anchor of 1000 and a start of
      // 61000, the shift is 60000 and a unit at 1500 starts at 61500.
      const std::int64_t shift = cue.startMs - line.anchorMs;
      // The end tag overrides both the next line's start and the cap, but only when it falls after
      // the cue's start.
      if (line.endMs && *line.endMs + shift > cue.startMs) cue.endMs = *line.endMs + shift;
      cue.units = UnitsOf(line, shift);
      for (SubtitleUnit& unit : cue.units) {
        // The end is always after the start here, as clamp needs its bounds in order.
        unit.startMs = std::clamp(unit.startMs, cue.startMs, cue.endMs);
      }
    }
    cues.push_back(std::move(cue));
  }
  return cues;
}
