#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// Character boundaries of GBK and GB18030 text, found by walking from the start. The checks use
// this walk of their own instead of the helpers under test, so that a fault there cannot hide.
namespace gbk_walk {

inline bool IsLeadByte(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value >= 0x81 && value <= 0xFE;
}

inline bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

// A lead byte, a digit, a lead byte and a digit are one GB18030 character.
inline std::size_t CharLength(std::string_view text, std::size_t index) {
  if (index + 3 < text.size() && IsLeadByte(text[index]) && IsDigit(text[index + 1]) &&
      IsLeadByte(text[index + 2]) && IsDigit(text[index + 3])) {
    return 4;
  }
  return (IsLeadByte(text[index]) && index + 1 < text.size()) ? 2 : 1;
}

// starts[i] is true when a character starts at byte i; the end of the text counts as a start.
inline std::vector<bool> CharStarts(std::string_view text) {
  std::vector<bool> starts(text.size() + 1, false);
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
    starts[i] = true;
  }
  starts[text.size()] = true;
  return starts;
}

}  // namespace gbk_walk
