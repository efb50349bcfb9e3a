#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_encoding_kind.h"

// Which line of a lyrics text is sung at a moment, and how much of it. Each poll of the playback
// position costs one binary search, and an edit re-reads only the lines it changed.
//
// Lines are the text's lines as SplitLines cuts them, so line i is the editor's i-th paragraph.
// The index keeps only the start times of the lines; what a line shows (ReadLine) is read from
// its bytes when it is about to be shown, so the index stays small beside the text.
//
// Time tags are the ones the tag commands find (MatchTimeTagAt); word tags are the same times
// in angle brackets. A time tag with nothing but blanks and other bracket groups in front of it
// is a start time of its line: the line is current from each of its start times on. Every other
// tag in a line, and every word tag, marks the moment the singing reaches the text behind it;
// such a line is precise. A word tag in front of the text at one of the line's start times
// (Enhanced LRC's "[00:01.00]<00:01.00>") says no more than the line tag does, so an Enhanced
// LRC line reads as the .kok line of the same timing.
//
// The display text is the line without its bracket groups (time tags and any other [...]) and
// without word tags; nothing else is taken out, blanks included. A "[" with another "[" before
// its "]", or with no "]" at all, is text, so a stray bracket never swallows the tag after it.
class CLyricsTimingIndex {
 public:
  // The piece of a precise line after its last tag has no tag to end it unless a tag stands at
  // the end of the line (which precise tagging writes in front of the line break). Without one
  // it fills until the next line becomes current, but for at most this long, so that a
  // character before an instrumental break does not crawl through the whole break.
  static constexpr std::int64_t kLastSegmentMaxMs = 1000;

  // Start times are held in 32 bits of milliseconds: a time past 49 days, beyond any song, is
  // held at the last one.
  static constexpr std::int64_t kLatestStartMs = UINT32_MAX;

  // From `offset` on, the display text is sung from `timeMs` on.
  struct TimedPoint {
    std::size_t offset = 0;      // bytes into the display text, at a character start
    std::size_t characters = 0;  // characters of the display text in front of `offset`
    std::int64_t timeMs = 0;
    bool operator==(const TimedPoint&) const = default;
  };

  // What one line shows and when, read from its bytes.
  struct Line {
    std::string displayText;
    std::size_t displayCharacters = 0;
    // In the order written. A line without any may still be current: a line whose only tags
    // are inner or word tags starts at its first one.
    std::vector<std::int64_t> startTimesMs;
    // Precise lines only. The first point is at offset 0 (at the start time the points were
    // written against when no tag stands there), offsets rise, and a time earlier than the one
    // before it is read as that one, so the fill never runs backwards.
    std::vector<TimedPoint> points;
    // The time of a tag at the very end of a precise line: when its last piece is sung.
    std::optional<std::int64_t> endMs;
    // The start time the points belong to. Another start time of the same line replays the
    // points shifted by its distance from this one.
    std::int64_t anchorMs = 0;
    bool precise = false;
    bool operator==(const Line&) const = default;
  };

  struct Entry {
    std::uint32_t timeMs = 0;
    std::uint32_t line = 0;
    bool operator==(const Entry&) const = default;
  };

  // How far the current line is sung. Everything in front of sungBytes is sung; the piece from
  // sungBytes to segmentEnd is sung up to segmentFraction (0 to 1, linear in time between its
  // tag and the next); nothing behind segmentEnd is. Offsets are bytes of the display text at
  // character starts. lineFraction is the same as a share of the line's characters.
  struct Fill {
    std::size_t sungBytes = 0;
    std::size_t segmentEnd = 0;
    double segmentFraction = 0.0;
    double lineFraction = 0.0;
    bool operator==(const Fill&) const = default;
  };

  // Which lines the preview shows at one position, so that it can repaint only on a change.
  struct Moment {
    std::optional<std::size_t> currentEntry;  // into Entries()
    std::optional<std::size_t> currentLine;
    std::optional<std::size_t> nextLine;
    bool operator==(const Moment&) const = default;
  };

  CLyricsTimingIndex() = default;
  CLyricsTimingIndex(std::string_view text, TextEncodingKind encoding);

  // Lines [first, first + removed) were replaced by `added`, the bytes of the lines that stand
  // there now. Only those are read; the other lines keep their start times.
  void ReplaceLines(std::size_t first, std::size_t removed,
                    const std::vector<std::string_view>& added);

  std::size_t LineCount() const { return m_nLineCount; }
  TextEncodingKind Encoding() const { return m_encoding; }

  // Every start time of every line, sorted by time; lines with the same time keep their order
  // in the text.
  const std::vector<Entry>& Entries() const { return m_entries; }

  // The last entry at or before the position; of entries with the same time the last in the
  // text wins. None before the first start time or in a text without time tags.
  std::optional<std::size_t> CurrentEntry(std::int64_t positionMs) const;
  std::optional<std::size_t> CurrentLine(std::int64_t positionMs) const;

  // The line that will be current when the current one ends: the winner of the first start
  // time after the position, so before the first tag it is the first line to be sung. It may
  // be the current line again (a repeated line), or a line with empty display text (a tag on
  // its own, which clears the preview). None after the last start time.
  std::optional<std::size_t> NextLine(std::int64_t positionMs) const;

  Moment At(std::int64_t positionMs) const;

  // How far `line`, the text of the line of entry `entry`, is sung at the position. None when
  // the line is not precise or shows no text.
  std::optional<Fill> FillOf(const Line& line, std::size_t entry, std::int64_t positionMs) const;

  // What a line of `encoding` shows, and when. With `mostCharacters`, reading stops once the
  // display text holds that many characters: what a label of a few hundred pixels needs of a
  // line of megabytes.
  static Line ReadLine(std::string_view bytes, TextEncodingKind encoding,
                       std::size_t mostCharacters = SIZE_MAX);

 private:
  // The number of entries at or before the position.
  std::size_t EntriesUpTo(std::int64_t positionMs) const;
  std::optional<std::size_t> NextLineAfter(std::size_t entriesUpTo) const;
  void AppendStartTimes(std::string_view bytes, std::size_t line);

  TextEncodingKind m_encoding = TextEncodingKind::Gbk;
  std::size_t m_nLineCount = 1;
  std::vector<Entry> m_entries;
};
