#include "core/time_tag_scanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/mbcs.h"

namespace {

constexpr std::uint64_t kFirstFieldCap = 1'000'000'000'000;

struct Field {
  std::uint64_t value = 0;
  std::size_t digits = 0;
};

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

std::uint64_t DigitValue(char byte) { return static_cast<std::uint64_t>(byte - '0'); }

// Reads the digits at `pos`, at most `maxDigits` of them (0: any number). False when there is
// no digit.
bool ReadField(std::string_view text, std::size_t& pos, std::size_t maxDigits, Field& field) {
  field = Field{};
  while (pos < text.size() && IsDigit(text[pos]) && (maxDigits == 0 || field.digits < maxDigits)) {
    const std::uint64_t digit = DigitValue(text[pos]);
    field.value =
        field.value > (kFirstFieldCap - digit) / 10 ? kFirstFieldCap : field.value * 10 + digit;
    ++field.digits;
    ++pos;
  }
  return field.digits > 0;
}

bool Take(std::string_view text, std::size_t& pos, char byte) {
  if (pos < text.size() && text[pos] == byte) {
    ++pos;
    return true;
  }
  return false;
}

// "[mm:ss.xx]", the tag that F1 writes and most files hold, read at a glance.
[[gnu::always_inline]] inline bool MatchPlainTag(std::string_view text, std::size_t index,
                                                 char close, TimeTagMatch& tag) {
  if (text.size() - index < 10) {
    return false;
  }
  const char* const p = text.data() + index;
  if (!(IsDigit(p[1]) && IsDigit(p[2]) && p[3] == ':' && IsDigit(p[4]) && IsDigit(p[5]) &&
        p[6] == '.' && IsDigit(p[7]) && IsDigit(p[8]) && p[9] == close)) {
    return false;
  }
  const std::uint64_t minutes = DigitValue(p[1]) * 10 + DigitValue(p[2]);
  const std::uint64_t seconds = DigitValue(p[4]) * 10 + DigitValue(p[5]);
  const std::uint64_t hundredths = DigitValue(p[7]) * 10 + DigitValue(p[8]);
  tag.end = index + 10;
  tag.ms = static_cast<std::int64_t>((minutes * 60 + seconds) * 1000 + hundredths * 10);
  return true;
}

// The body of MatchTimeTagAt, inlined into the scanner's loop, which calls it for every bracket.
[[gnu::always_inline]] inline bool MatchAt(std::string_view text, std::size_t index,
                                           TimeTagMatch& tag) {
  if (index >= text.size() || (text[index] != '[' && text[index] != '<')) {
    return false;
  }
  tag = TimeTagMatch{};
  tag.begin = index;
  tag.format.kind = text[index] == '[' ? TimeTagKind::Line : TimeTagKind::Word;
  const char close = tag.format.kind == TimeTagKind::Line ? ']' : '>';
  if (MatchPlainTag(text, index, close, tag)) {
    return true;
  }

  std::size_t pos = index + 1;
  Field first, second, third, fraction;
  if (!ReadField(text, pos, 0, first) || !Take(text, pos, ':') ||
      !ReadField(text, pos, 2, second)) {
    return false;
  }
  const bool hasHours = Take(text, pos, ':');
  if (hasHours && !ReadField(text, pos, 2, third)) {
    return false;
  }
  if (Take(text, pos, '.') && !ReadField(text, pos, 3, fraction)) {
    return false;
  }
  if (!Take(text, pos, close)) {
    return false;
  }
  tag.end = pos;

  std::uint64_t seconds = 0;
  if (hasHours) {
    tag.format.hasHours = true;
    tag.format.hourDigits = first.digits;
    tag.format.minuteDigits = second.digits;
    tag.format.secondDigits = third.digits;
    seconds = (first.value * 60 + second.value) * 60 + third.value;
  } else {
    tag.format.minuteDigits = first.digits;
    tag.format.secondDigits = second.digits;
    seconds = first.value * 60 + second.value;
  }
  static constexpr std::uint64_t kUnit[] = {1000, 100, 10, 1};
  tag.format.fractionDigits = fraction.digits;
  tag.ms = static_cast<std::int64_t>(seconds * 1000 + fraction.value * kUnit[fraction.digits]);
  return true;
}

}  // namespace

std::optional<TimeTagMatch> MatchTimeTagAt(std::string_view text, std::size_t index) {
  TimeTagMatch tag;
  if (!MatchAt(text, index, tag)) {
    return std::nullopt;
  }
  return tag;
}

TimeTagScanner::TimeTagScanner(std::string_view text, TextEncodingKind encoding, std::size_t from)
    : m_text(text), m_encoding(encoding), m_pos(std::min(from, text.size())) {
  m_nextSquare = FindByte('[');
  m_nextAngle = FindByte('<');
}

std::size_t TimeTagScanner::FindByte(char byte) const {
  if (m_pos >= m_text.size()) {
    return mbcs::npos;
  }
  const void* found = std::memchr(m_text.data() + m_pos, byte, m_text.size() - m_pos);
  return found == nullptr
             ? mbcs::npos
             : static_cast<std::size_t>(static_cast<const char*>(found) - m_text.data());
}

// A byte outside the lead range ends a character, whether it is one on its own or the second
// byte of a pair, so the bytes after it pair up through the run of lead bytes that follows. The
// run is counted back no further than m_pos, which starts a character itself; the runs counted
// never overlap, so the scan stays linear.
bool TimeTagScanner::StartsCharacter(std::size_t index) const {
  if (m_encoding == TextEncodingKind::Utf8) {
    return true;
  }
  std::size_t runStart = index;
  while (runStart > m_pos && mbcs::IsLeadByte(static_cast<unsigned char>(m_text[runStart - 1]))) {
    --runStart;
  }
  return (index - runStart) % 2 == 0;
}

const TimeTagMatch* TimeTagScanner::Next() {
  for (;;) {
    if (m_nextSquare < m_pos) {
      m_nextSquare = FindByte('[');
    }
    if (m_nextAngle < m_pos) {
      m_nextAngle = FindByte('<');
    }
    const std::size_t candidate = std::min(m_nextSquare, m_nextAngle);
    if (candidate == mbcs::npos) {
      m_pos = m_text.size();
      return nullptr;
    }
    const bool starts = StartsCharacter(candidate);
    // Either way a character starts right after the candidate: the bracket is one, or it was
    // the second byte of one.
    m_pos = candidate + 1;
    if (!starts) {
      continue;
    }
    if (MatchAt(m_text, candidate, m_tag)) {
      m_pos = m_tag.end;
      return &m_tag;
    }
  }
}

std::vector<TimeTagMatch> FindTimeTags(std::string_view text, TextEncodingKind encoding) {
  std::vector<TimeTagMatch> tags;
  TimeTagScanner scanner(text, encoding);
  while (const TimeTagMatch* tag = scanner.Next()) {
    tags.push_back(*tag);
  }
  return tags;
}
