#include "core/time_tag.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

#include "core/mbcs.h"

namespace {

__extension__ typedef __int128 Wide;

// Once the seconds run past this, no later field can bring them back: a field is at most
// 2^63 in size and each field multiplies what came before by 60, so the sign is settled and
// the result saturates. Below it every step is exact in 128 bits.
constexpr Wide kSettledSeconds = Wide{1} << 62;

struct ClockParts {
  std::uint32_t minutes, seconds, hundredths;
};

ClockParts SplitClock(std::uint32_t ms) {
  const std::uint32_t totalSeconds = ms / 1000;
  return {(totalSeconds % 3600) / 60, totalSeconds % 60, (ms % 1000) / 10};
}

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

bool IsSpace(char byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' ||
         byte == '\r';
}

// White space, then one sign, as atoi takes them. True for a minus.
bool ReadSign(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && IsSpace(text[pos])) {
    ++pos;
  }
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    return text[pos++] == '-';
  }
  return false;
}

// An integer as atoi reads it, held to the 64-bit range; `pos` ends after the digits.
std::int64_t ReadInteger(std::string_view text, std::size_t& pos) {
  const bool negative = ReadSign(text, pos);
  constexpr std::uint64_t kCap = std::uint64_t{1} << 63;
  std::uint64_t magnitude = 0;
  for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
    const auto digit = static_cast<std::uint64_t>(text[pos] - '0');
    magnitude = (magnitude > (kCap - digit) / 10) ? kCap : magnitude * 10 + digit;
  }
  if (negative) {
    return magnitude == kCap ? std::numeric_limits<std::int64_t>::min()
                             : -static_cast<std::int64_t>(magnitude);
  }
  return magnitude == kCap ? std::numeric_limits<std::int64_t>::max()
                           : static_cast<std::int64_t>(magnitude);
}

// The digits after the dot count by their place: one digit is tenths, three are milliseconds.
// Other tools write one or three digits; a fourth digit is below a millisecond and is dropped.
std::int32_t ReadFraction(std::string_view text, std::size_t pos) {
  const bool negative = ReadSign(text, pos);
  std::int32_t value = 0;
  int digits = 0;
  for (; pos < text.size() && IsDigit(text[pos]) && digits < 3; ++pos, ++digits) {
    value = value * 10 + (text[pos] - '0');
  }
  static constexpr std::int32_t kScale[] = {0, 100, 10, 1};
  value *= kScale[digits];
  return negative ? -value : value;
}

// Gathers a tag in a buffer on the stack and hands it to the string in one append: shifting a
// long text writes millions of tags.
class TagWriter {
 public:
  explicit TagWriter(std::string& out) : m_out(out) {}
  ~TagWriter() { Flush(); }

  void Put(char byte) { m_buffer[m_size++] = byte; }

  // `value` in decimal, padded with zeros in front to at least `width` digits.
  void PutNumber(std::uint64_t value, std::size_t width) {
    char digits[20];
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    const std::size_t padding = width > count ? width - count : 0;
    if (padding > kMostPadding) {
      Flush();
      m_out.append(padding, '0');
    } else {
      std::memset(m_buffer + m_size, '0', padding);
      m_size += padding;
    }
    while (count > 0) {
      m_buffer[m_size++] = digits[--count];
    }
  }

 private:
  void Flush() {
    m_out.append(m_buffer, m_size);
    m_size = 0;
  }

  // Four numbers with their padding and five separators always fit.
  static constexpr std::size_t kMostPadding = 32;
  std::string& m_out;
  char m_buffer[4 * (kMostPadding + 20) + 8];
  std::size_t m_size = 0;
};

constexpr std::size_t kMostFractionDigits = 3;

}  // namespace

void AppendTimeTag(std::string& out, std::int64_t ms, const TimeTagFormat& format) {
  const std::uint64_t time = ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
  const std::uint64_t totalSeconds = time / 1000;
  const bool word = format.kind == TimeTagKind::Word;
  TagWriter writer(out);
  writer.Put(word ? '<' : '[');
  if (format.hasHours) {
    writer.PutNumber(totalSeconds / 3600, format.hourDigits);
    writer.Put(':');
    writer.PutNumber(totalSeconds / 60 % 60, format.minuteDigits);
  } else {
    writer.PutNumber(totalSeconds / 60, format.minuteDigits);
  }
  writer.Put(':');
  writer.PutNumber(totalSeconds % 60, format.secondDigits);
  const std::size_t fractionDigits = std::min(format.fractionDigits, kMostFractionDigits);
  if (fractionDigits > 0) {
    static constexpr std::uint64_t kUnit[] = {1000, 100, 10, 1};
    writer.Put('.');
    writer.PutNumber(time % 1000 / kUnit[fractionDigits], fractionDigits);
  }
  writer.Put(word ? '>' : ']');
}

std::string FormatTimeTag(std::int64_t ms, const TimeTagFormat& format) {
  std::string tag;
  AppendTimeTag(tag, ms, format);
  return tag;
}

TimeTagFormat WidenFractionToHold(TimeTagFormat format, std::int64_t ms) {
  const std::int64_t fraction = ms < 0 ? 0 : ms % 1000;
  const std::size_t needed = fraction == 0         ? 0
                             : fraction % 100 == 0 ? 1
                             : fraction % 10 == 0  ? 2
                                                   : 3;
  format.fractionDigits = std::max(format.fractionDigits, needed);
  return format;
}

void AppendTimeTag(std::string& out, std::uint32_t ms) {
  const ClockParts parts = SplitClock(ms);
  const char tag[10] = {'[',
                        static_cast<char>('0' + parts.minutes / 10),
                        static_cast<char>('0' + parts.minutes % 10),
                        ':',
                        static_cast<char>('0' + parts.seconds / 10),
                        static_cast<char>('0' + parts.seconds % 10),
                        '.',
                        static_cast<char>('0' + parts.hundredths / 10),
                        static_cast<char>('0' + parts.hundredths % 10),
                        ']'};
  out.append(tag, sizeof tag);
}

std::string FormatTimeTag(std::uint32_t ms) {
  std::string tag;
  AppendTimeTag(tag, ms);
  return tag;
}

std::string FormatClock(std::uint32_t ms) {
  const ClockParts parts = SplitClock(ms);
  std::string clock = std::to_string(parts.minutes);
  clock += ':';
  clock += static_cast<char>('0' + parts.seconds / 10);
  clock += static_cast<char>('0' + parts.seconds % 10);
  clock += '.';
  clock += static_cast<char>('0' + parts.hundredths / 10);
  clock += static_cast<char>('0' + parts.hundredths % 10);
  return clock;
}

std::int32_t ParseTimeTag(const std::string& text) { return ParseTimeTagView(text); }

std::int32_t ParseTimeTagView(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == '[') {
    ++start;
  }
  // Trailing "]" are left in place: no number reads through one, so they cannot change the value.
  text.remove_prefix(start);

  // One walk from the left gives the same sum as taking the fields from the right: each ":"
  // moves everything before it up by a factor of 60.
  std::size_t pos = 0;
  Wide seconds = ReadInteger(text, pos);
  bool settled = seconds > kSettledSeconds || seconds < -kSettledSeconds;
  std::size_t lastDot = mbcs::npos;
  while (pos < text.size()) {
    if (text[pos] == ':') {
      ++pos;
      const std::int64_t field = ReadInteger(text, pos);
      if (!settled) {
        seconds = seconds * 60 + field;
        settled = seconds > kSettledSeconds || seconds < -kSettledSeconds;
      }
      continue;
    }
    if (text[pos] == '.') {
      lastDot = pos;
    }
    pos += mbcs::CharLength(text, pos);
  }

  const Wide fraction = lastDot == mbcs::npos ? 0 : ReadFraction(text, lastDot + 1);
  const Wide ms = seconds * 1000 + fraction;
  if (ms > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (ms < std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(ms);
}
