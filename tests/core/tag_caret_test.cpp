#include "core/tag_caret.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// GBK bytes of the characters used below.
const std::string kNi = "\xC4\xE3";     // 你
const std::string kHao = "\xBA\xC3";    // 好
const std::string kComma = "\xA3\xAC";  // ， (full-width comma, a mark)
const std::string kShi = "\xCA\xC0";    // 世
const std::string kJie = "\xBD\xE7";    // 界
const std::string kTag = "[00:01.00]";
// 💓 U+1F493, one four-byte GB18030 character: lead byte, digit, lead byte, digit.
const std::string kHeart = "\x94\x39\xD8\x33";
// Four-byte GB18030 characters below and above U+0800: ñ U+00F1 and the Thai letter ก U+0E01.
const std::string kEnye = "\x81\x30\x8A\x39";
const std::string kKoKai = "\x81\x32\xCE\x39";

// Presses F1 in precise mode: the tag goes in at the tag caret, and the caret moves on.
class PreciseTagging : public testing::Test {
 protected:
  void Press() {
    text_.insert(caret_, kTag);
    caret_ = TagCaretTarget(text_, caret_ + kTag.size());
    ASSERT_LE(caret_, text_.size());
  }
  // What the next press would tag.
  std::string AtCaret(std::size_t length) const { return text_.substr(caret_, length); }

  std::string text_;
  std::size_t caret_ = 0;
};

TEST_F(PreciseTagging, WalksAChineseLine) {
  text_ = kNi + kHao + kComma + kShi + kJie + "\r\nnext";  // 你好，世界
  Press();
  EXPECT_EQ(AtCaret(2), kHao);
  Press();
  EXPECT_EQ(AtCaret(2), kComma);
  Press();  // the comma is passed together with 世
  EXPECT_EQ(AtCaret(2), kJie);
  Press();
  EXPECT_EQ(AtCaret(2), "\r\n");
  Press();  // the tag goes in front of the line break
  EXPECT_EQ(AtCaret(4), "next");
  EXPECT_EQ(text_,
            kTag + kNi + kTag + kHao + kTag + kComma + kShi + kTag + kJie + kTag + "\r\nnext");
}

TEST_F(PreciseTagging, WalksAnEnglishLine) {
  text_ = "Hello big world\r\nnext";
  Press();
  EXPECT_EQ(AtCaret(3), "big");
  Press();
  EXPECT_EQ(AtCaret(5), "world");
  Press();
  EXPECT_EQ(AtCaret(2), "\r\n");
  Press();
  EXPECT_EQ(AtCaret(4), "next");
  EXPECT_EQ(text_, kTag + "Hello " + kTag + "big " + kTag + "world" + kTag + "\r\nnext");
}

// The text ends without a line break: the press after its last unit writes that unit's end,
// and further presses add nothing between.
TEST_F(PreciseTagging, EndsTheLastUnitOfTheText) {
  struct Case {
    const char* what;
    std::string text;
    std::string tagged;  // after three presses
  };
  const std::vector<Case> cases = {
      {"a word", "end", kTag + "end" + kTag + kTag},
      {"two words", "an end", kTag + "an " + kTag + "end" + kTag},
      {"a letter", "x", kTag + "x" + kTag + kTag},
      {"a Chinese character", kNi, kTag + kNi + kTag + kTag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    text_ = c.text;
    caret_ = 0;
    Press();
    Press();
    Press();
    EXPECT_EQ(text_, c.tagged);
  }
}

struct Row {
  const char* name;
  std::string after;     // the text behind the inserted tag
  std::size_t expected;  // counted from the end of the tag
};

TEST(TagCaretTargetTest, MovesToTheNextUnit) {
  const std::vector<Row> rows = {
      {"a Chinese character", kNi + kHao, 2},
      {"a full-width mark and the character after it", kComma + kShi + kJie, 4},
      {"a mark at the very end", kComma, 2},
      {"a mark and a letter before Chinese", kComma + "a" + kNi, 3},      // not inside 你
      {"a mark and a letter before a line break", kComma + "a\r\nx", 3},  // the CR, not the LF
      {"a byte 0x80 before a Chinese character", "\x80" + kNi + "x", 1},
      {"a word and a space", "Hello big", 6},
      {"a space", " x y", 1},
      {"the last word goes to the end of the text", "end", 3},
      {"a word on the last line", "one two", 4},
      {"a line break", "\r\nnext", 2},
      {"a line break at the end", "\r\n", 2},
      {"a word before a line break", "word\r\nnext word", 4},
      {"a space before the line break wins", "a b\r\nc", 2},
      {"an existing tag and its word", "[00:05.00]word next", 15},
      {"a [ without ]", "[abc def", 5},
      {"a ] that is a second byte", "[a\x81] b]c d", 9},
      {"a mark with a word after it", ", word", 2},
      {"a mark with a last word after it", ",x", 2},
      {"a CR without LF", "\rx y", 3},
      {"a space that is a second byte", "\x81 x y", 4},
      {"a CR that is a second byte is no line break", "a\x81\r\nb c", 6},
      // The mark goes with the word after it, which runs to the end of the text.
      {"nor is it the end of a line", kComma + "\x81\r\nx", 6},
      // An emoji is sung on its own, as in UTF-8: the mark goes with it.
      {"a mark before a four-byte character", kComma + kHeart + "x", 6},
      // Four-byte characters go as in UTF-8: a Latin letter is part of its word, Thai is sung
      // letter by letter.
      {"a four-byte Latin letter in a word", "ma" + kEnye + "ana x", 10},
      {"a four-byte Thai letter", kKoKai + kKoKai + " x", 4},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string text = "ab" + kTag + row.after;
    const std::size_t p = 2 + kTag.size();
    EXPECT_EQ(TagCaretTarget(text, p), p + row.expected);
  }
}

// The tags the caret rule puts into a line when F1 is pressed until the line is done.
std::string TagAll(std::string text, TextEncodingKind encoding) {
  std::size_t caret = 0;
  text += "\r\n";
  while (caret + 2 < text.size()) {
    text.insert(caret, "|");
    const std::size_t next = TagCaretTarget(text, caret + 1, encoding);
    if (next <= caret + 1) break;
    caret = next;
  }
  return text.substr(0, text.size() - 2);
}

TEST(TagCaretTargetTest, MixedLinesTakeATagPerCharacterAndWord) {
  struct MixedRow {
    const char* name;
    std::string text, tagged;
    TextEncodingKind encoding;
  };
  // 编曲：作词/陈没有 in GBK and UTF-8
  const std::string bian = "\xB1\xE0", qu = "\xC7\xFA", colon = "\xA3\xBA", zuo = "\xD7\xF7",
                    ci = "\xB4\xCA", chen = "\xB3\xC2", mei = "\xC3\xBB", you = "\xD3\xD0";
  const std::vector<MixedRow> rows = {
      {"a full-width mark before a word", bian + qu + colon + "Martin Li",
       "|" + bian + "|" + qu + "|" + colon + "Martin |Li", TextEncodingKind::Gbk},
      {"a single-byte character between Chinese", zuo + ci + "/" + chen + mei + you,
       "|" + zuo + "|" + ci + "|/|" + chen + "|" + mei + "|" + you, TextEncodingKind::Gbk},
      {"UTF-8: a full-width mark before a word", "编曲：Martin Li", "|编|曲|：Martin |Li",
       TextEncodingKind::Utf8},
      {"UTF-8: a single-byte character between Chinese", "作词/陈没有", "|作|词|/|陈|没|有",
       TextEncodingKind::Utf8},
      {"UTF-8: Japanese and Korean", "こんにちは 안녕", "|こ|ん|に|ち|は| |안|녕",
       TextEncodingKind::Utf8},
      {"UTF-8: emoji and accented words", "I 💓 café au lait", "|I |💓| |café |au |lait",
       TextEncodingKind::Utf8},
      {"UTF-8: a mark before an emoji", "好，💓x", "|好|，💓|x", TextEncodingKind::Utf8},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(TagAll(row.text, row.encoding), row.tagged);
  }
}

// The clusters come from the Qt side; here they are written out. Each row is the text after
// the tag as its clusters, and how many of them the caret passes.
TEST(TagCaretTargetTest, ClustersAreWalkedWhole) {
  struct ClusterRow {
    const char* name;
    std::vector<std::string> clusters;
    std::size_t passed;
    TextEncodingKind encoding;
  };
  const auto utf8 = TextEncodingKind::Utf8;
  const auto gbk = TextEncodingKind::Gbk;
  const std::vector<ClusterRow> rows = {
      {"a family joined from three emoji", {"👨‍👩‍👧", "x"}, 1, utf8},
      {"a flag", {"🇨🇳", "🇯🇵"}, 1, utf8},
      {"a Thai letter with its vowel", {"กิ", "น"}, 1, utf8},
      {"a full-width mark and the flag after it", {"，", "🇨🇳", "x"}, 2, utf8},
      {"a keycap begins a word", {"1️⃣", " ", "b"}, 2, utf8},
      {"a letter with a three-byte mark inside a word", {"a", "b⃝", " ", "c"}, 3, utf8},
      {"a space with a mark on it", {" Ì", "b"}, 1, utf8},
      {"GB18030: a family",
       {"\x94\x39\xD3\x38\x81\x36\xA4\x39\x94\x39\xD3\x39\x81\x36\xA4\x39\x94\x39\xD3\x37", "x"},
       1,
       gbk},
      {"GB18030: a keycap begins a word", {"1\x84\x31\x82\x35\x81\x36\xB8\x36", " ", "b"}, 2, gbk},
      {"GB18030: a mark and the family after it",
       {kComma, "\x94\x39\xD3\x38\x81\x36\xA4\x39\x94\x39\xD3\x39", "x"},
       2,
       gbk},
  };
  for (const ClusterRow& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string lead = "ab" + kTag;
    std::string text = lead;
    std::vector<std::size_t> ends;
    for (const std::string& cluster : row.clusters) {
      text += cluster;
      ends.push_back(text.size());
    }
    text += "\r\nnext";
    EXPECT_EQ(TagCaretTarget(text, lead.size(), row.encoding, ends), ends[row.passed - 1]);
  }
}

TEST(TagCaretTargetTest, ClusterEndsInsideACharacterAreNotFollowed) {
  const std::string text = "ab" + kTag + "\xE4\xBD\xA0x";  // 你x
  const std::size_t p = 2 + kTag.size();
  const std::vector<std::size_t> wrong = {p + 1, p + 2};
  EXPECT_EQ(TagCaretTarget(text, p, TextEncodingKind::Utf8, wrong), p + 3);
}

TEST(TagCaretTargetTest, Utf8TargetsNeverFallInsideACharacter) {
  const std::string text = "a|\xE4\xBD\xA0\xF0\x9F\x98\x80";  // a|你😀
  for (std::size_t p = 0; p <= text.size(); ++p) {
    SCOPED_TRACE(p);
    const std::size_t target = TagCaretTarget(text, p, TextEncodingKind::Utf8);
    EXPECT_TRUE(target == 0 || target == 1 || target == 2 || target == 5 || target == 9) << target;
  }
}

TEST(TagCaretTargetTest, KeepsTheCaretAtTheEnd) {
  struct EndRow {
    const char* name;
    std::string text;
    std::size_t p, expected;
  };
  const std::vector<EndRow> rows = {
      {"tag at the very end", "ab" + kTag, 12, 12},
      {"tag before the last byte, which it passes", "ab" + kTag + "x", 12, 13},
      {"past the end", "abc", 7, 3},
      {"empty text", "", 0, 0},
      {"largest index", "abc", static_cast<std::size_t>(-1), 3},
      {"on the second byte of the last character", "a" + kNi, 2, 1},
      {"on the LF of the closing line break", "a\r\n", 2, 1},
      {"on the third byte of a four-byte character", "a" + kHeart, 3, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(TagCaretTarget(row.text, row.p), row.expected);
  }
}

}  // namespace
