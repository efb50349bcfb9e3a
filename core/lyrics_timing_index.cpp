#include "core/lyrics_timing_index.h"

#include <algorithm>

#include "core/mbcs.h"
#include "core/text_lines.h"
#include "core/time_tag_scanner.h"

namespace {

using Entry = CLyricsTimingIndex::Entry;

std::size_t CharLength(std::string_view text, std::size_t index, TextEncodingKind encoding) {
  return mbcs::CharLength(text, index, encoding);
}

// Lines with the same time keep their order in the text.
bool EarlierEntry(const Entry& a, const Entry& b) {
  return a.timeMs != b.timeMs ? a.timeMs < b.timeMs : a.line < b.line;
}

// The end of the bracket group that opens at `open`: the index of its "]", or npos when the
// "[" is text (another "[" comes first, or no "]" follows). Steps over whole characters, so a
// double-byte character whose second byte is "]" or "[" ends nothing and opens nothing.
std::size_t GroupEnd(std::string_view line, std::size_t open, TextEncodingKind encoding) {
  for (std::size_t i = open + 1; i < line.size(); i += CharLength(line, i, encoding)) {
    if (line[i] == ']') {
      return i;
    }
    if (line[i] == '[') {
      return std::string_view::npos;
    }
  }
  return std::string_view::npos;
}

bool IsBlank(char byte) { return byte == ' ' || byte == '\t'; }

// Turns the tags found inside a line into its points: one point per offset (the last tag
// written there), a point at offset 0, the closing tag taken apart, and times that never fall.
void FinishPoints(CLyricsTimingIndex::Line& line,
                  std::vector<CLyricsTimingIndex::TimedPoint>& found) {
  std::vector<CLyricsTimingIndex::TimedPoint> points;
  for (const auto& point : found) {
    if (!points.empty() && points.back().offset == point.offset) {
      points.back() = point;
    } else {
      points.push_back(point);
    }
  }
  if (points.empty()) {
    return;
  }
  line.precise = true;
  const std::int64_t firstTimeMs = points.front().timeMs;
  if (line.startTimesMs.empty()) {
    line.startTimesMs.push_back(firstTimeMs);
  }
  // The points were written for the occurrence that starts last before them; with no start
  // time that early, the earliest.
  std::optional<std::int64_t> anchor;
  for (const std::int64_t start : line.startTimesMs) {
    if (start <= firstTimeMs && (!anchor || start > *anchor)) {
      anchor = start;
    }
  }
  line.anchorMs =
      anchor ? *anchor : *std::min_element(line.startTimesMs.begin(), line.startTimesMs.end());
  if (points.front().offset != 0) {
    points.insert(points.begin(), {0, 0, line.anchorMs});
  }
  if (line.displayText.empty()) {
    return;
  }
  for (std::size_t i = 1; i < points.size(); ++i) {
    points[i].timeMs = std::max(points[i].timeMs, points[i - 1].timeMs);
  }
  if (points.size() > 1 && points.back().offset == line.displayText.size()) {
    line.endMs = points.back().timeMs;
    points.pop_back();
  }
  line.points = std::move(points);
}

std::uint32_t HeldStart(std::int64_t ms) {
  return static_cast<std::uint32_t>(std::min(ms, CLyricsTimingIndex::kLatestStartMs));
}

// The start times of one line, as ReadLine finds them, into `entries`. Most lines start with
// their tags, so the scan stops at the first character of text; only a line with none in front
// that holds a word tag or a bracket further on is read whole.
void CollectStartTimes(std::string_view bytes, std::size_t line, TextEncodingKind encoding,
                       std::vector<Entry>& entries) {
  const std::size_t before = entries.size();
  bool wordTag = false;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (IsBlank(bytes[i])) {
      ++i;
      continue;
    }
    const auto tag = MatchTimeTagAt(bytes, i);
    if (tag) {
      if (tag->format.kind == TimeTagKind::Line) {
        entries.push_back({HeldStart(tag->ms), static_cast<std::uint32_t>(line)});
      } else {
        wordTag = true;
      }
      i = tag->end;
      continue;
    }
    if (bytes[i] != '[') break;
    const std::size_t close = GroupEnd(bytes, i, encoding);
    if (close == std::string_view::npos) break;
    i = close + 1;
  }
  if (entries.size() > before) return;
  const std::string_view rest = bytes.substr(i);
  if (!wordTag && rest.find('[') == std::string_view::npos &&
      rest.find('<') == std::string_view::npos) {
    return;
  }
  for (const std::int64_t start : CLyricsTimingIndex::ReadLine(bytes, encoding).startTimesMs) {
    entries.push_back({HeldStart(start), static_cast<std::uint32_t>(line)});
  }
}

}  // namespace

CLyricsTimingIndex::Line CLyricsTimingIndex::ReadLine(std::string_view source,
                                                      TextEncodingKind encoding,
                                                      std::size_t mostCharacters) {
  Line line;
  std::vector<TimedPoint> found;
  bool textStarted = false;
  std::size_t i = 0;
  while (i < source.size() && line.displayCharacters < mostCharacters) {
    if (const auto tag = MatchTimeTagAt(source, i)) {
      // Enhanced LRC writes the start of the first word again behind the line tag; a .kok
      // line leaves it to the line tag. Either way the line is sung from its start time.
      const bool startAgain = !textStarted && tag->format.kind == TimeTagKind::Word &&
                              std::find(line.startTimesMs.begin(), line.startTimesMs.end(),
                                        tag->ms) != line.startTimesMs.end();
      if (startAgain) {
        i = tag->end;
        continue;
      }
      if (textStarted || tag->format.kind == TimeTagKind::Word) {
        found.push_back({line.displayText.size(), line.displayCharacters, tag->ms});
      } else {
        line.startTimesMs.push_back(tag->ms);
      }
      i = tag->end;
      continue;
    }
    if (source[i] == '[') {
      const std::size_t close = GroupEnd(source, i, encoding);
      if (close != std::string_view::npos) {
        i = close + 1;
        continue;
      }
    }
    const std::size_t length = CharLength(source, i, encoding);
    textStarted = textStarted || !IsBlank(source[i]);
    line.displayText.append(source, i, length);
    ++line.displayCharacters;
    i += length;
  }
  FinishPoints(line, found);
  return line;
}

CLyricsTimingIndex::CLyricsTimingIndex(std::string_view text, TextEncodingKind encoding)
    : m_encoding(encoding), m_nLineCount(0) {
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = LineEndAt(text, begin);
    CollectStartTimes(text.substr(begin, end - begin), m_nLineCount++, encoding, m_entries);
    if (end >= text.size()) break;
    begin = NextLineStart(text, end);
  }
  std::sort(m_entries.begin(), m_entries.end(), EarlierEntry);
  m_entries.shrink_to_fit();
}

void CLyricsTimingIndex::ReplaceLines(std::size_t first, std::size_t removed,
                                      const std::vector<std::string_view>& added) {
  const std::size_t end = first + removed;
  const auto shift = static_cast<std::uint32_t>(added.size() - removed);
  if (removed > 0 || added.size() != removed) {
    // One pass drops the entries of the lines that went and renumbers the lines behind them;
    // the order of the rest stays, since all of those move by the same amount.
    auto kept = m_entries.begin();
    for (const Entry& entry : m_entries) {
      if (entry.line >= first && entry.line < end) continue;
      *kept = entry;
      if (entry.line >= end) kept->line += shift;
      ++kept;
    }
    m_entries.erase(kept, m_entries.end());
  }
  m_nLineCount = m_nLineCount - removed + added.size();
  std::vector<Entry> fresh;
  for (std::size_t i = 0; i < added.size(); ++i) {
    CollectStartTimes(added[i], first + i, m_encoding, fresh);
  }
  std::sort(fresh.begin(), fresh.end(), EarlierEntry);
  // Growing by an eighth at a time keeps the spare room small beside the text.
  if (m_entries.size() + fresh.size() > m_entries.capacity()) {
    m_entries.reserve(m_entries.size() + fresh.size() + m_entries.size() / 8 + 16);
  }
  constexpr std::size_t kFewEnoughToInsert = 16;
  if (fresh.size() <= kFewEnoughToInsert) {
    for (const Entry& entry : fresh) {
      m_entries.insert(std::upper_bound(m_entries.begin(), m_entries.end(), entry, EarlierEntry),
                       entry);
    }
    return;
  }
  const auto middle = static_cast<std::ptrdiff_t>(m_entries.size());
  m_entries.insert(m_entries.end(), fresh.begin(), fresh.end());
  std::inplace_merge(m_entries.begin(), m_entries.begin() + middle, m_entries.end(), EarlierEntry);
}

std::size_t CLyricsTimingIndex::EntriesUpTo(std::int64_t positionMs) const {
  const auto after = std::upper_bound(
      m_entries.begin(), m_entries.end(), positionMs,
      [](std::int64_t position, const Entry& entry) { return position < entry.timeMs; });
  return static_cast<std::size_t>(after - m_entries.begin());
}

std::optional<std::size_t> CLyricsTimingIndex::NextLineAfter(std::size_t entriesUpTo) const {
  if (entriesUpTo >= m_entries.size()) {
    return std::nullopt;
  }
  return m_entries[EntriesUpTo(m_entries[entriesUpTo].timeMs) - 1].line;
}

std::optional<std::size_t> CLyricsTimingIndex::CurrentEntry(std::int64_t positionMs) const {
  const std::size_t upTo = EntriesUpTo(positionMs);
  if (upTo == 0) {
    return std::nullopt;
  }
  return upTo - 1;
}

std::optional<std::size_t> CLyricsTimingIndex::CurrentLine(std::int64_t positionMs) const {
  if (const auto entry = CurrentEntry(positionMs)) {
    return m_entries[*entry].line;
  }
  return std::nullopt;
}

std::optional<std::size_t> CLyricsTimingIndex::NextLine(std::int64_t positionMs) const {
  return NextLineAfter(EntriesUpTo(positionMs));
}

CLyricsTimingIndex::Moment CLyricsTimingIndex::At(std::int64_t positionMs) const {
  Moment moment;
  const std::size_t upTo = EntriesUpTo(positionMs);
  if (upTo > 0) {
    moment.currentEntry = upTo - 1;
    moment.currentLine = m_entries[upTo - 1].line;
  }
  moment.nextLine = NextLineAfter(upTo);
  return moment;
}

std::optional<CLyricsTimingIndex::Fill> CLyricsTimingIndex::FillOf(const Line& line,
                                                                   std::size_t entry,
                                                                   std::int64_t positionMs) const {
  if (line.points.empty() || entry >= m_entries.size()) {
    return std::nullopt;
  }
  const std::int64_t shiftMs = std::int64_t{m_entries[entry].timeMs} - line.anchorMs;
  const std::vector<TimedPoint>& points = line.points;
  const auto reached = std::upper_bound(
      points.begin(), points.end(), positionMs - shiftMs,
      [](std::int64_t time, const TimedPoint& point) { return time < point.timeMs; });
  if (reached == points.begin()) {
    // The line is current, but its first word tag is still ahead.
    const std::size_t end = points.size() > 1 ? points[1].offset : line.displayText.size();
    return Fill{0, end, 0.0, 0.0};
  }
  const TimedPoint& piece = *(reached - 1);
  const std::int64_t startMs = piece.timeMs + shiftMs;
  std::int64_t endMs = 0;
  std::size_t endOffset = line.displayText.size();
  std::size_t endCharacters = line.displayCharacters;
  if (reached != points.end()) {
    endMs = reached->timeMs + shiftMs;
    endOffset = reached->offset;
    endCharacters = reached->characters;
  } else if (line.endMs) {
    endMs = *line.endMs + shiftMs;
  } else {
    endMs = startMs + kLastSegmentMaxMs;
    if (entry + 1 < m_entries.size()) {
      endMs = std::min(endMs, std::int64_t{m_entries[entry + 1].timeMs});
    }
  }
  double fraction = 1.0;
  if (endMs > startMs && positionMs < endMs) {
    fraction = static_cast<double>(positionMs - startMs) / static_cast<double>(endMs - startMs);
  }
  const double sungCharacters = static_cast<double>(piece.characters) +
                                fraction * static_cast<double>(endCharacters - piece.characters);
  return Fill{piece.offset, endOffset, fraction,
              sungCharacters / static_cast<double>(line.displayCharacters)};
}
