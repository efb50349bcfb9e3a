// StripTimeTags and ShiftTimeTags on any bytes, in either encoding. The first four bytes choose
// the delta and the encoding, the rest is the text. A model of the tag grammar of its own cuts
// the text into tags and the bytes between them. Stripping leaves exactly those bytes; shifting
// leaves them too and rewrites each tag as its moved time in its own format, which the model
// reads back as that time; and shifting back restores every tag that was written in its plain
// form and not clamped on the way. NudgeTimeTag at a caret taken from the same bytes rewrites
// exactly the tag that the model picks on the caret's line, and nothing else.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/tag_nudge.h"
#include "core/tag_rewrite.h"
#include "core/time_tag.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/gbk_walk.h"

namespace {

constexpr std::uint64_t kFirstFieldCap = 1'000'000'000'000;

struct ModelTag {
  std::int64_t ms = 0;
  TimeTagFormat format;
  // The fields are as the formatter writes them: seconds (and minutes beside hours) below 60,
  // and a first field below the cap. Only such a tag can come back byte for byte.
  bool plain = true;
};

bool AllDigits(std::string_view field) {
  for (const char byte : field) {
    if (byte < '0' || byte > '9') {
      return false;
    }
  }
  return !field.empty();
}

std::uint64_t ReadCapped(std::string_view digits) {
  std::uint64_t value = 0;
  for (const char byte : digits) {
    value = value * 10 + static_cast<std::uint64_t>(byte - '0');
    if (value >= kFirstFieldCap) {
      return kFirstFieldCap;
    }
  }
  return value;
}

// The group between the brackets, cut at its colons and its dot.
std::optional<ModelTag> ReadTag(std::string_view inside, TimeTagKind kind) {
  std::vector<std::string_view> fields;
  for (std::size_t colon; (colon = inside.find(':')) != std::string_view::npos;) {
    fields.push_back(inside.substr(0, colon));
    inside.remove_prefix(colon + 1);
  }
  std::string_view fraction;
  const std::size_t dot = inside.find('.');
  const bool hasFraction = dot != std::string_view::npos;
  if (hasFraction) {
    fraction = inside.substr(dot + 1);
    inside = inside.substr(0, dot);
  }
  fields.push_back(inside);
  if (fields.size() < 2 || fields.size() > 3 || (hasFraction && !AllDigits(fraction)) ||
      fraction.size() > 3) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!AllDigits(fields[i]) || (i > 0 && fields[i].size() > 2)) {
      return std::nullopt;
    }
  }
  ModelTag tag;
  tag.format.kind = kind;
  tag.format.hasHours = fields.size() == 3;
  tag.format.hourDigits = tag.format.hasHours ? fields[0].size() : 1;
  tag.format.minuteDigits = fields[fields.size() - 2].size();
  tag.format.secondDigits = fields.back().size();
  tag.format.fractionDigits = fraction.size();
  std::uint64_t seconds = ReadCapped(fields[0]);
  tag.plain = seconds < kFirstFieldCap;
  for (std::size_t i = 1; i < fields.size(); ++i) {
    const std::uint64_t value = ReadCapped(fields[i]);
    tag.plain = tag.plain && value < 60;
    seconds = seconds * 60 + value;
  }
  std::uint64_t ms = seconds * 1000;
  if (hasFraction) {
    std::uint64_t scaled = ReadCapped(fraction);
    for (std::size_t i = fraction.size(); i < 3; ++i) {
      scaled *= 10;
    }
    ms += scaled;
  }
  tag.ms = static_cast<std::int64_t>(ms);
  return tag;
}

// The text cut at its tags: outside[i] stands in front of tags[i], and the last piece of
// outside holds whatever follows the last tag.
struct Pieces {
  std::vector<std::string_view> outside;
  std::vector<std::string_view> tagTexts;
  std::vector<ModelTag> tags;
};

std::size_t CharLength(std::string_view text, std::size_t index, TextEncodingKind encoding) {
  return encoding == TextEncodingKind::Gbk ? gbk_walk::CharLength(text, index) : 1;
}

Pieces SplitAtTags(std::string_view text, TextEncodingKind encoding) {
  Pieces pieces;
  std::size_t pieceStart = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char open = text[i];
    if (open == '[' || open == '<') {
      const char close = open == '[' ? ']' : '>';
      const std::size_t end = text.find(close, i + 1);
      if (end != std::string_view::npos) {
        const std::optional<ModelTag> tag = ReadTag(
            text.substr(i + 1, end - i - 1), open == '[' ? TimeTagKind::Line : TimeTagKind::Word);
        if (tag) {
          pieces.outside.push_back(text.substr(pieceStart, i - pieceStart));
          pieces.tagTexts.push_back(text.substr(i, end + 1 - i));
          pieces.tags.push_back(*tag);
          pieceStart = end + 1;
          i = pieceStart;
          continue;
        }
      }
    }
    i += CharLength(text, i, encoding);
  }
  pieces.outside.push_back(text.substr(pieceStart));
  return pieces;
}

std::int64_t Moved(std::int64_t ms, std::int32_t delta) { return ms + delta < 0 ? 0 : ms + delta; }

// The shift of real use most of the time, the nudges next, any delta otherwise.
std::int32_t DeltaFrom(std::int32_t raw) {
  switch (raw & 7) {
    case 0:
      return TAG_SHIFT_STEP;
    case 1:
      return -TAG_SHIFT_STEP;
    case 2:
      return 100;
    case 3:
      return -10;
    default:
      return raw;
  }
}

void CheckStrip(const std::string& text, const Pieces& pieces, TextEncodingKind encoding) {
  std::string stripped = text;
  StripTimeTags(stripped, encoding);
  std::string between;
  for (const std::string_view piece : pieces.outside) {
    between.append(piece);
  }
  FuzzRequire(stripped == between, "StripTimeTags leaves exactly the bytes between the tags");
}

void CheckShifted(const Pieces& original, const std::string& shifted, std::int32_t delta,
                  TextEncodingKind encoding) {
  const Pieces after = SplitAtTags(shifted, encoding);
  FuzzRequire(after.outside == original.outside,
              "ShiftTimeTags leaves the bytes between the tags as they were");
  FuzzRequire(after.tags.size() == original.tags.size(), "ShiftTimeTags keeps the number of tags");
  for (std::size_t i = 0; i < after.tags.size(); ++i) {
    const ModelTag& before = original.tags[i];
    const std::int64_t moved = Moved(before.ms, delta);
    FuzzRequire(
        after.tagTexts[i] == FormatTimeTag(moved, WidenFractionToHold(before.format, moved)),
        "each tag becomes its moved time in its own format");
    const std::int64_t firstFieldUnit = before.format.hasHours ? 3'600'000 : 60'000;
    if (moved / firstFieldUnit < static_cast<std::int64_t>(kFirstFieldCap)) {
      FuzzRequire(after.tags[i].ms == moved, "a moved tag reads back as its moved time");
    }
    FuzzRequire(after.tags[i].format.kind == before.format.kind &&
                    after.tags[i].format.hasHours == before.format.hasHours &&
                    after.tags[i].format.fractionDigits >= before.format.fractionDigits,
                "a moved tag keeps its brackets, its hours and its fraction digits");
  }
}

void CheckShiftAndBack(const std::string& text, const Pieces& pieces, std::int32_t delta,
                       TextEncodingKind encoding) {
  std::string shifted = text;
  ShiftTimeTags(shifted, delta, encoding);
  CheckShifted(pieces, shifted, delta, encoding);

  std::string strippedAfterShift = shifted, stripped = text;
  StripTimeTags(strippedAfterShift, encoding);
  StripTimeTags(stripped, encoding);
  FuzzRequire(strippedAfterShift == stripped, "shifting changes nothing but the tags");

  if (delta == INT32_MIN) {
    return;
  }
  std::string back = shifted;
  ShiftTimeTags(back, -delta, encoding);
  const Pieces forth = SplitAtTags(shifted, encoding);
  const Pieces restored = SplitAtTags(back, encoding);
  FuzzRequire(restored.outside == pieces.outside, "shifting back keeps the bytes between the tags");
  FuzzRequire(restored.tags.size() == pieces.tags.size(), "shifting back keeps the number of tags");
  for (std::size_t i = 0; i < pieces.tags.size(); ++i) {
    const ModelTag& tag = pieces.tags[i];
    // Not restorable: a time clamped at zero, a tag whose fields the formatter would not write
    // as they stand, and one that came out in another format (its fraction or a field grew:
    // "[9:59.50]" +1 s is "[10:00.50]", and that is "[09:59.50]" -1 s).
    const bool restorable = tag.plain && tag.ms + delta >= 0 &&
                            forth.tags[i].format == tag.format &&
                            Moved(tag.ms, delta) < static_cast<std::int64_t>(kFirstFieldCap);
    if (restorable) {
      FuzzRequire(restored.tagTexts[i] == pieces.tagTexts[i],
                  "shifting by +d and back by -d restores every plain, unclamped tag");
    }
  }
}

// Where each model tag begins in the text.
std::vector<std::size_t> TagStarts(const Pieces& pieces) {
  std::vector<std::size_t> starts;
  std::size_t at = 0;
  for (std::size_t i = 0; i < pieces.tags.size(); ++i) {
    at += pieces.outside[i].size();
    starts.push_back(at);
    at += pieces.tagTexts[i].size();
  }
  return starts;
}

void CheckNudge(const std::string& text, const Pieces& pieces, std::size_t caret, TaggingMode mode,
                std::int32_t delta, TextEncodingKind encoding) {
  // The caret's line, by the plain reading: the LF of a CR LF pair belongs to the line it ends.
  std::size_t at = caret > text.size() ? text.size() : caret;
  if (at > 0 && at < text.size() && text[at] == '\n' && text[at - 1] == '\r') {
    --at;
  }
  std::size_t lineStart = at;
  while (lineStart > 0 && text[lineStart - 1] != '\r' && text[lineStart - 1] != '\n') {
    --lineStart;
  }
  std::size_t lineEnd = at;
  while (lineEnd < text.size() && text[lineEnd] != '\r' && text[lineEnd] != '\n') {
    ++lineEnd;
  }
  const std::vector<std::size_t> starts = TagStarts(pieces);
  std::optional<std::size_t> chosen;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const bool onLine = starts[i] >= lineStart && starts[i] < lineEnd;
    if (!onLine || pieces.tags[i].format.kind != TimeTagKind::Line) {
      continue;
    }
    if (mode == TaggingMode::PerLine) {
      chosen = i;
      break;
    }
    if (starts[i] < at) {
      chosen = i;
    }
  }

  std::string nudged = text;
  const std::optional<TagEdit> edit = NudgeTimeTag(nudged, caret, mode, delta, encoding);
  FuzzRequire(edit.has_value() == chosen.has_value(),
              "NudgeTimeTag finds a tag exactly when the line holds one to nudge");
  if (!edit) {
    FuzzRequire(nudged == text, "a nudge without a tag changes nothing");
    return;
  }
  const std::size_t i = *chosen;
  const ModelTag& tag = pieces.tags[i];
  const std::int64_t moved = Moved(tag.ms, delta);
  FuzzRequire(edit->begin == starts[i] && edit->removed == pieces.tagTexts[i],
              "NudgeTimeTag rewrites the tag the model picks");
  FuzzRequire(edit->inserted == FormatTimeTag(moved, WidenFractionToHold(tag.format, moved)),
              "the nudged tag is its moved time in its own format");
  FuzzRequire(nudged == text.substr(0, edit->begin) + edit->inserted +
                            text.substr(edit->begin + edit->removed.size()),
              "a nudge changes nothing but its tag");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::int32_t raw = 0;
  std::memcpy(&raw, data, size < sizeof raw ? size : sizeof raw);
  const std::int32_t delta = DeltaFrom(raw);
  const TextEncodingKind encoding = (raw & 8) != 0 ? TextEncodingKind::Utf8 : TextEncodingKind::Gbk;
  const std::size_t skip = size < 4 ? size : 4;
  const std::string text(reinterpret_cast<const char*>(data) + skip, size - skip);
  const Pieces pieces = SplitAtTags(text, encoding);

  CheckStrip(text, pieces, encoding);
  CheckShiftAndBack(text, pieces, delta, encoding);
  const auto bits = static_cast<std::uint32_t>(raw);
  CheckNudge(text, pieces, (bits >> 5) % (text.size() + 2),
             (bits & 16) != 0 ? TaggingMode::Precise : TaggingMode::PerLine, delta, encoding);
  return 0;
}
