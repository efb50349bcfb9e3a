#include "core/tag_caret.h"

#include <algorithm>
#include <string_view>

#include "core/mbcs.h"

namespace {

// 、，：；。？！“”
bool IsFullWidthMark(unsigned char lead, unsigned char trail) {
  const unsigned code = (unsigned{lead} << 8) | trail;
  switch (code) {
    case 0xA1A2:
    case 0xA3AC:
    case 0xA3BA:
    case 0xA3BB:
    case 0xA1A3:
    case 0xA3BF:
    case 0xA3A1:
    case 0xA1B0:
    case 0xA1B1:
      return true;
    default:
      return false;
  }
}

bool IsSingleByteMark(unsigned char byte) {
  switch (byte) {
    case ',':
    case ':':
    case ';':
    case '.':
    case '?':
    case '!':
    case '"':
      return true;
    default:
      return false;
  }
}

// The index the editor gives back for a caret shown at `target`: the editor cannot stand
// inside a character or between the CR and the LF of a line end.
std::size_t ReadBack(std::string_view text, std::size_t target) {
  target = std::min(target, text.size());
  if (target == text.size()) {
    return target;
  }
  target = mbcs::CharStart(text, target);
  if (text[target] == '\n' && target > 0 && text[target - 1] == '\r' &&
      mbcs::CharStart(text, target - 1) == target - 1) {
    return target - 1;
  }
  return target;
}

// The target before the editor reads it back.
std::size_t AdvanceTarget(std::string_view text, std::size_t p) {
  const auto b0 = static_cast<unsigned char>(text[p]);
  const auto b1 = static_cast<unsigned char>(text[p + 1]);

  if (b0 == '\r' && b1 == '\n') {
    return p + 2;
  }
  if (b0 >= 0x80 && b1 >= 0x80) {
    // A mark is passed together with the character after it, which is sung with it.
    return IsFullWidthMark(b0, b1) ? p + 4 : p + 2;
  }

  std::size_t s = IsSingleByteMark(b0) ? p + 1 : p;
  if (b0 == '[') {
    // A group already there is passed with the word after it.
    const std::size_t close = mbcs::Find(text, ']', s);
    s = (close == mbcs::npos) ? s + 1 : close + 1;
  } else if (b0 == ' ') {
    return s + 1;
  }
  const std::size_t space = mbcs::Find(text, ' ', s);
  const std::size_t lineBreak = mbcs::FindString(text, "\r\n", s);
  if (space != mbcs::npos && (lineBreak == mbcs::npos || space < lineBreak)) {
    return space + 1;
  }
  if (lineBreak != mbcs::npos) {
    // Shown inside the line break, which the editor draws at the end of the line; read back,
    // it is the CR, so the next tag goes in front of the line break.
    return lineBreak + 1;
  }
  return s;
}

}  // namespace

std::size_t TagCaretTarget(const std::string& text, std::size_t p) {
  // The tag went in front of the last byte or to the very end: nothing to move on to.
  if (text.size() < 2 || p > text.size() - 2) {
    return ReadBack(text, p);
  }
  return ReadBack(text, AdvanceTarget(text, p));
}
