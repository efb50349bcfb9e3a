#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The lines of a timed lyrics text as subtitles: one cue per start time of each line, in the
// order they are sung. A line shows from its start time to the next moment another line
// starts, for at most kLongestCueMs; a precise line with a tag at its end shows until that
// tag. Lines without a time tag, and lines with nothing to show, make no cue (a tag on its own
// line still ends the cue before it).
struct SubtitleUnit {
  std::string text;
  std::int64_t startMs = 0;

  friend bool operator==(const SubtitleUnit&, const SubtitleUnit&) = default;
};

struct SubtitleCue {
  std::int64_t startMs = 0;
  std::int64_t endMs = 0;
  // The line's text without tags, blanks at both ends taken off.
  std::string text;
  // Precise lines only: the pieces of `text` with the moment each starts to be sung, in order;
  // together they are `text`.
  std::vector<SubtitleUnit> units;

  friend bool operator==(const SubtitleCue&, const SubtitleCue&) = default;
};

inline constexpr std::int64_t kLongestCueMs = 10'000;

// `utf8Text`: the lyrics body in UTF-8, any line ends.
std::vector<SubtitleCue> SubtitleCuesOf(std::string_view utf8Text);
