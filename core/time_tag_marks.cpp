#include "core/time_tag_marks.h"

#include <algorithm>

#include "core/mbcs.h"
#include "core/text_lines.h"
#include "core/time_tag_scanner.h"

namespace {

using Mark = CTimeTagMarks::Mark;

// Marks at the same time keep the order of the text.
bool EarlierMark(const Mark& a, const Mark& b) {
  if (a.timeMs != b.timeMs) return a.timeMs < b.timeMs;
  return a.line != b.line ? a.line < b.line : a.offset < b.offset;
}

bool IsBlank(char byte) { return byte == ' ' || byte == '\t'; }

// The end of the bracket group that opens at `open`, or npos when the "[" is text (another "["
// comes first, or no "]" follows), as the preview reads a line.
std::size_t GroupEnd(std::string_view line, std::size_t open, TextEncodingKind encoding) {
  for (std::size_t i = open + 1; i < line.size(); i += mbcs::CharLength(line, i, encoding)) {
    if (line[i] == ']') return i;
    if (line[i] == '[') return std::string_view::npos;
  }
  return std::string_view::npos;
}

std::uint32_t Held(std::int64_t ms) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(ms, 0, CTimeTagMarks::kLatestMs));
}

void AppendLine(std::string_view bytes, std::size_t line, TextEncodingKind encoding,
                std::vector<Mark>& marks) {
  const auto lineNumber = static_cast<std::uint32_t>(line);
  bool textStarted = false;
  std::size_t i = 0;
  // Most lines hold their tags at the front; past them only a "[" or "<" can start another.
  while (i < bytes.size()) {
    if (bytes[i] == '[' || bytes[i] == '<') {
      if (const auto tag = MatchTimeTagAt(bytes, i)) {
        marks.push_back({Held(tag->ms), lineNumber, static_cast<std::uint32_t>(i),
                         !textStarted && tag->format.kind == TimeTagKind::Line});
        i = tag->end;
        continue;
      }
      if (bytes[i] == '[' && !textStarted) {
        const std::size_t close = GroupEnd(bytes, i, encoding);
        if (close != std::string_view::npos) {
          i = close + 1;
          continue;
        }
      }
    }
    textStarted = textStarted || !IsBlank(bytes[i]);
    i += mbcs::CharLength(bytes, i, encoding);
  }
}

}  // namespace

CTimeTagMarks::CTimeTagMarks(std::string_view text, TextEncodingKind encoding)
    : m_encoding(encoding), m_nLineCount(0) {
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = LineEndAt(text, begin);
    AppendLine(text.substr(begin, end - begin), m_nLineCount++, encoding, m_marks);
    if (end >= text.size()) break;
    begin = NextLineStart(text, end);
  }
  std::sort(m_marks.begin(), m_marks.end(), EarlierMark);
  m_marks.shrink_to_fit();
}

std::vector<Mark> CTimeTagMarks::ReadLine(std::string_view bytes, std::size_t line,
                                          TextEncodingKind encoding) {
  std::vector<Mark> marks;
  AppendLine(bytes, line, encoding, marks);
  std::sort(marks.begin(), marks.end(), EarlierMark);
  return marks;
}

void CTimeTagMarks::ReplaceLines(std::size_t first, std::size_t removed,
                                 const std::vector<std::string_view>& added) {
  const std::size_t end = first + removed;
  const auto shift = static_cast<std::uint32_t>(added.size() - removed);
  // One pass drops the marks of the lines that went and renumbers the lines behind them; the
  // order of the rest stays, since all of those move by the same amount.
  auto kept = m_marks.begin();
  for (const Mark& mark : m_marks) {
    if (mark.line >= first && mark.line < end) continue;
    *kept = mark;
    if (mark.line >= end) kept->line += shift;
    ++kept;
  }
  m_marks.erase(kept, m_marks.end());
  m_nLineCount = m_nLineCount - removed + added.size();
  std::vector<Mark> fresh;
  for (std::size_t i = 0; i < added.size(); ++i) {
    AppendLine(added[i], first + i, m_encoding, fresh);
  }
  std::sort(fresh.begin(), fresh.end(), EarlierMark);
  // An edit of a line or two brings a few marks: each goes to its place, which moves the marks
  // behind it once, where a merge would copy all of them into a buffer and back.
  constexpr std::size_t kFewEnoughToInsert = 16;
  if (fresh.size() <= kFewEnoughToInsert) {
    for (const Mark& mark : fresh) {
      m_marks.insert(std::upper_bound(m_marks.begin(), m_marks.end(), mark, EarlierMark), mark);
    }
    return;
  }
  const auto middle = static_cast<std::ptrdiff_t>(m_marks.size());
  m_marks.insert(m_marks.end(), fresh.begin(), fresh.end());
  std::inplace_merge(m_marks.begin(), m_marks.begin() + middle, m_marks.end(), EarlierMark);
}

std::span<const Mark> CTimeTagMarks::Between(std::int64_t fromMs, std::int64_t toMs) const {
  const auto byTime = [](const Mark& mark, std::int64_t ms) { return mark.timeMs < ms; };
  const auto begin = std::lower_bound(m_marks.begin(), m_marks.end(), fromMs, byTime);
  const auto end = std::lower_bound(begin, m_marks.end(), std::max(fromMs, toMs), byTime);
  return {begin, end};
}
