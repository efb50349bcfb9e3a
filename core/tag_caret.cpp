#include "core/tag_caret.h"

#include <algorithm>
#include <string_view>
#include <vector>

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

// The text the walk goes over, and the grapheme clusters from the tagged character on.
class CClusterWalk {
 public:
  CClusterWalk(std::string_view text, std::size_t p, TextEncodingKind encoding,
               std::span<const std::size_t> clusterEnds)
      : m_text(text), m_p(p), m_encoding(encoding) {
    // An end inside a character is none: the caret never stands there.
    m_ends.reserve(clusterEnds.size());
    for (const std::size_t end : clusterEnds) {
      if (end > p && end <= text.size() && (m_ends.empty() || end > m_ends.back()) &&
          (end == text.size() || mbcs::CharStart(text, end, encoding) == end)) {
        m_ends.push_back(end);
      }
    }
  }

  std::string_view Text() const { return m_text; }
  TextEncodingKind Encoding() const { return m_encoding; }

  // Where the cluster that starts at `i` ends; never inside the character at `i`.
  std::size_t UnitEnd(std::size_t i) const {
    const std::size_t charEnd = i + mbcs::CharLength(m_text, i, m_encoding);
    if (!Covers(i)) return charEnd;
    return std::max(*std::upper_bound(m_ends.begin(), m_ends.end(), i), charEnd);
  }

  // The start of the cluster that holds byte `i`.
  std::size_t UnitStart(std::size_t i) const {
    if (!Covers(i)) return i;
    const auto after = std::upper_bound(m_ends.begin(), m_ends.end(), i);
    return after == m_ends.begin() ? m_p : *(after - 1);
  }

 private:
  bool Covers(std::size_t i) const { return !m_ends.empty() && i >= m_p && i < m_ends.back(); }

  std::string_view m_text;
  std::size_t m_p;
  TextEncodingKind m_encoding;
  std::vector<std::size_t> m_ends;
};

// The index the editor gives back for a caret shown at `target`: the editor cannot stand
// inside a character, a cluster or between the CR and the LF of a line end.
std::size_t ReadBack(const CClusterWalk& walk, std::size_t target) {
  const std::string_view text = walk.Text();
  const TextEncodingKind encoding = walk.Encoding();
  target = std::min(target, text.size());
  if (target == text.size()) {
    return target;
  }
  target = mbcs::CharStart(text, walk.UnitStart(target), encoding);
  if (text[target] == '\n' && target > 0 && text[target - 1] == '\r' &&
      mbcs::CharStart(text, target - 1, encoding) == target - 1) {
    return target - 1;
  }
  return target;
}

// A GB18030 four-byte character from U+0800 on: what UTF-8 writes in three or four bytes.
// The four-byte codes are numbered in the order of the characters they stand for, and number
// 1762 is U+0800; lead bytes from 0x90 on are the characters from U+10000 on.
bool IsFourByteFromU0800(std::string_view text, std::size_t i) {
  if (mbcs::CharLength(text, i) != 4) return false;
  const auto at = [text, i](std::size_t k) {
    return unsigned{static_cast<unsigned char>(text[i + k])};
  };
  constexpr unsigned kFirstFromU0800 = 1762;
  const unsigned code =
      (((at(0) - 0x81) * 10 + (at(1) - 0x30)) * 126 + (at(2) - 0x81)) * 10 + (at(3) - 0x30);
  return at(0) >= 0x90 || code >= kFirstFromU0800;
}

// A character of more than one byte that is sung on its own: in GBK a lead byte with a second
// byte from 0x80 on (a pair with an ASCII second byte walks with the single-byte words, as GBK
// files always have); in UTF-8 a character of three or four bytes (CJK, kana, hangul, Thai,
// Devanagari, emoji), while accented Latin, Greek and Cyrillic letters are parts of words. A
// GB18030 four-byte character goes as it would in UTF-8, so a file sings alike in both.
std::size_t MultiByteLength(std::string_view text, std::size_t i, TextEncodingKind encoding) {
  if (encoding == TextEncodingKind::Utf8) {
    const std::size_t length = mbcs::CharLength(text, i, encoding);
    return length > 2 ? length : 0;
  }
  if (IsFourByteFromU0800(text, i)) return 4;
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
std::size_t PassWord(const CClusterWalk& walk, std::size_t p) {
  const std::string_view text = walk.Text();
  const TextEncodingKind encoding = walk.Encoding();
  std::size_t s = IsSingleByteMark(static_cast<unsigned char>(text[p])) ? p + 1 : p;
  if (text[p] == '[') {
    const std::size_t close = mbcs::Find(text, ']', s, encoding);
    s = (close == mbcs::npos) ? s + 1 : close + 1;
  } else if (text[p] == ' ') {
    // A mark that combines with the space goes with it.
    return walk.UnitEnd(p);
  }
  for (std::size_t i = s; i < text.size();) {
    if (text[i] == ' ') {
      return walk.UnitEnd(i);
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
    i = walk.UnitEnd(i);
  }
  // The last word of the text: the caret goes behind it, so the next press writes its end.
  return text.size();
}

// The target before the editor reads it back.
std::size_t AdvanceTarget(const CClusterWalk& walk, std::size_t p) {
  const std::string_view text = walk.Text();
  const TextEncodingKind encoding = walk.Encoding();
  if (IsLineBreakAt(text, p)) {
    return p + 2;
  }
  if (mbcs::CharStart(text, p, encoding) != p) {
    // Inside a character: the editor stands at its start.
    return p;
  }
  const std::size_t length = MultiByteLength(text, p, encoding);
  if (length == 0) {
    return PassWord(walk, p);
  }
  // The whole cluster: the character with the marks, joiners and halves that belong to it.
  const std::size_t q = walk.UnitEnd(p);
  if (!IsFullWidthMark(text, p, length, encoding)) {
    return q;
  }
  // A mark is passed together with what is sung after it: one character, or one word.
  if (q >= text.size()) {
    return q;
  }
  if (IsLineBreakAt(text, q)) {
    return q + 2;
  }
  return MultiByteLength(text, q, encoding) > 0 ? walk.UnitEnd(q) : PassWord(walk, q);
}

}  // namespace

std::size_t TagCaretTarget(const std::string& text, std::size_t p, TextEncodingKind encoding,
                           std::span<const std::size_t> clusterEnds) {
  const CClusterWalk walk(text, p, encoding, clusterEnds);
  // The tag went to the very end: nothing to move on to.
  if (p >= text.size()) return ReadBack(walk, p);
  // On the last byte, a byte inside a character or a line break is not one the caret can pass;
  // the caret stands where the editor reads it back.
  if (p + 1 == text.size() && ReadBack(walk, p) != p) return ReadBack(walk, p);
  return ReadBack(walk, AdvanceTarget(walk, p));
}
