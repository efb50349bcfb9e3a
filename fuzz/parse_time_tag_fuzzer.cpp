// ParseTimeTag on any bytes: the value agrees with a plain right-to-left reading of the fields,
// does not depend on extra brackets around the group, is the same on every call and through
// the view, and every tag or clock text the formatters write reads back as its time.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/time_tag.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/gbk_walk.h"

namespace {

__extension__ typedef __int128 Wide;

constexpr std::uint32_t kHourMs = 3'600'000;

// Fields beyond this many would take the reference past 128 bits; such inputs skip it.
constexpr std::size_t kMaxReferenceFields = 10;

bool IsSpace(char byte) {
  return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' ||
         byte == '\r';
}

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

// White space, one sign, digits, as strtoll reads them and with its clamp to 64 bits.
Wide ReadField(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i++] == '-';
  }
  const Wide cap = Wide{1} << 63;
  Wide magnitude = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > cap) {
      magnitude = cap;
    }
  }
  if (negative) {
    return -magnitude;
  }
  return magnitude == cap ? cap - 1 : magnitude;
}

// The first three digits after the dot, by their place; the sign applies to the fraction.
Wide ReadFraction(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i++] == '-';
  }
  Wide value = 0;
  int scale = 1000;
  for (; i < text.size() && IsDigit(text[i]) && scale > 1; ++i) {
    scale /= 10;
    value += (text[i] - '0') * scale;
  }
  return negative ? -value : value;
}

// Taken from the right, as the format is defined: the last field counts seconds and each field
// before it 60 times more than the next. False when the text has too many fields for 128 bits.
bool ReferenceValue(std::string_view text, std::int32_t& value) {
  while (!text.empty() && text.front() == '[') {
    text.remove_prefix(1);
  }
  std::vector<std::size_t> colons;
  std::size_t lastDot = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); i += gbk_walk::CharLength(text, i)) {
    if (text[i] == ':') {
      colons.push_back(i);
    } else if (text[i] == '.') {
      lastDot = i;
    }
  }
  if (colons.size() + 1 > kMaxReferenceFields) {
    return false;
  }
  Wide seconds = 0;
  Wide weight = 1;
  std::size_t end = text.size();
  for (std::size_t k = colons.size(); k > 0; --k) {
    seconds += ReadField(text.substr(colons[k - 1] + 1, end - colons[k - 1] - 1)) * weight;
    weight *= 60;
    end = colons[k - 1];
  }
  seconds += ReadField(text.substr(0, end)) * weight;
  const Wide fraction =
      lastDot == std::string_view::npos ? 0 : ReadFraction(text.substr(lastDot + 1));
  const Wide ms = seconds * 1000 + fraction;
  constexpr Wide kMax = std::numeric_limits<std::int32_t>::max();
  constexpr Wide kMin = std::numeric_limits<std::int32_t>::min();
  value = static_cast<std::int32_t>(ms > kMax ? kMax : (ms < kMin ? kMin : ms));
  return true;
}

void CheckFormattedTimes(std::uint32_t ms) {
  const std::string tag = FormatTimeTag(ms);
  FuzzRequire(tag.size() == 10 && tag.front() == '[' && tag.back() == ']',
              "FormatTimeTag writes ten bytes in brackets");
  const auto withinHour = static_cast<std::int32_t>(ms % kHourMs / 10 * 10);
  FuzzRequire(ParseTimeTag(tag) == withinHour,
              "a formatted tag reads back as its time truncated to hundredths within the hour");
  FuzzRequire(ParseTimeTag(FormatClock(ms)) == withinHour,
              "a clock text reads back as its time truncated to hundredths within the hour");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The view reads the fuzzer's own buffer, which has no terminating zero, so a read past the
  // end is caught by the address checker.
  const std::string_view view(reinterpret_cast<const char*>(data), size);
  const std::string text(view);

  const std::int32_t value = ParseTimeTag(text);
  FuzzRequire(ParseTimeTag(text) == value, "ParseTimeTag gives the same value twice");
  FuzzRequire(ParseTimeTagView(view) == value, "ParseTimeTagView agrees with ParseTimeTag");

  std::int32_t expected = 0;
  if (ReferenceValue(view, expected)) {
    FuzzRequire(value == expected, "ParseTimeTag agrees with the right-to-left reading");
  }

  FuzzRequire(ParseTimeTag("[" + text) == value, "another leading [ changes nothing");
  FuzzRequire(ParseTimeTag(text + "]") == value, "another trailing ] changes nothing");

  std::uint32_t ms = 0;
  std::memcpy(&ms, data, size < sizeof ms ? size : sizeof ms);
  CheckFormattedTimes(ms);
  return 0;
}
