#include "core/tag_rewrite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/mbcs.h"
#include "core/time_tag.h"

namespace {

// GBK bytes. 0x81 0x5B and 0x81 0x5D are characters whose second byte has the value of "["
// and "]"; neither opens or closes a group.
const std::string kNiHao = "\xC4\xE3\xBA\xC3";  // 你好
const std::string kOpenLike = "\x81[";
const std::string kCloseLike = "\x81]";

struct Row {
  const char* name;
  std::string text;
  std::string expected;
};

TEST(StripTimeTagsTest, RemovesEveryGroup) {
  const std::vector<Row> rows = {
      {"tags around Chinese", "[00:01.00]" + kNiHao + "[00:02.00]", kNiHao},
      {"no group", "plain text\r\n", "plain text\r\n"},
      {"empty", "", ""},
      {"empty group", "a[]b", "ab"},
      {"no closing bracket", "[00:01.00", "[00:01.00"},
      {"a stray ] stays", "a]b[00:01.00]c", "a]bc"},
      {"a [ inside a group", "[a[b]c]", "c]"},
      {"an unclosed [ ends the scan", "x[1]y[2\r\nz", "xy[2\r\nz"},
      {"a group may span a line break", "a[2\r\n[3]b", "ab"},
      {"line ends stay", "[00:01.00]a\r\n[00:02.00]b\r\n", "a\r\nb\r\n"},
      {"header groups count too", "[ar:x]\r\n", "\r\n"},
      {"adjacent groups", "[1][2][3]x", "x"},
      {"second byte [ opens nothing", "[1]" + kOpenLike + "a]b", kOpenLike + "a]b"},
      {"second byte ] closes nothing", "[ti" + kCloseLike + "x]y", "y"},
      {"second byte [ right before a [", "\xC4[00:01.00]", "\xC4[00:01.00]"},
      {"lead byte at the end", "[1]\x81", "\x81"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = row.text;
    StripTimeTags(text);
    EXPECT_EQ(text, row.expected);
  }
}

TEST(ShiftTimeTagsTest, AddsTheStep) {
  const std::vector<Row> rows = {
      {"one tag", "[00:01.00]", "[00:01.50]"},
      {"carry into the minutes", "[00:59.80]", "[01:00.30]"},
      {"equal tags move once each", "[00:10.00]a[00:10.00]", "[00:10.50]a[00:10.50]"},
      {"neighbours", "[00:01.00][00:01.50]", "[00:01.50][00:02.00]"},
      {"a group without digits", "[ar:x]", "[00:00.50]"},
      {"an unclosed [ ends the scan", "[00:01.00]a[b", "[00:01.50]a[b"},
      {"any form comes out in ten bytes", "[1:2.03]", "[01:02.53]"},
      {"an empty group grows", "[]x", "[00:00.50]x"},
      {"the hour is dropped", "[59:59.80]", "[00:00.30]"},
      {"text and line ends stay", kNiHao + "[00:01.00]\r\nb", kNiHao + "[00:01.50]\r\nb"},
      {"second byte [ opens nothing", kOpenLike + "00:01.00]", kOpenLike + "00:01.00]"},
      {"second byte ] closes nothing", "[00:01.00" + kCloseLike + "]", "[00:01.50]"},
      {"saturated value", "[99999999999]", "[31:24.14]"},
      {"saturated below zero", "[-99999999999]", "[00:00.00]"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = row.text;
    ShiftTimeTags(text, TAG_SHIFT_STEP);
    EXPECT_EQ(text, row.expected);
  }
}

TEST(ShiftTimeTagsTest, SubtractsTheStep) {
  const std::vector<Row> rows = {
      {"one tag", "[00:01.00]", "[00:00.50]"},
      {"down to zero", "[00:00.50]", "[00:00.00]"},
      {"below zero stops at zero", "[00:00.20]a[00:00.00]", "[00:00.00]a[00:00.00]"},
      {"borrow from the minutes", "[01:00.30]", "[00:59.80]"},
      {"lowest value", "[-99999999999]", "[00:00.00]"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = row.text;
    ShiftTimeTags(text, -TAG_SHIFT_STEP);
    EXPECT_EQ(text, row.expected);
  }
}

TEST(ShiftTimeTagsTest, ExtremeDeltasDoNotOverflow) {
  std::string text = "[99999999999]";
  ShiftTimeTags(text, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(text, FormatTimeTag(2u * std::numeric_limits<std::int32_t>::max()));

  text = "[-99999999999]";
  ShiftTimeTags(text, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(text, "[00:00.00]");
}

// The rewrite as the editor always defined it: find the first group, change it, search again.
// Slow on long texts, but plainly right, so the one-pass routines must agree with it.
void StripBySearchingAgain(std::string& text) {
  for (std::size_t open = mbcs::Find(text, '['); open != mbcs::npos; open = mbcs::Find(text, '[')) {
    const std::size_t close = mbcs::Find(text, ']', open);
    if (close == mbcs::npos) {
      return;
    }
    text.erase(open, close - open + 1);
  }
}

void ShiftBySearchingAgain(std::string& text, std::int32_t delta) {
  for (std::size_t open = mbcs::Find(text, '['); open != mbcs::npos;) {
    const std::size_t close = mbcs::Find(text, ']', open);
    if (close == mbcs::npos) {
      return;
    }
    const std::int64_t value =
        std::int64_t{ParseTimeTag(text.substr(open, close - open + 1))} + delta;
    const std::string tag = FormatTimeTag(value < 0 ? 0u : static_cast<std::uint32_t>(value));
    text.replace(open, close - open + 1, tag);
    open = mbcs::Find(text, '[', open + tag.size());
  }
}

TEST(TagRewriteTest, AgreesWithSearchingAgainOnRandomTexts) {
  // Brackets, digits, separators, line ends, Chinese and lead bytes followed by brackets, so
  // that groups nest, break off and meet double-byte characters in every order.
  const std::vector<std::string> pieces = {"[", "]", "[", "]",    "1",        "5",    ":", ".",
                                           "-", " ", "a", "\r\n", "\xC4\xE3", "\x81", "\\"};
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 40);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int i = length(random); i > 0; --i) {
      text += pieces[pick(random)];
    }
    SCOPED_TRACE(testing::PrintToString(text));

    std::string stripped = text, strippedAgain = text;
    StripTimeTags(stripped);
    StripBySearchingAgain(strippedAgain);
    EXPECT_EQ(stripped, strippedAgain);

    for (const std::int32_t delta : {TAG_SHIFT_STEP, -TAG_SHIFT_STEP}) {
      std::string shifted = text, shiftedAgain = text;
      ShiftTimeTags(shifted, delta);
      ShiftBySearchingAgain(shiftedAgain, delta);
      EXPECT_EQ(shifted, shiftedAgain);
    }
  }
}

}  // namespace
