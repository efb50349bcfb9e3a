#include "core/press_time.h"

#include <cmath>

std::optional<std::int64_t> PressAgeMs(std::uint64_t eventMs, std::int64_t nowMs) {
  // An event made up by the program itself (a test's, a synthesised one) may carry no time.
  if (eventMs == 0) return std::nullopt;
  const auto age = static_cast<std::int32_t>(static_cast<std::uint32_t>(nowMs) -
                                             static_cast<std::uint32_t>(eventMs));
  if (age > kMaxPressAgeMs || age < -kPressClockSkewMs) return std::nullopt;
  return age < 0 ? 0 : age;
}

std::uint32_t PositionBefore(std::uint32_t positionMs, std::int64_t ageMs, double rate) {
  const auto played = static_cast<std::int64_t>(std::llround(static_cast<double>(ageMs) * rate));
  return played >= positionMs ? 0 : static_cast<std::uint32_t>(positionMs - played);
}
