#pragma once

#include <cstddef>
#include <cstdint>

// "[mm:ss.xx]" marks where a line (or, in precise files, a character) starts; "<mm:ss.xx>" is
// an enhanced-LRC word tag inside a line.
enum class TimeTagKind : std::uint8_t { Line, Word };

// How a time tag is written. The widths are the fewest digits of each field, padded with zeros;
// a value that needs more digits gets them, so no time is ever cut off. The default is the tag
// that F1 writes.
struct TimeTagFormat {
  TimeTagKind kind = TimeTagKind::Line;
  bool hasHours = false;
  std::size_t hourDigits = 1;
  std::size_t minuteDigits = 2;
  std::size_t secondDigits = 2;
  // 0 to 3: none, tenths, hundredths or milliseconds.
  std::size_t fractionDigits = 2;

  friend bool operator==(const TimeTagFormat&, const TimeTagFormat&) = default;
};
