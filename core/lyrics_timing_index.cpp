#include "core/lyrics_timing_index.h"

#include <algorithm>

#include "core/mbcs.h"

namespace {

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// A byte that does not start a valid character counts as one, so that a broken sequence never
// joins the bracket or the line break behind it.
std::size_t GbkCharLength(std::string_view text, std::size_t index) {
  const auto at = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (!InRange(at(index), 0x81, 0xFE) || index + 1 >= text.size()) {
    return 1;
  }
  const unsigned char second = at(index + 1);
  if (InRange(second, 0x40, 0xFE) && second != 0x7F) {
    return 2;
  }
  if (InRange(second, 0x30, 0x39) && index + 3 < text.size() &&
      InRange(at(index + 2), 0x81, 0xFE) && InRange(at(index + 3), 0x30, 0x39)) {
    return 4;
  }
  return 1;
}

std::size_t CharLength(std::string_view text, std::size_t index, TextEncodingKind encoding) {
  return encoding == TextEncodingKind::Gbk ? GbkCharLength(text, index)
                                           : mbcs::CharLength(text, index, TextEncodingKind::Utf8);
}

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

// Reads a run of digits at `index`, at most `maxDigits` of them.
std::optional<std::int64_t> ReadNumber(std::string_view text, std::size_t& index,
                                       std::size_t minDigits, std::size_t maxDigits) {
  std::int64_t value = 0;
  std::size_t digits = 0;
  while (index < text.size() && IsDigit(text[index])) {
    if (++digits > maxDigits) {
      return std::nullopt;
    }
    value = value * 10 + (text[index] - '0');
    ++index;
  }
  if (digits < minDigits) {
    return std::nullopt;
  }
  return value;
}

// The time of "M:SS", "M:SS.F" or "H:MM:SS.F", the text between the brackets of a tag. The
// leading field is capped at six digits, far beyond any song, so the sum cannot overflow.
std::optional<std::int64_t> ParseClock(std::string_view text) {
  std::size_t index = 0;
  const auto first = ReadNumber(text, index, 1, 6);
  if (!first || index >= text.size() || text[index] != ':') {
    return std::nullopt;
  }
  ++index;
  const auto second = ReadNumber(text, index, 2, 2);
  if (!second || *second > 59) {
    return std::nullopt;
  }
  std::int64_t seconds = *first * 60 + *second;
  bool hours = false;
  if (index < text.size() && text[index] == ':') {
    ++index;
    const auto third = ReadNumber(text, index, 2, 2);
    if (!third || *third > 59) {
      return std::nullopt;
    }
    seconds = seconds * 60 + *third;
    hours = true;
  }
  std::int64_t fraction = 0;
  if (index < text.size() && text[index] == '.') {
    ++index;
    const std::size_t start = index;
    const auto digits = ReadNumber(text, index, 1, 3);
    if (!digits) {
      return std::nullopt;
    }
    fraction = *digits;
    for (std::size_t count = index - start; count < 3; ++count) {
      fraction *= 10;
    }
  } else if (hours) {
    return std::nullopt;
  }
  if (index != text.size()) {
    return std::nullopt;
  }
  return seconds * 1000 + fraction;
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

// The end of the word tag that opens at `open`: the index of its ">", or npos when the "<" is
// text. A tag holds ASCII digits, ":" and "." only, so no character needs stepping over.
std::size_t WordTagEnd(std::string_view line, std::size_t open) {
  std::size_t i = open + 1;
  while (i < line.size() && (IsDigit(line[i]) || line[i] == ':' || line[i] == '.')) {
    ++i;
  }
  if (i >= line.size() || line[i] != '>' ||
      !ParseClock(line.substr(open + 1, i - open - 1)).has_value()) {
    return std::string_view::npos;
  }
  return i;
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

CLyricsTimingIndex::Line ReadLine(std::string_view text, std::size_t begin, std::size_t end,
                                  TextEncodingKind encoding) {
  CLyricsTimingIndex::Line line;
  line.sourceBegin = begin;
  line.sourceLength = end - begin;
  const std::string_view source = text.substr(begin, end - begin);
  std::vector<CLyricsTimingIndex::TimedPoint> found;
  bool textStarted = false;
  std::size_t i = 0;
  while (i < source.size()) {
    if (source[i] == '[') {
      const std::size_t close = GroupEnd(source, i, encoding);
      if (close != std::string_view::npos) {
        if (const auto ms = ParseClock(source.substr(i + 1, close - i - 1))) {
          if (textStarted) {
            found.push_back({line.displayText.size(), line.displayCharacters, *ms});
          } else {
            line.startTimesMs.push_back(*ms);
          }
        }
        i = close + 1;
        continue;
      }
    } else if (source[i] == '<') {
      const std::size_t close = WordTagEnd(source, i);
      if (close != std::string_view::npos) {
        found.push_back({line.displayText.size(), line.displayCharacters,
                         *ParseClock(source.substr(i + 1, close - i - 1))});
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

}  // namespace

CLyricsTimingIndex::CLyricsTimingIndex(std::string_view text, TextEncodingKind encoding) {
  // CR and LF never occur inside a character of either encoding. (find_first_of would call
  // memchr once per byte.)
  std::size_t begin = 0;
  for (std::size_t end = 0; end <= text.size(); ++end) {
    if (end < text.size() && text[end] != '\r' && text[end] != '\n') {
      continue;
    }
    m_lines.push_back(ReadLine(text, begin, end, encoding));
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') {
      ++end;
    }
    begin = end + 1;
  }
  for (std::size_t line = 0; line < m_lines.size(); ++line) {
    for (const std::int64_t start : m_lines[line].startTimesMs) {
      m_entries.push_back({start, line});
    }
  }
  std::stable_sort(m_entries.begin(), m_entries.end(),
                   [](const Entry& a, const Entry& b) { return a.timeMs < b.timeMs; });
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

std::optional<CLyricsTimingIndex::Fill> CLyricsTimingIndex::CurrentFill(
    std::int64_t positionMs) const {
  if (const auto entry = CurrentEntry(positionMs)) {
    return FillOf(*entry, positionMs);
  }
  return std::nullopt;
}

CLyricsTimingIndex::Moment CLyricsTimingIndex::At(std::int64_t positionMs) const {
  Moment moment;
  const std::size_t upTo = EntriesUpTo(positionMs);
  if (upTo > 0) {
    moment.currentEntry = upTo - 1;
    moment.currentLine = m_entries[upTo - 1].line;
    moment.fill = FillOf(upTo - 1, positionMs);
  }
  moment.nextLine = NextLineAfter(upTo);
  return moment;
}

std::optional<CLyricsTimingIndex::Fill> CLyricsTimingIndex::FillOf(std::size_t entry,
                                                                   std::int64_t positionMs) const {
  const Line& line = m_lines[m_entries[entry].line];
  if (line.points.empty()) {
    return std::nullopt;
  }
  const std::int64_t shiftMs = m_entries[entry].timeMs - line.anchorMs;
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
      endMs = std::min(endMs, m_entries[entry + 1].timeMs);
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
