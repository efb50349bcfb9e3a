// The preview's timing index on any text. Byte 0 chooses the encoding (low bit) and, with bytes
// 1 and 2, where an edit starts and how much it takes out; byte 3 how long the piece put in is;
// the piece follows, then the text. The index holds the start times a full reading of every line
// finds, each of them a time tag as the tag commands read it, sorted; after the edit, told only
// the lines that changed, it holds what a fresh index of the new text holds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/lyrics_timing_index.h"
#include "core/text_lines.h"
#include "core/time_tag_scanner.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr std::size_t kHeaderBytes = 4;

using Entry = CLyricsTimingIndex::Entry;

bool Earlier(const Entry& a, const Entry& b) {
  return a.timeMs != b.timeMs ? a.timeMs < b.timeMs : a.line < b.line;
}

void CheckAgainstFullReading(const CLyricsTimingIndex& index, std::string_view text,
                             TextEncodingKind encoding) {
  const std::vector<std::string_view> lines = SplitLines(text);
  FuzzRequire(index.LineCount() == lines.size(), "the index has a line per paragraph");
  FuzzRequire(std::is_sorted(index.Entries().begin(), index.Entries().end(), Earlier),
              "the entries are sorted by time, then by line");
  std::vector<Entry> read;
  for (std::size_t line = 0; line < lines.size(); ++line) {
    std::vector<std::int64_t> tagTimes;
    for (const TimeTagMatch& tag : FindTimeTags(lines[line], encoding)) tagTimes.push_back(tag.ms);
    const CLyricsTimingIndex::Line details = CLyricsTimingIndex::ReadLine(lines[line], encoding);
    for (const std::int64_t start : details.startTimesMs) {
      FuzzRequire(std::find(tagTimes.begin(), tagTimes.end(), start) != tagTimes.end(),
                  "every start time is a tag the tag commands find");
      read.push_back(
          {static_cast<std::uint32_t>(std::min(start, CLyricsTimingIndex::kLatestStartMs)),
           static_cast<std::uint32_t>(line)});
    }
    FuzzRequire(details.displayText.size() <= lines[line].size(),
                "the display text is part of the line");
  }
  std::sort(read.begin(), read.end(), Earlier);
  FuzzRequire(index.Entries() == read, "the index holds the start times of a full reading");
}

bool SplitsALineBreak(std::string_view text, std::size_t at) {
  return at > 0 && at < text.size() && text[at - 1] == '\r' && text[at] == '\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderBytes) {
    return 0;
  }
  const TextEncodingKind encoding =
      (data[0] & 1) != 0 ? TextEncodingKind::Utf8 : TextEncodingKind::Gbk;
  const std::size_t pieceLength = std::min<std::size_t>(data[3], size - kHeaderBytes);
  const std::string piece(reinterpret_cast<const char*>(data) + kHeaderBytes, pieceLength);
  const std::string text(reinterpret_cast<const char*>(data) + kHeaderBytes + pieceLength,
                         size - kHeaderBytes - pieceLength);

  CLyricsTimingIndex index(text, encoding);
  CheckAgainstFullReading(index, text, encoding);

  const std::size_t begin =
      text.empty() ? 0 : ((data[0] >> 1) | (data[1] << 7)) % (text.size() + 1);
  const std::size_t end = std::min(text.size(), begin + data[2] % 16);
  std::string edited = text;
  edited.replace(begin, end - begin, piece);
  if (SplitsALineBreak(text, begin) || SplitsALineBreak(text, end) ||
      SplitsALineBreak(edited, begin) || SplitsALineBreak(edited, begin + piece.size())) {
    return 0;
  }
  const std::vector<std::string_view> lines = SplitLines(edited);
  const std::size_t first = SplitLines(std::string_view(edited).substr(0, begin)).size() - 1;
  const std::size_t last =
      SplitLines(std::string_view(edited).substr(0, begin + piece.size())).size() - 1;
  const std::size_t removed = last - first + 1 + SplitLines(text).size() - lines.size();
  index.ReplaceLines(first, removed,
                     std::vector<std::string_view>(lines.begin() + static_cast<long>(first),
                                                   lines.begin() + static_cast<long>(last + 1)));
  const CLyricsTimingIndex fresh(edited, encoding);
  FuzzRequire(index.LineCount() == fresh.LineCount(), "after the edit, the line count agrees");
  FuzzRequire(index.Entries() == fresh.Entries(), "after the edit, the entries agree");
  CheckAgainstFullReading(index, edited, encoding);
  return 0;
}
