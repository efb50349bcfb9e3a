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

// Splits a file into header fields and body. Every line holding a group keyed "ar", "ti", "al"
// or "by" sets that field and leaves the body whole, line end included; the empty line right
// after the header lines at the top is the separator Save writes and leaves too. No other line
// is shortened or joined. The file is read up to its first NUL byte: the body ends before it,
// no header line after it is taken, and cutAtNul is set.
LyricsFileContent ParseLyricsFile(const std::string& fileBytes);

// Extension tests on the last three bytes of a path, case-sensitive, no dot required.
bool HasLrcExtension(std::string_view path);
bool HasKokExtension(std::string_view path);
