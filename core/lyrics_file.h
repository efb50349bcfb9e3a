#pragma once

#include <optional>
#include <string>
#include <string_view>

// "[ar:..]\r\n[ti:..]\r\n[al:..]\r\n[by:..]\r\n\r\n": the block Save writes in front of the body.
std::string FormatHeaderBlock(const std::string& artist, const std::string& title,
                              const std::string& album, const std::string& editor);

// What a lyrics file holds. A header field the file does not set is std::nullopt.
struct LyricsFileContent {
  std::optional<std::string> artist, title, album, editor;
  std::string body;
  // True when the file held a NUL byte and the body was cut before it, so that the caller can
  // tell the user instead of dropping the rest silently.
  bool cutAtNul = false;
};

// Splits a file into header fields and body. Lines end at CR LF, LF or a lone CR. The first
// group keyed "ar", "ti", "al" or "by" sets that field. A line made of nothing but header
// groups leaves the body whole, line end included, unless it holds a further value of a key
// already set (a plain repeat of the value at the top of the file leaves too); the empty line
// right after the header lines at the top is the separator Save writes and leaves as well.
// Every other line stays, as does a header line whose removal would join a lone CR before
// it and an LF after it into one line end. No line is shortened or joined, so nothing but what
// the header block will hold again is taken out. The file is read up to its first NUL byte: the
// body ends before it, no header line after it is taken, and cutAtNul is set.
LyricsFileContent ParseLyricsFile(const std::string& fileBytes);

// Extension tests on the last three bytes of a path, ignoring ASCII case, no dot required.
bool HasLrcExtension(std::string_view path);
bool HasKokExtension(std::string_view path);
