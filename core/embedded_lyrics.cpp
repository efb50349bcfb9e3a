#include "core/embedded_lyrics.h"

#include <algorithm>
#include <limits>

#include "core/time_tag.h"
#include "core/time_tag_scanner.h"

namespace {

constexpr TextEncodingKind kUtf8 = TextEncodingKind::Utf8;

bool HoldsTimeTag(std::string_view text) { return TimeTagScanner(text, kUtf8).Next() != nullptr; }

// CR LF and a lone CR become LF.
std::string WithLfLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
      continue;
    }
    out += '\n';
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

}  // namespace

std::string EmbeddedLyricsText(const EmbeddedLyrics& lyrics) {
  if (lyrics.timedLines.empty() || HoldsTimeTag(lyrics.text)) return WithLfLineEnds(lyrics.text);
  // Minutes count on past the hour rather than the hours being dropped.
  const TimeTagFormat format;
  std::string out;
  for (const EmbeddedLyrics::TimedLine& line : lyrics.timedLines) {
    AppendTimeTag(out, static_cast<std::int64_t>(line.ms), format);
    // A line break inside one entry would start a line without a time.
    std::string words = WithLfLineEnds(line.text);
    std::replace(words.begin(), words.end(), '\n', ' ');
    out += words;
    out += '\n';
  }
  return out;
}

EmbeddedLyrics EmbeddedLyricsFromText(std::string_view utf8) {
  EmbeddedLyrics lyrics;
  lyrics.text = WithLfLineEnds(utf8);
  const std::string_view text = lyrics.text;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    std::vector<std::uint32_t> times;
    std::string words;
    std::size_t copied = 0;
    bool leading = true;
    TimeTagScanner scanner(line, kUtf8);
    for (const TimeTagMatch* tag = scanner.Next(); tag != nullptr; tag = scanner.Next()) {
      // Only the tags in front of the words give the line's times; word tags give none.
      leading = leading && tag->begin == copied;
      if (leading && tag->format.kind == TimeTagKind::Line) {
        const std::int64_t most = std::numeric_limits<std::uint32_t>::max();
        times.push_back(static_cast<std::uint32_t>(std::clamp<std::int64_t>(tag->ms, 0, most)));
      }
      words.append(line.substr(copied, tag->begin - copied));
      copied = tag->end;
    }
    words.append(line.substr(copied));
    for (const std::uint32_t ms : times) lyrics.timedLines.push_back({ms, words});
    if (end == text.size()) break;
    start = end + 1;
  }
  return lyrics;
}
