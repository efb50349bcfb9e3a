/*
 * Turns millisecond times into tag text along two separate paths, and whether a format is passed
 * picks the path. Without one, SplitClock cuts the time into parts that go straight into fixed
 * character positions. With one, the fields pass one by one through a TagWriter, which pads them
 * to the format's widths. WidenFractionToHold writes nothing: it adjusts a format before use.
 */
#include "core/time_tag.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

struct ClockParts {
  std::uint32_t minutes, seconds, hundredths;
};

// Cuts, never rounds: 3,725,678 ms gives minutes 2, seconds 5 and hundredths 67. Each part stays
// below 100, which lets the callers write it as two digits.
ClockParts SplitClock(std::uint32_t ms) {
  const std::uint32_t totalSeconds = ms / 1000;
  return {(totalSeconds % 3600) / 60, totalSeconds % 60, (ms % 1000) / 10};
}

// Gathers a tag in a buffer on the stack and hands it to the string in one append: shifting a
// long text writes millions of tags.
class TagWriter {
 public:
  explicit TagWriter(std::string& out) : m_out(out) {}
  // The tag reaches `out` here at the latest, so the string must outlive the writer.
  ~TagWriter() { Flush(); }

  void Put(char byte) { m_buffer[m_size++] = byte; }

  // `value` in decimal, padded with zeros in front to at least `width` digits.
  void PutNumber(std::uint64_t value, std::size_t width) {
    // Twenty digits hold the largest 64-bit value. They are collected lowest first and copied out
    // backwards.
    char digits[20];
    std::size_t count = 0;
    // Runs at least once, so that zero still gives one digit.
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    const std::size_t padding = width > count ? width - count : 0;
    if (padding > kMostPadding) {
      // What was gathered so far must go out first, or the zeros would land in front of it.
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
  // The cap also keeps the index into kUnit in range.
  const std::size_t fractionDigits = std::min(format.fractionDigits, kMostFractionDigits);
  if (fractionDigits > 0) {
    static constexpr std::uint64_t kUnit[] = {1000, 100, 10, 1};
    writer.Put('.');
    // With two digits, 678 ms becomes 67 and 5 ms becomes 00.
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
  // Picks the fewest digits that lose nothing: 500 ms needs 1, 250 ms needs 2 and 125 ms needs 3.
  const std::size_t needed = fraction == 0         ? 0
                             : fraction % 100 == 0 ? 1
                             : fraction % 10 == 0  ? 2
                                                   : 3;
  format.fractionDigits = std::max(format.fractionDigits, needed);
  return format;
}

void AppendTimeTag(std::string& out, std::uint32_t ms) {
  const ClockParts parts = SplitClock(ms);
  // There is no terminating zero, so sizeof is exactly the tag's length.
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
  // Only the minutes vary in width: 65,430 ms reads 1:05.43.
  std::string clock = std::to_string(parts.minutes);
  clock += ':';
  clock += static_cast<char>('0' + parts.seconds / 10);
  clock += static_cast<char>('0' + parts.seconds % 10);
  clock += '.';
  clock += static_cast<char>('0' + parts.hundredths / 10);
  clock += static_cast<char>('0' + parts.hundredths % 10);
  return clock;
}
