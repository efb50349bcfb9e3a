#pragma once

#include <cstddef>
#include <cstdint>

#include "core/time_tag_format.h"

// A time tag found in a text: bytes [begin, end), brackets included.
struct TimeTagMatch {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::int64_t ms = 0;
  TimeTagFormat format;

  friend bool operator==(const TimeTagMatch&, const TimeTagMatch&) = default;
};
