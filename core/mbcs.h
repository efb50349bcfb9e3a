#pragma once

#include <cstddef>
#include <string_view>

#include "core/text_encoding_kind.h"

// Double-byte aware helpers for GBK byte strings. A lead byte 0x81..0xFE and the byte after it
// form one character; such a pair never matches an ASCII byte, even when its second byte has
// the value of "[", "]" or the backslash. GB18030 adds four-byte characters: a lead byte, a
// digit 0x30..0x39, a lead byte and a digit are one character, never two.
namespace mbcs {

inline constexpr std::size_t npos = std::string_view::npos;

// True for a GBK lead byte (0x81..0xFE).
constexpr bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// The byte length of the character that starts at `index`: 4 for a four-byte character, 2 for
// any other lead byte with a byte after it, else 1.
std::size_t CharLength(std::string_view text, std::size_t index);

// The start of the character that holds the byte at `index`, walking from the start of the
// text: index itself, or the lead byte of the character the byte belongs to. An index at or
// past the end stays.
std::size_t CharStart(std::string_view text, std::size_t index);

// Index of the first ASCII byte `ch` at or after `from`, stepping over double-byte characters
// whole; npos when there is none. `from` must be the start of a character.
std::size_t Find(std::string_view text, char ch, std::size_t from = 0);

// Index of the first occurrence of `needle` at or after `from` that starts on a character
// boundary; npos when there is none.
std::size_t FindString(std::string_view text, std::string_view needle, std::size_t from = 0);

// Index of the last ASCII byte `ch`, stepping over double-byte characters whole; npos when
// there is none.
std::size_t ReverseFind(std::string_view text, char ch);

// The byte length of the well-formed UTF-8 sequence that starts at `index`, 1 to 4; 0 when the
// bytes there form none: a continuation byte, an overlong form, a surrogate, a value past
// U+10FFFF or a sequence cut short. The file decoder and the character walk both go by it, so
// that what the editor shows as one character is one step of the walk.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t index);

// The same for text of either encoding. In UTF-8 a character is a lead byte and the
// continuation bytes after it, as Utf8SequenceLength reads them; a byte that starts no such
// sequence stands alone.
// An ASCII byte is always a character of its own there.
std::size_t CharLength(std::string_view text, std::size_t index, TextEncodingKind encoding);
std::size_t CharStart(std::string_view text, std::size_t index, TextEncodingKind encoding);
std::size_t Find(std::string_view text, char ch, std::size_t from, TextEncodingKind encoding);
std::size_t FindString(std::string_view text, std::string_view needle, std::size_t from,
                       TextEncodingKind encoding);

// True when the two texts are equal, ignoring the case of ASCII letters only.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);

// The text without ASCII white space (space, tab, CR, LF, VT, FF) at either end.
std::string_view Trim(std::string_view text);

// The text without trailing ASCII white space; a double-byte character is never cut.
std::string_view TrimRight(std::string_view text);

}  // namespace mbcs
