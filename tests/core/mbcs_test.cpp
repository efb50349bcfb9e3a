#include "core/mbcs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

// GBK bytes used below. 0x81 0x5B, 0x81 0x5D and 0x95 0x5C are double-byte characters whose
// second byte has the value of "[", "]" and the backslash.
constexpr const char* kNi = "\xC4\xE3";       // 你
constexpr const char* kHao = "\xBA\xC3";      // 好
constexpr const char* kOpenLike = "\x81[";    // second byte 0x5B
constexpr const char* kCloseLike = "\x81]";   // second byte 0x5D
constexpr const char* kSlashLike = "\x95\\";  // second byte 0x5C
// Four-byte GB18030 characters: 💓 (U+1F493) and 𠂉 (U+20089). Their second and fourth bytes
// have the values of digits, their third byte is a lead byte.
constexpr const char* kHeart = "\x94\x39\xD8\x33";
constexpr const char* kExtB = "\x95\x32\x82\x36";

std::string Cat(std::initializer_list<std::string> parts) {
  std::string joined;
  for (const auto& part : parts) {
    joined += part;
  }
  return joined;
}

TEST(MbcsTest, LeadByteRange) {
  EXPECT_FALSE(mbcs::IsLeadByte(0x80));
  EXPECT_TRUE(mbcs::IsLeadByte(0x81));
  EXPECT_TRUE(mbcs::IsLeadByte(0xFE));
  EXPECT_FALSE(mbcs::IsLeadByte(0xFF));
  EXPECT_FALSE(mbcs::IsLeadByte('['));
}

TEST(MbcsTest, CharLength) {
  const std::string text = Cat({"a", kNi, "\x81"});  // a 你 and a lead byte that ends the text
  EXPECT_EQ(mbcs::CharLength(text, 0), 1u);
  EXPECT_EQ(mbcs::CharLength(text, 1), 2u);
  EXPECT_EQ(mbcs::CharLength(text, 3), 1u);

  struct Row {
    const char* name;
    std::string text;
    std::size_t expected;
  };
  const std::vector<Row> rows = {
      {"four-byte character", Cat({kHeart, "x"}), 4},
      {"four-byte character at the end", kExtB, 4},
      {"three of four bytes", "\x94\x39\xD8", 2},
      {"no digit in fourth place", "\x94\x39\xD8x", 2},
      {"no lead byte in third place", "\x94\x39\x39\x33", 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(mbcs::CharLength(row.text, 0), row.expected);
  }
}

struct FindRow {
  const char* name;
  std::string text;
  char ch;
  std::size_t from;
  std::size_t expected;
};

TEST(MbcsTest, FindStepsOverDoubleByteCharacters) {
  const std::vector<FindRow> rows = {
      {"plain", "ab[c", '[', 0, 2},
      {"from the match", "ab[c", '[', 2, 2},
      {"from past the match", "ab[c", '[', 3, mbcs::npos},
      {"none", "abc", '[', 0, mbcs::npos},
      {"empty text", "", '[', 0, mbcs::npos},
      {"second byte is [", Cat({kOpenLike, "x["}), '[', 0, 3},
      {"second byte is ]", Cat({kCloseLike, "]"}), ']', 0, 2},
      {"second byte is backslash", Cat({kSlashLike, "\\"}), '\\', 0, 2},
      {"only a second byte", Cat({kOpenLike}), '[', 0, mbcs::npos},
      {"after Chinese", Cat({kNi, kHao, "["}), '[', 0, 4},
      {"lead byte at the end", "ab\x81", '\x81', 0, 2},
      {"third byte of four", Cat({kHeart, "\xD8"}), '\xD8', 0, 4},
      {"digit inside four bytes", Cat({kHeart, "9"}), '9', 0, 4},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(mbcs::Find(row.text, row.ch, row.from), row.expected);
  }
}

TEST(MbcsTest, FindStringMatchesOnlyOnCharacterBoundaries) {
  struct Row {
    const char* name;
    std::string text, needle;
    std::size_t from, expected;
  };
  const std::vector<Row> rows = {
      {"plain", "ab\r\ncd", "\r\n", 0, 2},
      {"starting inside a character", Cat({kOpenLike, "]"}), "[]", 0, mbcs::npos},
      {"after a false start", Cat({kOpenLike, "][]"}), "[]", 0, 3},
      {"from an index", "[][]", "[]", 1, 2},
      {"needle longer than the rest", "ab[", "[]", 0, mbcs::npos},
      {"empty needle", "abc", "", 1, 1},
      {"empty needle at the end", "abc", "", 3, 3},
      {"needle at the third byte of four", Cat({kHeart, "\xD8\x33"}), "\xD8\x33", 0, 4},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(mbcs::FindString(row.text, row.needle, row.from), row.expected);
  }
}

TEST(MbcsTest, ReverseFindSkipsSecondBytes) {
  // A folder whose name ends in a character with second byte 0x5C: the split is at the real
  // backslash in front of it.
  EXPECT_EQ(mbcs::ReverseFind(Cat({"a\\b", kSlashLike}), '\\'), 1u);
  EXPECT_EQ(mbcs::ReverseFind("a.b.c", '.'), 3u);
  EXPECT_EQ(mbcs::ReverseFind("abc", '.'), mbcs::npos);
  EXPECT_EQ(mbcs::ReverseFind("", '.'), mbcs::npos);
}

TEST(MbcsTest, EqualsIgnoreAsciiCase) {
  struct Row {
    std::string a, b;
    bool expected;
  };
  const std::vector<Row> rows = {
      {"ti", "TI", true},
      {"Ar", "aR", true},
      {"ti", "tj", false},
      {"ti", "ti ", false},
      {"", "", true},
      {Cat({kNi}), Cat({kNi}), true},
      {Cat({kNi}), Cat({kHao}), false},
      // 0x81 0x41 and 0x81 0x61 are two different characters, not "A" and "a".
      {"\x81"
       "A",
       "\x81"
       "a",
       false},
      {"[", "{", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.a + " / " + row.b);
    EXPECT_EQ(mbcs::EqualsIgnoreAsciiCase(row.a, row.b), row.expected);
  }
}

TEST(MbcsTest, Trim) {
  struct Row {
    const char* name;
    std::string text, trimmed, trimmedRight;
  };
  const std::vector<Row> rows = {
      {"every kind of white space", " \t\r\n\v\fti \t\r\n\v\f", "ti", " \t\r\n\v\fti"},
      {"inner space stays", " a b ", "a b", " a b"},
      {"nothing to trim", "ab", "ab", "ab"},
      {"only white space", " \t ", "", ""},
      {"empty", "", "", ""},
      {"Chinese", Cat({" ", kNi, " "}), Cat({kNi}), Cat({" ", kNi})},
      // 0x81 0x20: the space is the second byte of the character and is kept.
      {"space as a second byte", "a\x81  ", "a\x81 ", "a\x81 "},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(mbcs::Trim(row.text), row.trimmed);
    EXPECT_EQ(mbcs::TrimRight(row.text), row.trimmedRight);
  }
}

TEST(MbcsTest, CharStart) {
  const std::string chinese = Cat({kNi, kHao});               // 你好
  const std::string mixed = Cat({"a", kNi, kOpenLike, "b"});  // a 你 0x81 0x5B b
  struct Row {
    const char* name;
    std::string text;
    std::size_t index, expected;
  };
  const std::vector<Row> rows = {
      {"lead byte", chinese, 2, 2},
      {"second byte", chinese, 3, 2},
      {"first character", chinese, 1, 0},
      {"past the end", chinese, 4, 4},
      {"ASCII", mixed, 0, 0},
      {"second byte after ASCII", mixed, 2, 1},
      {"second byte with the value of [", mixed, 4, 3},
      {"ASCII after a character", mixed, 5, 5},
      {"lone lead byte at the end", "ab\x81", 2, 2},
      {"second byte of four", Cat({"a", kHeart}), 2, 1},
      {"third byte of four", Cat({"a", kHeart}), 3, 1},
      {"fourth byte of four", Cat({"a", kHeart}), 4, 1},
      {"four-byte after four-byte", Cat({kHeart, kExtB}), 6, 4},
      {"after Chinese", Cat({kNi, kHeart}), 4, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(mbcs::CharStart(row.text, row.index), row.expected);
  }
}

// Find and CharStart skip ahead and look back instead of walking the text; they must agree
// with a walk from the start on texts where lead bytes meet brackets and digits in every order.
// UTF-8 text steps by whole well-formed sequences; bytes that form none stand alone, one by
// one, as the file decoder carries them, so that a step of the walk is a character on screen.
TEST(MbcsTest, Utf8StepsOnlyOverWellFormedSequences) {
  struct Row {
    const char* name;
    std::string text;
    std::size_t sequenceLength;
  };
  const std::vector<Row> rows = {
      {"ASCII", "a", 1},
      {"two bytes", "\xC3\xA9", 2},
      {"three bytes", "\xE4\xBD\xA0", 3},
      {"four bytes", "\xF0\x9F\x98\x80", 4},
      {"highest scalar", "\xF4\x8F\xBF\xBF", 4},
      {"continuation byte", "\x80", 0},
      {"overlong two bytes", "\xC0\x80", 0},
      {"overlong three bytes", "\xE0\x80\x80", 0},
      {"overlong four bytes", "\xF0\x80\x80\x80", 0},
      {"surrogate", "\xED\xA0\x80", 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
      {"no such lead byte", "\xF5\x80\x80\x80", 0},
      {"cut short", "\xE4\xBD", 0},
      {"ASCII in the middle", "\xE4\x41\xA0", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(mbcs::Utf8SequenceLength(row.text, 0), row.sequenceLength);
    const std::size_t step = mbcs::CharLength(row.text, 0, TextEncodingKind::Utf8);
    EXPECT_EQ(step, std::max<std::size_t>(row.sequenceLength, 1));
    // Every byte inside the step belongs to the character at 0; every byte past it starts its own.
    for (std::size_t i = 0; i < row.text.size(); ++i) {
      EXPECT_EQ(mbcs::CharStart(row.text, i, TextEncodingKind::Utf8), i < step ? 0 : i) << i;
    }
  }
}

TEST(MbcsTest, AgreesWithAWalkFromTheStart) {
  const std::string alphabet = "[]\\a 0129\x81\x94\xC4\xE3\x80\xFF";
  const auto isLead = [](char byte) {
    return static_cast<unsigned char>(byte) >= 0x81 && static_cast<unsigned char>(byte) <= 0xFE;
  };
  const auto isDigit = [](char byte) { return byte >= '0' && byte <= '9'; };
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 24);
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    for (int i = length(random); i > 0; --i) {
      text += alphabet[pick(random)];
    }
    SCOPED_TRACE(testing::PrintToString(text));
    std::vector<std::size_t> startOf(text.size(), 0);
    std::vector<bool> starts(text.size(), false);
    for (std::size_t i = 0; i < text.size();) {
      std::size_t step = 1;
      if (isLead(text[i]) && i + 3 < text.size() && isDigit(text[i + 1]) && isLead(text[i + 2]) &&
          isDigit(text[i + 3])) {
        step = 4;
      } else if (isLead(text[i]) && i + 1 < text.size()) {
        step = 2;
      }
      EXPECT_EQ(mbcs::CharLength(text, i), step) << "index " << i;
      starts[i] = true;
      for (std::size_t j = i; j < i + step; ++j) {
        startOf[j] = i;
      }
      i += step;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
      EXPECT_EQ(mbcs::CharStart(text, i), startOf[i]) << "index " << i;
    }
    for (const char ch : {'[', ']', '\\', '0', '\x80', '\xC4', '\x81'}) {
      for (std::size_t from = 0; from <= text.size(); ++from) {
        if (from < text.size() && !starts[from]) {
          continue;
        }
        std::size_t expected = mbcs::npos;
        for (std::size_t i = from; i < text.size(); ++i) {
          if (starts[i] && text[i] == ch) {
            expected = i;
            break;
          }
        }
        EXPECT_EQ(mbcs::Find(text, ch, from), expected) << "from " << from << " for " << ch;
      }
    }
  }
}

}  // namespace
