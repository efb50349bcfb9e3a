#include "core/mbcs.h"

#include <algorithm>
#include <cstring>

namespace mbcs {

namespace {

bool IsAsciiSpace(unsigned char byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n' || byte == '\v' ||
         byte == '\f';
}

unsigned char FoldAscii(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

unsigned char At(std::string_view text, std::size_t index) {
  return static_cast<unsigned char>(text[index]);
}

bool IsDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

bool IsFourByteCharacter(std::string_view text, std::size_t index) {
  return index + 3 < text.size() && IsLeadByte(At(text, index)) && IsDigit(At(text, index + 1)) &&
         IsLeadByte(At(text, index + 2)) && IsDigit(At(text, index + 3));
}

// True when a character of the walk from the start ends with the byte at `index`. A byte that
// is neither a lead byte nor a digit always ends one: it stands alone or is a second byte. So
// does a digit after a byte that is no lead byte, which can only stand alone.
bool EndsCharacter(std::string_view text, std::size_t index) {
  const unsigned char byte = At(text, index);
  if (IsLeadByte(byte)) {
    return false;
  }
  return !IsDigit(byte) || index == 0 || !IsLeadByte(At(text, index - 1));
}

}  // namespace

std::size_t CharLength(std::string_view text, std::size_t index) {
  if (IsFourByteCharacter(text, index)) {
    return 4;
  }
  return (IsLeadByte(At(text, index)) && index + 1 < text.size()) ? 2 : 1;
}

std::size_t CharStart(std::string_view text, std::size_t index) {
  if (index >= text.size()) {
    return index;
  }
  // A character starts right after a byte that surely ends one; walking on from there keeps the
  // walk local instead of starting at the top of the text.
  std::size_t start = index;
  while (start > 0 && !EndsCharacter(text, start - 1)) {
    --start;
  }
  for (;;) {
    const std::size_t length = CharLength(text, start);
    if (start + length > index) {
      return start;
    }
    start += length;
  }
}

std::size_t Find(std::string_view text, char ch, std::size_t from) {
  const std::size_t n = text.size();
  if (from >= n) {
    return npos;
  }
  if (IsLeadByte(static_cast<unsigned char>(ch))) {
    for (std::size_t i = from; i < n; i += CharLength(text, i)) {
      if (text[i] == ch) {
        return i;
      }
    }
    return npos;
  }
  // memchr skips the bytes between candidates far faster than a walk. A hit starts a
  // character when the run of lead-range bytes in front of it, counted back to the last byte
  // outside that range or to `from`, has even length: any byte outside that range ends a
  // character, and the lead-range bytes after it pair up. A four-byte character is two such
  // pairs, and the byte `ch` is never its third byte, which is a lead byte. The runs checked
  // never overlap, so the search stays linear.
  const char* const bytes = text.data();
  std::size_t pos = from;
  while (pos < n) {
    const void* found = std::memchr(bytes + pos, ch, n - pos);
    if (found == nullptr) {
      return npos;
    }
    const auto hit = static_cast<std::size_t>(static_cast<const char*>(found) - bytes);
    std::size_t runStart = hit;
    while (runStart > pos && IsLeadByte(At(text, runStart - 1))) {
      --runStart;
    }
    if ((hit - runStart) % 2 == 0) {
      return hit;
    }
    pos = hit + 1;
  }
  return npos;
}

std::size_t FindString(std::string_view text, std::string_view needle, std::size_t from) {
  const std::size_t n = text.size();
  std::size_t i = from;
  while (i <= n) {
    if (text.substr(i, needle.size()) == needle) {
      return i;
    }
    if (i == n) {
      break;
    }
    i += CharLength(text, i);
  }
  return npos;
}

std::size_t ReverseFind(std::string_view text, char ch) {
  std::size_t last = npos;
  for (std::size_t i = Find(text, ch); i != npos; i = Find(text, ch, i + CharLength(text, i))) {
    last = i;
  }
  return last;
}

namespace {

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text, std::size_t index) {
  const unsigned char lead = At(text, index);
  if (lead < 0x80) {
    return 1;
  }
  // The allowed range of the second byte leaves out overlong forms, surrogates and values past
  // U+10FFFF; the later bytes are plain continuation bytes.
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (InRange(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (InRange(lead, 0xE0, 0xEF)) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (InRange(lead, 0xF0, 0xF4)) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (index + length > text.size() || !InRange(At(text, index + 1), low, high)) {
    return 0;
  }
  for (std::size_t k = 2; k < length; ++k) {
    if (!InRange(At(text, index + k), 0x80, 0xBF)) {
      return 0;
    }
  }
  return length;
}

std::size_t CharLength(std::string_view text, std::size_t index, TextEncodingKind encoding) {
  if (encoding == TextEncodingKind::Gbk) {
    return CharLength(text, index);
  }
  return std::max<std::size_t>(Utf8SequenceLength(text, index), 1);
}

std::size_t CharStart(std::string_view text, std::size_t index, TextEncodingKind encoding) {
  if (encoding == TextEncodingKind::Gbk) {
    return CharStart(text, index);
  }
  if (index >= text.size()) {
    return index;
  }
  // A character is at most four bytes long, so its start is at most three bytes back.
  for (std::size_t back = 1; back <= 3 && back <= index; ++back) {
    const std::size_t start = index - back;
    if (!InRange(At(text, start), 0x80, 0xBF)) {
      return Utf8SequenceLength(text, start) > back ? start : index;
    }
  }
  return index;
}

std::size_t Find(std::string_view text, char ch, std::size_t from, TextEncodingKind encoding) {
  if (encoding == TextEncodingKind::Gbk) {
    return Find(text, ch, from);
  }
  return from >= text.size() ? npos : text.find(ch, from);
}

std::size_t FindString(std::string_view text, std::string_view needle, std::size_t from,
                       TextEncodingKind encoding) {
  if (encoding == TextEncodingKind::Gbk) {
    return FindString(text, needle, from);
  }
  // Both are whole characters; an ASCII needle never matches inside a UTF-8 character.
  return from > text.size() ? npos : text.find(needle, from);
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  std::size_t i = 0;
  while (i < a.size()) {
    const std::size_t length = CharLength(a, i);
    if (length > 1) {
      // A second byte may have the value of a letter; it is never case-folded.
      if (a.substr(i, 2) != b.substr(i, 2)) {
        return false;
      }
    } else if (FoldAscii(At(a, i)) != FoldAscii(At(b, i))) {
      return false;
    }
    i += length;
  }
  return true;
}

std::string_view Trim(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsAsciiSpace(At(text, start))) {
    ++start;
  }
  return TrimRight(text.substr(start));
}

std::string_view TrimRight(std::string_view text) {
  // Only a byte that starts a character may go, so walk the text from its start.
  std::size_t keep = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = CharLength(text, i);
    if (length > 1 || !IsAsciiSpace(At(text, i))) {
      keep = i + length;
    }
    i += length;
  }
  return text.substr(0, keep);
}

}  // namespace mbcs
