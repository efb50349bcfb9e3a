#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/text_encoding_kind.h"

// Every time tag of a lyrics text as a mark on the song's time line, sorted by time, so that a
// view of a few seconds finds its marks with two binary searches whatever the text's length.
// An edit re-reads only the lines it changed.
//
// A mark is a line start when it is a [..] tag with nothing but blanks and other bracket groups
// in front of it (the tags that say when a line begins); every other tag, a precise tag inside
// the line or a <..> word tag, marks a moment within its line.
class CTimeTagMarks {
 public:
  struct Mark {
    std::uint32_t timeMs = 0;
    std::uint32_t line = 0;
    // Bytes from the start of the line to the tag's "[" or "<".
    std::uint32_t offset = 0;
    bool lineStart = false;
    bool operator==(const Mark&) const = default;
  };

  // Times are held in 32 bits of milliseconds; a later one, beyond any song, is held here.
  static constexpr std::int64_t kLatestMs = UINT32_MAX;

  CTimeTagMarks() = default;
  CTimeTagMarks(std::string_view text, TextEncodingKind encoding);

  // Lines [first, first + removed) were replaced by `added`, the bytes of the lines that stand
  // there now, each without its line break.
  void ReplaceLines(std::size_t first, std::size_t removed,
                    const std::vector<std::string_view>& added);

  std::size_t LineCount() const { return m_nLineCount; }
  TextEncodingKind Encoding() const { return m_encoding; }
  const std::vector<Mark>& Marks() const { return m_marks; }
  // The marks at times in [fromMs, toMs), earliest first.
  std::span<const Mark> Between(std::int64_t fromMs, std::int64_t toMs) const;

  // The marks of one line, in the order of time.
  static std::vector<Mark> ReadLine(std::string_view bytes, std::size_t line,
                                    TextEncodingKind encoding);

 private:
  TextEncodingKind m_encoding = TextEncodingKind::Gbk;
  std::size_t m_nLineCount = 1;
  std::vector<Mark> m_marks;
};
