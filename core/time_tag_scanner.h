#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "core/text_encoding_kind.h"
#include "core/time_tag_match.h"

// The time tag that starts at `index`, if one does: "[M:SS]", "[M:SS.F]", "[H:MM:SS]" or
// "[H:MM:SS.F]", or the same between "<" and ">" (a word tag). M and H are one or more digits,
// MM and SS one or two, F one to three. Nothing else is a time tag: no sign, no blank, no
// letter, so "[offset:+250]", "[length:03:25]" and "[00:-03.00]" are not. A first field beyond
// 10^12 reads as 10^12. `index` must be the start of a character.
std::optional<TimeTagMatch> MatchTimeTagAt(std::string_view text, std::size_t index);

// Walks the time tags of a text from left to right, line tags and word tags alike, in one
// linear pass. In GBK a double-byte character is stepped over whole, so its second byte is
// never taken for a "[".
class TimeTagScanner {
 public:
  // `from` must be the start of a character; tags start at or after it.
  TimeTagScanner(std::string_view text, TextEncodingKind encoding, std::size_t from = 0);

  // The next tag, or null once the text is done. The tag stays valid until the next call.
  const TimeTagMatch* Next();

 private:
  std::size_t FindByte(char byte) const;
  bool StartsCharacter(std::size_t index) const;

  std::string_view m_text;
  TextEncodingKind m_encoding;
  // A character starts here, and nothing before it is left to scan.
  std::size_t m_pos;
  // Where the next "[" and "<" byte stand, at or after m_pos when still current; npos when
  // there is none. Each is searched for again only once the scan has passed it.
  std::size_t m_nextSquare;
  std::size_t m_nextAngle;
  TimeTagMatch m_tag;
};

// Every time tag of the text, in order.
std::vector<TimeTagMatch> FindTimeTags(std::string_view text, TextEncodingKind encoding);
