/*
 * Finds line boundaries by scanning bytes outward from an index. OutOfPair first settles which
 * line a CR LF pair belongs to, and SplitLines steps through the text by alternating LineEndAt and
 * NextLineStart.
 */
#include "core/text_lines.h"

#include <algorithm>

namespace {

bool IsLineBreak(char byte) { return byte == '\r' || byte == '\n'; }

// The LF of a CR LF pair stands for the CR, so that both bytes of the pair end the same line.
std::size_t OutOfPair(std::string_view text, std::size_t index) {
  index = std::min(index, text.size());
  if (index > 0 && index < text.size() && text[index] == '\n' && text[index - 1] == '\r') {
    return index - 1;
  }
  return index;
}

}  // namespace

std::size_t LineStartAt(std::string_view text, std::size_t index) {
  std::size_t start = OutOfPair(text, index);
  // Tests the byte in front, so an index on a line break stays with the line it ends.
  while (start > 0 && !IsLineBreak(text[start - 1])) {
    --start;
  }
  return start;
}

std::size_t LineEndAt(std::string_view text, std::size_t index) {
  std::size_t end = OutOfPair(text, index);
  while (end < text.size() && !IsLineBreak(text[end])) {
    ++end;
  }
  return end;
}

std::size_t NextLineStart(std::string_view text, std::size_t lineEnd) {
  if (lineEnd >= text.size()) {
    return text.size();
  }
  if (text[lineEnd] == '\r' && lineEnd + 1 < text.size() && text[lineEnd + 1] == '\n') {
    return lineEnd + 2;
  }
  return lineEnd + 1;
}

// The views point into the caller's text and must not outlive it.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = LineEndAt(text, begin);
    lines.push_back(text.substr(begin, end - begin));
    // Tested after the push, so "a\n" still yields its empty second line.
    if (end >= text.size()) {
      return lines;
    }
    begin = NextLineStart(text, end);
  }
}
