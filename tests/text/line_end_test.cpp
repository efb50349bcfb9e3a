/*
 * Checks that DetectLineEnd picks the most frequent line end, the earlier one on a tie, and CR LF
 * when there is none.
 */
#include "text/line_end.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

namespace {

TEST(LineEndTest, TakesTheStyleOfMostLines) {
  struct SCase {
    const char* name;
    const char16_t* text;
    ELineEnd expected;
  };
  // In the pair row CR LF wins by 2 to 1; counted as separate characters, LF would win with 3. The
  // tie of CR and CR LF has one of each, since the second CR belongs to the LF.
  const std::vector<SCase> cases = {
      {"CR LF", u"[ti:a]\r\n[00:01.00]x\r\n", ELineEnd::CrLf},
      {"LF", u"[ti:a]\n[00:01.00]x\n", ELineEnd::Lf},
      {"lone CR", u"[ti:a]\r[00:01.00]x\r", ELineEnd::Cr},
      {"no line end", u"[00:01.00]x", ELineEnd::CrLf},
      {"empty", u"", ELineEnd::CrLf},
      {"a CR LF header in front of LF lines", u"[ar:a]\r\n[ti:b]\r\nx\ny\nz\n", ELineEnd::Lf},
      {"a CR LF pair is not a CR and an LF", u"a\r\nb\r\nc\n", ELineEnd::CrLf},
      {"a tie goes to the first", u"a\nb\r\n", ELineEnd::Lf},
      {"a tie goes to the first, CR before CR LF", u"a\r\r\n", ELineEnd::Cr},
      {"LF CR is an LF and a CR", u"a\n\rb\n", ELineEnd::Lf},
  };
  for (const SCase& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DetectLineEnd(QString::fromUtf16(row.text)), row.expected);
  }
}

}  // namespace
