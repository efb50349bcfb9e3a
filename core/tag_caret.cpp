#include "core/tag_caret.h"

#include <algorithm>
#include <string_view>

#include "core/mbcs.h"

namespace {

// 、，：；。？！“”
bool IsFullWidthMark(std::string_view text, std::size_t p, std::size_t length,
                     TextEncodingKind encoding) {
  if (encoding == TextEncodingKind::Utf8) {
    const std::string_view ch = text.substr(p, length);
    for (const std::string_view mark : {"\u3001", "\uFF0C", "\uFF1A", "\uFF1B", "\u3002", "\uFF1F",
                                        "\uFF01", "\u201C", "\u201D"}) {
      if (ch == mark) return true;
    }
    return false;
  }
  if (length != 2) return false;
  const unsigned code = (unsigned{static_cast<unsigned char>(text[p])} << 8) |
                        static_cast<unsigned char>(text[p + 1]);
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
std::size_t ReadBack(std::string_view text, std::size_t target, TextEncodingKind encoding) {
  target = std::min(target, text.size());
  if (target == text.size()) {
    return target;
  }
  target = mbcs::CharStart(text, target, encoding);
  if (text[target] == '\n' && target > 0 && text[target - 1] == '\r' &&
      mbcs::CharStart(text, target - 1, encoding) == target - 1) {
    return target - 1;
  }
  return target;
}

// A character of more than one byte that is sung on its own: in GBK a lead byte with a second
// byte from 0x80 on (a four-byte character and a pair with an ASCII second byte walk with the
// single-byte words, as GBK files always have); in UTF-8 a character of three or four bytes
// (CJK, kana, hangul, emoji), while accented Latin, Greek and Cyrillic letters are parts of
// words.
std::size_t MultiByteLength(std::string_view text, std::size_t i, TextEncodingKind encoding) {
  if (encoding == TextEncodingKind::Utf8) {
    const std::size_t length = mbcs::CharLength(text, i, encoding);
    return length > 2 ? length : 0;
  }
  return i + 1 < text.size() && static_cast<unsigned char>(text[i]) >= 0x80 &&
                 static_cast<unsigned char>(text[i + 1]) >= 0x80
             ? 2
             : 0;
}

bool IsLineBreakAt(std::string_view text, std::size_t i) {
  return text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
}

// A word of single-byte characters from `p`: a mark in front of it and a group already there
// are passed with it.
std::size_t PassWord(std::string_view text, std::size_t p, TextEncodingKind encoding) {
  std::size_t s = IsSingleByteMark(static_cast<unsigned char>(text[p])) ? p + 1 : p;
  if (text[p] == '[') {
    const std::size_t close = mbcs::Find(text, ']', s, encoding);
    s = (close == mbcs::npos) ? s + 1 : close + 1;
  } else if (text[p] == ' ') {
    return s + 1;
  }
  for (std::size_t i = s; i < text.size();) {
    if (text[i] == ' ') {
      return i + 1;
    }
    if (IsLineBreakAt(text, i)) {
      // Shown inside the line break, which the editor draws at the end of the line; read back,
      // it is the CR, so the next tag goes in front of the line break.
      return i + 1;
    }
    if (MultiByteLength(text, i, encoding) > 0) {
      // The next character of more than one byte is sung on its own.
      return i;
    }
    i += mbcs::CharLength(text, i, encoding);
  }
  return s;
}

// The target before the editor reads it back.
std::size_t AdvanceTarget(std::string_view text, std::size_t p, TextEncodingKind encoding) {
  if (IsLineBreakAt(text, p)) {
    return p + 2;
  }
  if (mbcs::CharStart(text, p, encoding) != p) {
    // Inside a character: the editor stands at its start.
    return p;
  }
  const std::size_t length = MultiByteLength(text, p, encoding);
  if (length == 0) {
    return PassWord(text, p, encoding);
  }
  if (!IsFullWidthMark(text, p, length, encoding)) {
    return p + length;
  }
  // A mark is passed together with what is sung after it: one character, or one word.
  const std::size_t q = p + length;
  if (q >= text.size()) {
    return q;
  }
  if (IsLineBreakAt(text, q)) {
    return q + 2;
  }
  const std::size_t next = MultiByteLength(text, q, encoding);
  return next > 0 ? q + next : PassWord(text, q, encoding);
}

}  // namespace

std::size_t TagCaretTarget(const std::string& text, std::size_t p, TextEncodingKind encoding) {
  // The tag went in front of the last byte or to the very end: nothing to move on to.
  if (text.size() < 2 || p > text.size() - 2) {
    return ReadBack(text, p, encoding);
  }
  return ReadBack(text, AdvanceTarget(text, p, encoding), encoding);
}
