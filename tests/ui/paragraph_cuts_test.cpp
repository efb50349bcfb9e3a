/*
 * Checks where ParagraphCuts divides paragraphs that are too long. A table pins the exact cuts for
 * small texts, and a long generated text is then walked to see that the rules hold wherever the
 * limit happens to fall.
 */
#include "document/paragraph_cuts.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Cuts are offsets into the whole text in UTF-16 units, each the start of a new piece: in
// "ab\nabcdefghij\nab" the long paragraph starts at 3, so a limit of 8 cuts at 11.
struct CutCase {
  const char* name;
  QString text;
  qsizetype longest;
  std::vector<qsizetype> cuts;
};

TEST(ParagraphCutsTest, CutsOnlyParagraphsLongerThanTheLimitAndKeepsCharactersWhole) {
  const QString e = QStringLiteral("e\u0301");  // e and a combining acute accent
  const QString emoji = QStringLiteral("\U0001F600");
  const QString family = QStringLiteral("\U0001F468\u200D\U0001F469");  // man ZWJ woman
  // With a limit of 32 the last eighth is 4 units: a space at 29 moves the cut to 30, while one at
  // 27 is too early and the cut stays at 32.
  const std::vector<CutCase> cases = {
      {"a paragraph of the limit stays whole", QStringLiteral("abcdefgh"), 8, {}},
      {"one unit over is cut at the limit", QStringLiteral("abcdefghi"), 8, {8}},
      {"a long run is cut at every limit", QString(20, u'x'), 8, {8, 16}},
      {"line ends start the count again",
       QStringLiteral("abcdefgh\nabcdefgh\rabcdefgh\u2029x"),
       8,
       {}},
      {"a line separator is inside its paragraph", QStringLiteral("abcd\u2028fghi"), 8, {8}},
      {"only the long paragraph is cut", QStringLiteral("ab\nabcdefghij\nab"), 8, {11}},
      {"after a space in the last eighth",
       QStringLiteral("abcdefghijklmnopqrstuvwxyzABC DEFGHIJ"),
       32,
       {30}},
      {"not after a space before the last eighth",
       QStringLiteral("abcdefghijklmnopqrstuvwxyzA CDEFGHIJ"),
       32,
       {32}},
      {"never inside a surrogate pair", QStringLiteral("abcdefg") + emoji + emoji, 8, {7}},
      {"never in front of a combining mark",
       QStringLiteral("abcdefg") + e + QStringLiteral("xyz"),
       8,
       {7}},
      {"never next to a zero-width joiner",
       QStringLiteral("abcdef") + family + QStringLiteral("xyz"),
       8,
       {6}},
      {"never between the two halves of a flag",
       QStringLiteral("abcdef\U0001F1E8\U0001F1F3xyz"),
       8,
       {6}},
      {"raw bytes are cut like any character", QString(10, QChar(0xDC81)), 8, {8}},
  };
  for (const CutCase& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ParagraphCuts(row.text, row.longest), row.cuts);
  }
}

TEST(ParagraphCutsTest, NoPieceIsLongerThanTheLimit) {
  // Spaces, marks and pairs at every distance from the limit.
  QString text;
  // The periods share no factor, so the extras drift against each other and against the limit.
  for (int i = 0; i < 2000; ++i) {
    text += QChar(u'a' + i % 26);
    if (i % 7 == 0) text += QStringLiteral("\u0301");
    if (i % 11 == 0) text += QStringLiteral("\U0001F600");
    if (i % 13 == 0) text += u' ';
    if (i % 401 == 0) text += u'\n';
  }
  const qsizetype longest = 64;
  const std::vector<qsizetype> cuts = ParagraphCuts(text, longest);
  ASSERT_FALSE(cuts.empty());
  qsizetype start = 0;
  std::size_t next = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (next < cuts.size() && cuts[next] == i) {
      EXPECT_LE(i - start, longest) << i;
      EXPECT_FALSE(text[i - 1].isHighSurrogate() && text[i].isLowSurrogate()) << i;
      EXPECT_NE(text[i].category(), QChar::Mark_NonSpacing) << i;
      start = i;
      ++next;
    }
    // A line end closes the piece without counting towards its length.
    if (text[i] == u'\n') {
      EXPECT_LE(i - start, longest) << i;
      start = i + 1;
    }
  }
  EXPECT_LE(text.size() - start, longest);
  // A cut that is repeated, out of order or past the end would never be met, and next would stop
  // short.
  EXPECT_EQ(next, cuts.size());
}

}  // namespace
