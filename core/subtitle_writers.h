#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/subtitle_cues.h"

// The cues as a SubRip file: numbered from 1, "00:00:01,230 --> 00:00:03,400", LF line ends,
// UTF-8 without a byte-order mark.
std::string FormatSrtSubtitles(const std::vector<SubtitleCue>& cues);

// The cues as an Advanced SubStation Alpha karaoke script for 1920x1080 video: one Dialogue per
// cue in a large, outlined style at the bottom centre, and for a cue with units a "{\k}"
// duration in front of each unit, in centiseconds that add up to the cue's length. `title`
// (UTF-8) names the script. Braces and backslashes of the lyrics, which the format would read
// as its own codes, are written as their full-width forms.
std::string FormatAssSubtitles(const std::vector<SubtitleCue>& cues, std::string_view title);
