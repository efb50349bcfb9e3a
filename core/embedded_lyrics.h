#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Lyrics an audio file carries in its tags, in UTF-8: the text as it is (an ID3v2 USLT frame,
// a LYRICS comment, MP4's ©lyr, an APE Lyrics item), which often holds LRC tags already, and
// the lines with their times in milliseconds (an ID3v2 SYLT frame).
struct EmbeddedLyrics {
  struct TimedLine {
    std::uint32_t ms = 0;
    std::string text;
    friend bool operator==(const TimedLine&, const TimedLine&) = default;
  };

  std::string text;
  std::vector<TimedLine> timedLines;

  bool Empty() const { return text.empty() && timedLines.empty(); }
  friend bool operator==(const EmbeddedLyrics&, const EmbeddedLyrics&) = default;
};

// The lyrics as a text for the editor, lines ending in LF. The plain text wins when it holds
// time tags of its own (it then is a whole LRC text, header lines and all) or when there are
// no timed lines; otherwise each timed line becomes "[mm:ss.xx]words", in the file's order.
std::string EmbeddedLyricsText(const EmbeddedLyrics& lyrics);

// What goes into an audio file for an LRC text in UTF-8: the text itself, with LF line ends,
// and one timed line for each line tag at the start of a line (a line sung twice starts with
// two), holding the line's words with every time tag taken out. Lines without a time, such as
// the header lines, have no timed line.
EmbeddedLyrics EmbeddedLyricsFromText(std::string_view utf8);
