#include "core/subtitle_writers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

std::string SrtTime(std::int64_t ms) {
  ms = std::max<std::int64_t>(ms, 0);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld,%03lld",
                static_cast<long long>(ms / 3'600'000), static_cast<long long>(ms / 60'000 % 60),
                static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
  return buffer;
}

// Centiseconds, to the nearest.
std::int64_t Centiseconds(std::int64_t ms) { return (std::max<std::int64_t>(ms, 0) + 5) / 10; }

std::string AssTime(std::int64_t cs) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld.%02lld",
                static_cast<long long>(cs / 360'000), static_cast<long long>(cs / 6000 % 60),
                static_cast<long long>(cs / 100 % 60), static_cast<long long>(cs % 100));
  return buffer;
}

std::string AssText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '{':
        out += "\uFF5B";
        break;
      case '}':
        out += "\uFF5D";
        break;
      case '\\':
        out += "\uFF3C";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A script line holds no line break; the title is one line of the header.
std::string OneLine(std::string_view text) {
  std::string out(text);
  std::replace_if(
      out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return out;
}

}  // namespace

std::string FormatSrtSubtitles(const std::vector<SubtitleCue>& cues) {
  std::string out;
  int number = 0;
  for (const SubtitleCue& cue : cues) {
    out += std::to_string(++number);
    out += '\n';
    out += SrtTime(cue.startMs);
    out += " --> ";
    out += SrtTime(cue.endMs);
    out += '\n';
    out += cue.text;
    out += "\n\n";
  }
  return out;
}

std::string FormatAssSubtitles(const std::vector<SubtitleCue>& cues, std::string_view title) {
  std::string out =
      "[Script Info]\n"
      "; Karaoke subtitles written by Versetta\n"
      "Title: " +
      OneLine(title) +
      "\n"
      "ScriptType: v4.00+\n"
      "PlayResX: 1920\n"
      "PlayResY: 1080\n"
      "WrapStyle: 0\n"
      "ScaledBorderAndShadow: yes\n"
      "\n"
      "[V4+ Styles]\n"
      "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
      "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
      "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
      // Sung text turns gold from white, with a black outline and a soft shadow that keep it
      // readable on any picture; bottom centre, clear of the frame's edge.
      "Style: Default,Noto Sans CJK SC,80,&H0000D7FF,&H00FFFFFF,&H00000000,&H80000000,"
      "-1,0,0,0,100,100,0,0,1,4,2,2,80,80,60,1\n"
      "\n"
      "[Events]\n"
      "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";
  for (const SubtitleCue& cue : cues) {
    const std::int64_t start = Centiseconds(cue.startMs);
    const std::int64_t end = std::max(Centiseconds(cue.endMs), start);
    out += "Dialogue: 0," + AssTime(start) + ',' + AssTime(end) + ",Default,,0,0,0,,";
    if (cue.units.empty()) {
      out += AssText(cue.text);
    } else {
      // Each duration runs from the unit's start to the next one's, all rounded on the same
      // grid, so that they add up to the line exactly. Anything sung before the first unit is
      // waited out with an empty one.
      std::int64_t at = start;
      for (std::size_t i = 0; i < cue.units.size(); ++i) {
        const std::int64_t unitStart = std::clamp(Centiseconds(cue.units[i].startMs), at, end);
        if (i == 0 && unitStart > at) {
          out += "{\\k" + std::to_string(unitStart - at) + '}';
          at = unitStart;
        }
        const std::int64_t unitEnd =
            i + 1 < cue.units.size() ? std::clamp(Centiseconds(cue.units[i + 1].startMs), at, end)
                                     : end;
        out += "{\\k" + std::to_string(unitEnd - at) + '}' + AssText(cue.units[i].text);
        at = unitEnd;
      }
    }
    out += '\n';
  }
  return out;
}
