/*
 * Pins down how a lyrics file is split into four header fields and a body, and how both are joined
 * again. ParseLyricsFile may take a header line out of the text only when its value is kept in a
 * field; other lines stay in the body byte for byte. Most cases are tables that ExpectParses runs,
 * comparing the fields and the body of each row. The round trip test then puts FormatHeaderBlock
 * in front of many bodies, parses the result and builds the file anew from what it read.
 */
#include "core/lyrics_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using std::nullopt;
using Field = std::optional<std::string>;

// GBK bytes.
const std::string kNiHao = "\xC4\xE3\xBA\xC3";  // 你好
const std::string kCloseLike = "\x81]";         // a character whose second byte is "]"

TEST(FormatHeaderBlockTest, WritesTheFourLinesAndTheEmptyLine) {
  EXPECT_EQ(FormatHeaderBlock("", "", "", ""), "[ar:]\r\n[ti:]\r\n[al:]\r\n[by:]\r\n\r\n");
  // Each empty group is 5 bytes plus CR LF, so four lines make 28, and the closing empty line adds
  // 2.
  EXPECT_EQ(FormatHeaderBlock("", "", "", "").size(), 30u);
  EXPECT_EQ(FormatHeaderBlock("A", " T ", kNiHao, "E:1"),
            "[ar:A]\r\n[ti: T ]\r\n[al:" + kNiHao + "]\r\n[by:E:1]\r\n\r\n");
}

struct ParseRow {
  const char* name;
  std::string file;
  // nullopt means that no group set the field, while an empty string means that a group such as
  // [ti:] was there with an empty value. The rows keep the two apart.
  Field artist, title, album, editor;
  std::string body;
};

// Uses EXPECT throughout, so one wrong field hides neither the other fields nor the later rows.
// Rows must hold no NUL byte, because cutAtNul is expected to be false here; StopsAtANulByte
// covers that case.
void ExpectParses(const std::vector<ParseRow>& rows) {
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const LyricsFileContent content = ParseLyricsFile(row.file);
    EXPECT_EQ(content.artist, row.artist);
    EXPECT_EQ(content.title, row.title);
    EXPECT_EQ(content.album, row.album);
    EXPECT_EQ(content.editor, row.editor);
    EXPECT_EQ(content.body, row.body);
    EXPECT_FALSE(content.cutAtNul);
  }
}

TEST(ParseLyricsFileTest, ReadsTheHeaderGroups) {
  // Keys are matched without regard to case or to blanks around them, but a value is taken exactly
  // as written: [ TI :x] sets the title to x, and [ti: a ] sets it to a with both blanks.
  ExpectParses({
      {"as Save writes it", "[ar:A]\r\n[ti:T]\r\n[al:L]\r\n[by:E]\r\n\r\nla", "A", "T", "L", "E",
       "la"},
      {"no header", "la\r\nli", nullopt, nullopt, nullopt, nullopt, "la\r\nli"},
      {"empty file", "", nullopt, nullopt, nullopt, nullopt, ""},
      {"key in upper case with spaces", "[ TI :x]\r\nla", nullopt, "x", nullopt, nullopt, "la"},
      {"value keeps its spaces", "[ti: a ]\r\nla", nullopt, " a ", nullopt, nullopt, "la"},
      {"value with a colon", "[ti:a:b]\r\n", nullopt, "a:b", nullopt, nullopt, ""},
      {"empty value empties the field", "[ti:]\r\n", nullopt, "", nullopt, nullopt, ""},
      {"two groups on a line", "[ti:t][ar:a]\r\nla", "a", "t", nullopt, nullopt, "la"},
      {"Chinese value", "[ar:" + kNiHao + "]\r\n", kNiHao, nullopt, nullopt, nullopt, ""},
      {"] as a second byte stays in the value", "[ti:" + kCloseLike + "x]\r\n", nullopt,
       kCloseLike + "x", nullopt, nullopt, ""},
      // The unclosed group is text of the line, so the line stays.
      {"a [ without ] ends the line's scan", "[ti:t][ar:a\r\n[al:l]", nullopt, "t", "l", nullopt,
       "[ti:t][ar:a\r\n"},
      {"group after an unclosed [ is not read", "[x[ti:t]\r\n", nullopt, nullopt, nullopt, nullopt,
       "[x[ti:t]\r\n"},
  });
}

TEST(ParseLyricsFileTest, KeepsEveryOtherLineWhole) {
  // A line leaves the body only if it is made up of header groups alone. In [ti:t][xx:y] the
  // unknown group holds the line back, and in the [ar:a] line the blank at its end does, though
  // title and artist are still set from them.
  ExpectParses({
      {"time tag lines stay", "[01:23.45]la\r\n[xx:y]li\r\n", nullopt, nullopt, nullopt, nullopt,
       "[01:23.45]la\r\n[xx:y]li\r\n"},
      {"a lyric line with a header group stays", "[01:00.00]la[ti:t]\r\nli", nullopt, "t", nullopt,
       nullopt, "[01:00.00]la[ti:t]\r\nli"},
      {"a header group beside another group stays", "[ti:t][xx:y]\r\n[ar:a] \r\n", "a", "t",
       nullopt, nullopt, "[ti:t][xx:y]\r\n[ar:a] \r\n"},
      {"header line in the middle", "la\r\n[ti:t]\r\nli", nullopt, "t", nullopt, nullopt,
       "la\r\nli"},
      {"the empty line after a middle header stays", "la\r\n[ti:t]\r\n\r\nli", nullopt, "t",
       nullopt, nullopt, "la\r\n\r\nli"},
      {"header as the last line without line end", "la\r\n[ti:t]", nullopt, "t", nullopt, nullopt,
       "la\r\n"},
      // Only the top block may repeat a value: a later line of a key already set is the body's.
      {"the same header line twice", "[ti:t]\r\nx\r\n[ti:t]\r\ny", nullopt, "t", nullopt, nullopt,
       "x\r\n[ti:t]\r\ny"},
      // The second line ends with the text of the first but holds no header group of its own.
      {"a line ending like a header line", "[ti:t]\r\n[ab[ti:t]\r\nnext", nullopt, "t", nullopt,
       nullopt, "[ab[ti:t]\r\nnext"},
      {"a key that holds a second byte", "[ti\x81:x]\r\n", nullopt, nullopt, nullopt, nullopt,
       "[ti\x81:x]\r\n"},
      {"lines ending in LF", "[ti:t]\n[ar:a]\n\nla\nli\n", "a", "t", nullopt, nullopt, "la\nli\n"},
      {"mixed line ends", "[ti:t]\r\n[ar:a]\n\r\nla", "a", "t", nullopt, nullopt, "la"},
  });
}

TEST(ParseLyricsFileTest, EndsLinesAtCrLfLfAndALoneCr) {
  // Removing header lines must not create a new line break. In the row with a\r, [ti:t] and
  // [ar:x], taking out both headers would bring the CR behind a next to the LF of the empty line,
  // and two line ends would become one CR LF. So [ar:x] sets its field but also stays in the body.
  ExpectParses({
      {"lines ending in a lone CR",
       "[ti:Song]\r[ar:Singer]\r\r[00:01.00]first line\r[00:02.00]second line\r", "Singer", "Song",
       nullopt, nullopt, "[00:01.00]first line\r[00:02.00]second line\r"},
      {"one line without a line end", "[ti:Song][00:01.00]only lyric line", nullopt, "Song",
       nullopt, nullopt, "[ti:Song][00:01.00]only lyric line"},
      {"a lone CR before a header line", "la\r[ti:t]\r\nli", nullopt, "t", nullopt, nullopt,
       "la\rli"},
      {"a CR before the CR LF is a line end of its own", "[ti:t]\r\r\nla\r\r\n", nullopt, "t",
       nullopt, nullopt, "la\r\r\n"},
      {"LF CR is two line ends", "[ti:t]\n\r[ar:a]\n\rla", "a", "t", nullopt, nullopt, "\rla"},
      {"a header line between a lone CR and an LF stays", "a\r[ti:t]\r\n[ar:x]\r\n\nb", "x", "t",
       nullopt, nullopt, "a\r[ar:x]\r\n\nb"},
      {"a CR inside a value ends it", "[ti:a\rb]\r\n", nullopt, nullopt, nullopt, nullopt,
       "[ti:a\rb]\r\n"},
  });
}

TEST(ParseLyricsFileTest, ARepeatedKeyKeepsEveryValue) {
  // The first value wins the field, and a different later value stays in the body so that saving
  // does not lose it. With [by:A] and then [by:B], the editor is A and the [by:B] line is body
  // text; the empty line behind it is then no longer the separator and stays too.
  ExpectParses({
      {"two values at the top", "[by:A]\r\n[by:B]\r\n\r\nla", nullopt, nullopt, nullopt, "A",
       "[by:B]\r\n\r\nla"},
      {"the same value at the top goes once", "[by:A]\r\n[by:A]\r\n\r\nla", nullopt, nullopt,
       nullopt, "A", "la"},
      {"a later header line of its own still sets its field", "[by:A]\r\n[by:B]\r\n[ti:T]\r\nla",
       nullopt, "T", nullopt, "A", "[by:B]\r\nla"},
      {"two values on one line", "[ti:b][ti:c]\r\nla", nullopt, "b", nullopt, nullopt,
       "[ti:b][ti:c]\r\nla"},
      {"a key first set by a lyric line", "[00:01.00]la[ar:x]\r\n[ar:y]\r\n", "x", nullopt, nullopt,
       nullopt, "[00:01.00]la[ar:x]\r\n[ar:y]\r\n"},
      {"a value in the middle", "[ti:a]\r\nla\r\n[ti:b]\r\n", nullopt, "a", nullopt, nullopt,
       "la\r\n[ti:b]\r\n"},
  });
}

TEST(ParseLyricsFileTest, TakesOnlyOneEmptyLineAfterTheTopHeaders) {
  // The separator is the one empty line that FormatHeaderBlock writes, so just one is dropped, and
  // only when header lines stand above it with no body text before. A second empty line belongs to
  // the body even if another header line comes between the two.
  ExpectParses({
      {"one empty line", "[ti:t]\r\n\r\nla", nullopt, "t", nullopt, nullopt, "la"},
      {"the second empty line is the body's", "[ti:t]\r\n\r\n\r\nla", nullopt, "t", nullopt,
       nullopt, "\r\nla"},
      {"an empty first line is the body's", "\r\n[ti:t]\r\nla", nullopt, "t", nullopt, nullopt,
       "\r\nla"},
      {"an empty line after body text stays", "[ti:t]\r\nla\r\n\r\n", nullopt, "t", nullopt,
       nullopt, "la\r\n\r\n"},
      {"header lines after the separator", "[ti:t]\r\n\r\n[ar:a]\r\n\r\nla", "a", "t", nullopt,
       nullopt, "\r\nla"},
      {"no header, no separator", "\r\nla", nullopt, nullopt, nullopt, nullopt, "\r\nla"},
  });
}

TEST(ParseLyricsFileTest, StopsAtANulByte) {
  // The length is given because a string built from the literal alone would end at the NUL. The
  // parts are 8, 7 and 8 bytes, 23 in all, with the NUL at offset 10, so the artist line lies
  // behind the cut and must not be read.
  const std::string file = std::string("[ti:t]\r\nla\0li\r\n[ar:a]\r\n", 23);
  const LyricsFileContent content = ParseLyricsFile(file);
  EXPECT_TRUE(content.cutAtNul);
  EXPECT_EQ(content.body, "la");
  EXPECT_EQ(content.title, "t");
  EXPECT_FALSE(content.artist.has_value());

  // A NUL as the very first byte leaves nothing to read, but the cut must still be reported.
  EXPECT_TRUE(ParseLyricsFile(std::string(1, '\0')).cutAtNul);
}

struct RoundTripRow {
  const char* name;
  std::string body;
};

// Open and Save again must give back the same bytes, however the body begins or ends.
TEST(ParseLyricsFileTest, ReadsBackWhatSaveWrites) {
  // The block in front sets all four keys, even to empty values, so a line like [ti:other] in a
  // body finds its key already set and must stay. A body that begins with an empty line gives two
  // in a row, of which only the block's own may go.
  const std::vector<RoundTripRow> bodies = {
      {"empty", ""},
      {"one line without line end", "la"},
      {"lines", "[00:01.00]la\r\n[00:02.00]li"},
      {"ending in a line end", "la\r\n"},
      {"starting with an empty line", "\r\nX"},
      {"only empty lines", "\r\n\r\n"},
      {"LF lines", "la\nli\n"},
      {"a lone LF", "\n"},
      {"CR lines", "la\rli\r"},
      {"header groups in the body", "[ti:other]\r\n[00:01.00]la[ar:x]\r\n[ti:t][ti:u]"},
      {"Chinese", "[00:01.00]" + kNiHao + "\r\n" + kCloseLike + "\r\n"},
      {"other groups", "[xx:y]\r\n[01:02.03]"},
  };
  struct Fields {
    std::string artist, title, album, editor;
  };
  // The last set puts blanks, GBK characters, a colon and an opening bracket into the values. They
  // come back whole because a value starts behind the first colon and may itself hold a colon or a
  // "[".
  const std::vector<Fields> fieldSets = {
      {"", "", "", ""},
      {"A", "T", "L", "E"},
      {" a ", kNiHao, "x:y", "[z"},
  };
  for (const auto& fields : fieldSets) {
    for (const auto& row : bodies) {
      SCOPED_TRACE(std::string(row.name) + " with artist '" + fields.artist + "'");
      const std::string file =
          FormatHeaderBlock(fields.artist, fields.title, fields.album, fields.editor) + row.body;
      const LyricsFileContent content = ParseLyricsFile(file);
      EXPECT_EQ(content.artist, fields.artist);
      EXPECT_EQ(content.title, fields.title);
      EXPECT_EQ(content.album, fields.album);
      EXPECT_EQ(content.editor, fields.editor);
      EXPECT_EQ(content.body, row.body);
      // The fields can be dereferenced because the block writes all four groups, so an empty field
      // is read back as an empty string and not as nullopt. Comparing the whole file also catches
      // a byte that moved between header and body.
      EXPECT_EQ(
          FormatHeaderBlock(*content.artist, *content.title, *content.album, *content.editor) +
              content.body,
          file);
    }
  }
}

TEST(LyricsExtensionTest, LooksAtTheLastThreeBytesIgnoringCase) {
  struct Row {
    std::string path;
    bool lrc, kok;
  };
  // No dot is needed: songlrc and a bare lrc count, since just the last three bytes are compared.
  // A name shorter than three bytes matches neither, and a blank at the end of song.lrc shifts the
  // compared bytes and spoils the match.
  const std::vector<Row> rows = {
      {"song.lrc", true, false},  {"song.kok", false, true},  {"song.LRC", true, false},
      {"song.Kok", false, true},  {"song.txt", false, false}, {"songlrc", true, false},
      {"SONG.KOK", false, true},  {"a.lRc", true, false},     {"lrc", true, false},
      {"rc", false, false},       {"", false, false},         {"song.lrc ", false, false},
      {"a.kok.lrc", true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(HasLrcExtension(row.path), row.lrc);
    EXPECT_EQ(HasKokExtension(row.path), row.kok);
  }
}

}  // namespace
