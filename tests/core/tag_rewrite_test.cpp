/*
 * Checks the two routines that go over a whole text: StripTimeTags, which removes line and word
 * tags, and ShiftTimeTags, which moves each tag by a number of milliseconds in its own format.
 * Tables fix the expected results for known cases, and a list of groups that merely resemble tags
 * must survive both routines. At the end, random texts go through the routines and through
 * ModelRewrite, a slow regex-based model, and the results must agree in both encodings.
 */
#include "core/tag_rewrite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "core/time_tag.h"

namespace {

constexpr TextEncodingKind kGbk = TextEncodingKind::Gbk;
constexpr TextEncodingKind kUtf8 = TextEncodingKind::Utf8;

// GBK bytes. 0x81 0x5B and 0x81 0x5D are characters whose second byte has the value of "["
// and "]"; neither opens or closes a tag.
const std::string kNiHao = "\xC4\xE3\xBA\xC3";  // 你好
const std::string kOpenLike = "\x81[";
const std::string kCloseLike = "\x81]";

// UTF-8 bytes. Read as GBK, the three bytes of 你 would pair its last byte with a "[" after it.
const std::string kNiUtf8 = "\xE4\xBD\xA0";   // 你
const std::string kHaoUtf8 = "\xE5\xA5\xBD";  // 好
// Read as GBK these four bytes form two pairs, so unlike 你 the emoji does not take a bracket that
// follows it.
const std::string kEmoji = "\xF0\x9F\x98\x80";

// Groups that are not time tags: a file's metadata and other tools' notes, kept as they are.
const std::vector<std::string> kNotTags = {
    "[offset:+250]",  "[offset:250]",  "[length:03:25]",
    "[re:tool]",      "[la:zh]",       "[t_time:(01:21)]",
    "[00:-03.00]",    "[ar:x]",        "[]",
    "[a[b]c]",        "[01:23.4567]",  "[01:234]",
    "[1:2:3:4]",      "[ 01:02]",      "[01:02 ]",
    "[01:02.]",       "[:02]",         "[01:]",
    "[01.02]",        "[99999999999]", "<b>",
    "<00:01.00]",     "[00:01.00>",    "<offset:1>",
    "[00:\r\n01.00]",
};

struct Row {
  const char* name;
  std::string text;
  std::string expected;
  TextEncodingKind encoding = kGbk;
};

// Stripping is a single pass over the original text: [[00:01.00]00:02.00] loses its inner tag, and
// the [00:02.00] that forms from the remains stays. A tag inside another group goes too, so
// [ar:[00:01.00]x] becomes [ar:x].
TEST(StripTimeTagsTest, RemovesTimeTagsAndWordTags) {
  // In the last row "\x81" and "a" are separate literals because a hex escape takes in as many hex
  // digits as follow, and "a" is one.
  const std::vector<Row> rows = {
      {"tags around Chinese", "[00:01.00]" + kNiHao + "[00:02.00]", kNiHao},
      {"no group", "plain text\r\n", "plain text\r\n"},
      {"empty", "", ""},
      {"no closing bracket", "[00:01.00", "[00:01.00"},
      {"a stray ] stays", "a]b[00:01.00]c", "a]bc"},
      {"a tag inside another group", "[ar:[00:01.00]x]", "[ar:x]"},
      {"an unclosed [ stays", "x[00:01]y[2\r\nz", "xy[2\r\nz"},
      {"CR LF line ends stay", "[00:01.00]a\r\n[00:02.00]b\r\n", "a\r\nb\r\n"},
      {"LF line ends stay", "[00:01.00]a\n[00:02.00]b\n", "a\nb\n"},
      {"lone CR line ends stay", "[00:01.00]a\r[00:02.00]b\r", "a\rb\r"},
      {"header groups stay", "[ar:x]\r\n[ti:y]\r\n[00:01.00]z", "[ar:x]\r\n[ti:y]\r\nz"},
      {"metadata in the body stays", "[00:01.00]a\r\n[ar:x]\r\n", "a\r\n[ar:x]\r\n"},
      {"every form of tag", "[1:2][00:01.5][00:01.456][1:02:03][12:34:56.789]x", "x"},
      {"word tags", "[00:01.00]<00:01.00>a <00:01.50>b", "a b"},
      {"markup stays", "<b>[00:01.00]x</b>", "<b>x</b>"},
      {"tags that meet once others are gone", "[[00:01.00]00:02.00]", "[00:02.00]"},
      {"second byte [ opens nothing", kOpenLike + "00:01.00]a", kOpenLike + "00:01.00]a"},
      {"second byte ] closes nothing", "[00:01.00" + kCloseLike + "]y",
       "[00:01.00" + kCloseLike + "]y"},
      {"second byte [ right before a [", "\xC4[00:01.00]", "\xC4[00:01.00]"},
      {"lead byte at the end", "[00:01.00]\x81", "\x81"},
      {"UTF-8 Chinese", "[00:01.00]" + kNiUtf8 + "[00:01.50]" + kHaoUtf8, kNiUtf8 + kHaoUtf8,
       kUtf8},
      {"UTF-8 tag right after a three-byte character", kNiUtf8 + "[00:01.00]" + kHaoUtf8,
       kNiUtf8 + kHaoUtf8, kUtf8},
      {"UTF-8 emoji", kEmoji + "[00:01.00]" + kEmoji + "<00:01.20>x", kEmoji + kEmoji + "x", kUtf8},
      {"a byte that would lead in GBK", kOpenLike + "00:01.00]a",
       "\x81"
       "a",
       kUtf8},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = row.text;
    StripTimeTags(text, row.encoding);
    EXPECT_EQ(text, row.expected);
  }
}

// Many of these groups miss the tag grammar by one detail: a fourth fraction digit, a third
// seconds digit, a blank, a sign, an empty field, a line break or brackets of different kinds.
TEST(StripTimeTagsTest, KeepsEveryOtherGroup) {
  for (const std::string& group : kNotTags) {
    SCOPED_TRACE(group);
    // The tag in front shows that the pass ran and went on past the group; the group alone would
    // also survive a routine that did nothing.
    const std::string line = "[00:01.00]" + group + "a";
    for (const TextEncodingKind encoding : {kGbk, kUtf8}) {
      std::string text = line;
      StripTimeTags(text, encoding);
      EXPECT_EQ(text, group + "a");
    }
  }
}

// The delta is in milliseconds, and encoding comes last so that GBK rows can leave it out.
struct ShiftRow {
  const char* name;
  std::string text;
  std::int32_t delta;
  std::string expected;
  TextEncodingKind encoding = kGbk;
};

// A tag is read as a time, moved and written back with its own fields and at least its old widths:
// [01:00:00.20] by -500 is 3599700 ms and keeps its hours as [00:59:59.70]. Fields out of their
// usual range are normalised, so [00:75.00] becomes 75500 ms and [01:15.50]. A fraction appears
// only when needed: [01:23] by 500 gains a digit, by 1000 it does not.
TEST(ShiftTimeTagsTest, MovesEachTagInItsOwnFormat) {
  const std::vector<ShiftRow> rows = {
      {"one tag", "[00:01.00]", 500, "[00:01.50]"},
      {"carry into the minutes", "[00:59.80]", 500, "[01:00.30]"},
      {"borrow from the minutes", "[01:00.30]", -500, "[00:59.80]"},
      {"equal tags move once each", "[00:10.00]a[00:10.00]", 500, "[00:10.50]a[00:10.50]"},
      {"neighbours", "[00:01.00][00:01.50]", 500, "[00:01.50][00:02.00]"},
      {"an unclosed [ ends nothing", "[00:01.00]a[b[00:02.00]", 500, "[00:01.50]a[b[00:02.50]"},
      {"three digits stay three", "[01:23.456]", 500, "[01:23.956]"},
      {"three digits carry", "[01:59.999]", 500, "[02:00.499]"},
      {"tenths stay tenths", "[01:23.4]", 500, "[01:23.9]"},
      {"no fraction gains one digit", "[01:23]", 500, "[01:23.5]"},
      {"no fraction, whole seconds", "[01:23]", 1000, "[01:24]"},
      {"one-digit fields stay", "[1:2.03]", 500, "[1:2.53]"},
      {"a one-digit field grows when it must", "[9:59.50]", 1000, "[10:00.50]"},
      {"wide minutes stay wide", "[001:02.03]", 500, "[001:02.53]"},
      {"minutes count past the hour", "[59:59.80]", 500, "[60:00.30]"},
      {"hours stay", "[1:02:03.45]", 500, "[1:02:03.95]"},
      {"hours carry", "[1:59:59.80]", 500, "[2:00:00.30]"},
      {"hours kept below an hour", "[01:00:00.20]", -500, "[00:59:59.70]"},
      {"hours without a fraction", "[12:34:56]", -500, "[12:34:55.5]"},
      {"seconds past 59 come out in minutes", "[00:75.00]", 500, "[01:15.50]"},
      {"word tags", "[00:01.00]<00:01.00>a <00:01.50>b", 500, "[00:01.50]<00:01.50>a <00:02.00>b"},
      {"below zero stops at zero", "[00:00.20]a[00:00.00]", -500, "[00:00.00]a[00:00.00]"},
      {"zero in three digits", "[00:00.200]", -500, "[00:00.000]"},
      {"zero with hours", "[0:00:00.2]", -500, "[0:00:00.0]"},
      {"zero without a fraction", "[00:00]", -500, "[00:00]"},
      {"a word tag stops at zero", "<00:00.20>", -500, "<00:00.00>"},
      {"a first field past 10^12 reads as 10^12", "[99999999999999:00]", 500,
       "[01000000000000:00.5]"},
      {"text and line ends stay", kNiHao + "[00:01.00]\r\nb\n[00:02.00]\r", 500,
       kNiHao + "[00:01.50]\r\nb\n[00:02.50]\r"},
      {"second byte [ opens nothing", kOpenLike + "00:01.00]", 500, kOpenLike + "00:01.00]"},
      {"second byte ] closes nothing", "[00:01.00" + kCloseLike + "]", 500,
       "[00:01.00" + kCloseLike + "]"},
      {"UTF-8 Chinese", kNiUtf8 + "[00:01.00]" + kHaoUtf8, 500, kNiUtf8 + "[00:01.50]" + kHaoUtf8,
       kUtf8},
      {"UTF-8 emoji", kEmoji + "<00:01.00>" + kEmoji, -500, kEmoji + "<00:00.50>" + kEmoji, kUtf8},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = row.text;
    ShiftTimeTags(text, row.delta, row.encoding);
    EXPECT_EQ(text, row.expected);
  }
}

TEST(ShiftTimeTagsTest, KeepsEveryOtherGroup) {
  for (const std::string& group : kNotTags) {
    SCOPED_TRACE(group);
    // Both directions start from 1000 ms, so the expected .50 endings hold only while the step is
    // 500 ms.
    for (const std::int32_t delta : {TAG_SHIFT_STEP, -TAG_SHIFT_STEP}) {
      std::string text = group + "[00:01.00]a";
      ShiftTimeTags(text, delta);
      EXPECT_EQ(text, group + (delta > 0 ? "[00:01.50]a" : "[00:00.50]a"));
    }
  }
}

// 10^12 hours are 3.6 * 10^18 ms, which fits in 64 bits with room for any 32-bit delta. The
// largest delta, 2147483647 ms, is 596:31:23.647, exactly what the first case adds.
TEST(ShiftTimeTagsTest, ExtremeDeltasDoNotOverflow) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  std::string text = "[1000000000000:00:00.000]";
  ShiftTimeTags(text, kMax);
  EXPECT_EQ(text, "[1000000000596:31:23.647]");

  // The smallest delta has no positive counterpart in 32 bits, so it must be widened before any
  // negation. The result ends in .352, which makes a tag without a fraction grow to three digits.
  text = "[1000000000000:00:00]";
  ShiftTimeTags(text, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(text, "[0999999999403:28:36.352]");  // the hours keep their 13 digits

  // 1000 ms minus about 596 hours is far below zero and must stop there, not wrap around.
  text = "[00:01.00]";
  ShiftTimeTags(text, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(text, "[00:00.00]");
}

// A plainly right model of both routines, slow and built another way: walk the characters, and
// at each one try the tag grammar as a regular expression.
const std::regex kTagPattern(R"(^(?:\[([0-9]+):([0-9]{1,2})(?::([0-9]{1,2}))?(?:\.([0-9]{1,3}))?\])"
                             R"(|<([0-9]+):([0-9]{1,2})(?::([0-9]{1,2}))?(?:\.([0-9]{1,3}))?>))");

// Two bytes for a GBK lead byte with another byte after it, otherwise one. UTF-8 can go byte by
// byte, because the bytes of its longer characters are all 0x80 or above and never equal a
// bracket.
std::size_t ModelCharLength(const std::string& text, std::size_t i, TextEncodingKind encoding) {
  // Where char is signed, 0x81 would be negative and fail the range check below.
  const auto byte = static_cast<unsigned char>(text[i]);
  return encoding == kGbk && byte >= 0x81 && byte <= 0xFE && i + 1 < text.size() ? 2 : 1;
}

// The text with each tag replaced by what `rewrite` makes of its fields and kind.
template <typename Rewrite>
std::string ModelRewrite(const std::string& text, TextEncodingKind encoding, Rewrite rewrite) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::smatch match;
    // The match holds iterators into this string, so it needs a name that lives as long as the
    // match.
    const std::string rest = text.substr(i);
    if ((text[i] == '[' || text[i] == '<') && std::regex_search(rest, match, kTagPattern)) {
      // Groups 1 to 4 belong to the square-bracket form and 5 to 8 to the angle-bracket form;
      // group 1 takes part exactly when the first form matched.
      const int base = match[1].matched ? 1 : 5;
      TimeTagFormat format;
      format.kind = base == 1 ? TimeTagKind::Line : TimeTagKind::Word;
      const std::string first = match[base], second = match[base + 1];
      const std::string third = match[base + 2], fraction = match[base + 3];
      std::int64_t seconds = 0;
      // Without a third field the first two are minutes and seconds; with one, the fields are
      // hours, minutes and seconds. The widths are kept so that the new tag can be written as wide
      // as the old one.
      if (third.empty()) {
        seconds = std::stoll(first) * 60 + std::stoll(second);
        format.minuteDigits = first.size();
        format.secondDigits = second.size();
      } else {
        seconds = (std::stoll(first) * 60 + std::stoll(second)) * 60 + std::stoll(third);
        format.hasHours = true;
        format.hourDigits = first.size();
        format.minuteDigits = second.size();
        format.secondDigits = third.size();
      }
      format.fractionDigits = fraction.size();
      std::int64_t ms = seconds * 1000;
      if (!fraction.empty()) {
        // Pads the fraction to milliseconds: "4" becomes "400", "45" becomes "450", and "456"
        // stays.
        ms += std::stoll((fraction + "00").substr(0, 3));
      }
      out += rewrite(ms, format);
      // Goes on behind the tag in the original text, so what `rewrite` returns is never scanned
      // again.
      i += static_cast<std::size_t>(match.length(0));
      continue;
    }
    // Copies a whole character, so that the second byte of a GBK pair is never tried as a bracket.
    const std::size_t length = ModelCharLength(text, i, encoding);
    out.append(text, i, length);
    i += length;
  }
  return out;
}

TEST(TagRewriteTest, AgreesWithAModelOnRandomTexts) {
  // Brackets, digits, separators, line ends, Chinese in both encodings and lead bytes followed
  // by brackets, so that tags nest, break off and meet multi-byte characters in every order.
  const std::vector<std::string> pieces = {
      "[", "]", "[", "]", "<", ">", "0",    "1",  "12", "5",        "59",   "9",     ":",
      ":", ".", "-", "+", " ", "a", "\r\n", "\n", "\r", "\xC4\xE3", "\x81", kNiUtf8, kEmoji};
  // A fixed seed, so that a failing text comes up again on the next run.
  std::mt19937 random(20240611);
  // The range includes both ends, hence the - 1. "[", "]" and ":" are listed twice in pieces and
  // so are drawn twice as often.
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 40);
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    for (int i = length(random); i > 0; --i) {
      text += pieces[pick(random)];
    }
    // Prints control characters and bytes above ASCII as escapes, which makes a failing text
    // readable.
    SCOPED_TRACE(testing::PrintToString(text));
    for (const TextEncodingKind encoding : {kGbk, kUtf8}) {
      std::string stripped = text;
      StripTimeTags(stripped, encoding);
      EXPECT_EQ(stripped, ModelRewrite(text, encoding,
                                       [](std::int64_t, const TimeTagFormat&) { return ""; }));

      // 10 ms forces tenths and whole seconds to take more digits, while -100 ms can borrow and
      // still fit in tenths.
      for (const std::int32_t delta : {TAG_SHIFT_STEP, -TAG_SHIFT_STEP, 10, -100}) {
        std::string shifted = text;
        ShiftTimeTags(shifted, delta, encoding);
        EXPECT_EQ(
            shifted,
            ModelRewrite(text, encoding, [delta](std::int64_t ms, const TimeTagFormat& format) {
              // The model stops at zero just as the rows of ShiftTimeTagsTest demand.
              const std::int64_t moved = ms + delta < 0 ? 0 : ms + delta;
              // The new tag is written with the library's own functions, so this comparison tests
              // how tags are found, read and moved; the digits themselves are pinned by the fixed
              // rows above.
              return FormatTimeTag(moved, WidenFractionToHold(format, moved));
            }));
      }
    }
  }
}

}  // namespace
