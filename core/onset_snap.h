#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/onset_list.h"
#include "core/tag_edit.h"
#include "core/text_encoding_kind.h"

// How far a tag may move to reach an onset: the menu command looks wider, for tags typed or
// pressed by ear; a fresh press, already close to the moment, only a little.
inline constexpr std::int64_t kSnapCommandWithinMs = 150;
inline constexpr std::int64_t kSnapPressWithinMs = 80;

struct OnsetSnap {
  // One per tag that moved, in text order, each replacing just that tag's bytes.
  std::vector<TagEdit> edits;
  // Tags with no onset near enough, or already on theirs.
  std::size_t stayed = 0;

  std::size_t Moved() const { return edits.size(); }
  // All the edits as one change, from the first moved tag to the end of the last, for a text
  // that still holds what they remove.
  TagEdit Combined(const std::string& text) const;
};

// Every time tag and word tag that overlaps the bytes [from, to) goes to the onset nearest it no
// further than `withinMs` away. Each keeps its format (brackets, fields, hours), except that a
// tag with fewer than two fraction digits gains them, so that it can stand on the onset to the
// hundredth; the time is rounded to the tag's last digit. `text` is not changed.
OnsetSnap SnapTimeTagsToOnsets(const std::string& text, std::size_t from, std::size_t to,
                               const COnsetList& onsets, std::int64_t withinMs,
                               TextEncodingKind encoding);

// The time a press writes: the onset nearest `ms` within `withinMs`, to the hundredth (the
// tag F1 writes), or `ms` itself when there is none that close.
std::int64_t SnapPressTime(std::int64_t ms, const COnsetList& onsets, std::int64_t withinMs);
