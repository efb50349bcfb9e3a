/*
 * Checks where user-visible characters begin and end, as byte offsets into encoded text. Encoded
 * turns the rows into GB18030 or UTF-8 and the expected offsets are added up from the encoded
 * pieces, so one table serves both encodings. GraphemeClusterEnds is asked for the clusters from
 * an offset to the end of the line, and GraphemeClusterStart for the beginning of the cluster
 * around a byte. Broken bytes and lines of thousands of characters have tests of their own.
 */
#include "text/grapheme_clusters.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <string>
#include <vector>

namespace {

std::string Encoded(const QString& text, TextEncodingKind encoding) {
  // Gbk is written as GB18030, because emoji, Thai and Devanagari have no two-byte GBK code and
  // need the four-byte ones.
  QStringEncoder encoder(encoding == TextEncodingKind::Gbk ? "GB18030" : "UTF-8");
  const QByteArray bytes = encoder.encode(text);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

const char* Name(TextEncodingKind encoding) {
  return encoding == TextEncodingKind::Gbk ? "GB18030" : "UTF-8";
}

struct ClusterRow {
  const char* name;
  // The clusters of the line, in order, and what follows the line.
  std::vector<QString> clusters;
  QString after;
};

// The same line gives the same clusters in either encoding, at the bytes of that encoding.
TEST(GraphemeClustersTest, EndsWhereWhatTheEyeSeesAsOneCharacterEnds) {
  const std::vector<ClusterRow> rows = {
      {"a family joined from three emoji",
       {QStringLiteral("👨‍👩‍👧"), QStringLiteral(" "), QStringLiteral("x")},
       {}},
      {"two flags of two halves each", {QStringLiteral("🇨🇳"), QStringLiteral("🇯🇵")}, {}},
      {"Thai letters with their vowel and tone marks",
       {QStringLiteral("กิ"), QStringLiteral("น"), QStringLiteral("ข้"), QStringLiteral("า"),
        QStringLiteral("ว")},
       {}},
      {"Devanagari letters with their vowel signs",
       {QStringLiteral("कि"), QStringLiteral("ता"), QStringLiteral("ब")},
       {}},
      {"a keycap and a skin tone",
       {QStringLiteral("1️⃣"), QStringLiteral("好"), QStringLiteral("👍🏽")},
       {}},
      {"a letter with a combining accent", {QStringLiteral("e\u0301"), QStringLiteral("a")}, {}},
      {"only up to the line's end",
       {QStringLiteral("a"), QStringLiteral("好")},
       QStringLiteral("\r\n\u0301b")},
      // Qt's own boundary finder splits such a line at every UTF-16 unit.
      {"a line mixing emoji, a flag, Devanagari and Chinese",
       {QStringLiteral("👨‍👩‍👧"), QStringLiteral("🇨🇳"), QStringLiteral(" "),
        QStringLiteral("कि"), QStringLiteral("ता"), QStringLiteral("ब"), QStringLiteral(" "),
        QStringLiteral("你"), QStringLiteral("好")},
       QStringLiteral("\r\n")},
      {"a skin tone after Thai", {QStringLiteral("กิ"), QStringLiteral("👍🏽")}, {}},
      {"a lone CR ends the line too", {QStringLiteral("a")}, QStringLiteral("\r\u0301")},
  };
  for (const TextEncodingKind encoding : {TextEncodingKind::Gbk, TextEncodingKind::Utf8}) {
    for (const ClusterRow& row : rows) {
      SCOPED_TRACE(std::string(Name(encoding)) + ": " + row.name);
      // A start other than 0 shows that the ends count from the beginning of the text and not from
      // where the search starts. The tag is ten bytes in both encodings.
      const std::string lead = Encoded(QStringLiteral("[00:01.00]"), encoding);
      std::string text = lead;
      std::vector<std::size_t> expected;
      for (const QString& cluster : row.clusters) {
        text += Encoded(cluster, encoding);
        // Offsets differ by encoding: the accented e ends at 10 + 1 + 2 = 13 in UTF-8 and at 10 +
        // 1 + 4 = 15 in GB18030. The two flags end at 18 and 26 in both, as each half takes four
        // bytes.
        expected.push_back(text.size());
      }
      // Nothing is added to expected for this part, so an end reported at or past the line break
      // fails the row.
      text += Encoded(row.after, encoding);
      EXPECT_EQ(GraphemeClusterEnds(text, lead.size(), encoding), expected);
    }
  }
}

TEST(GraphemeClustersTest, BytesThatFormNoCharacterAreClustersOfTheirOwn) {
  struct Row {
    const char* name;
    std::string text;
    TextEncodingKind encoding;
    std::vector<std::size_t> expected;
  };
  // In the cut UTF-8 row, E4 and B8 end at 1 and 2, while x and the two-byte accent behind it
  // share the end 5. The literal with 0xFF is split because the letter b would otherwise be read
  // as a further hex digit of the escape.
  const std::vector<Row> rows = {
      // 0x80 starts nothing in GBK; 0xC4 0xE3 is 你.
      {"GBK stray byte", "\x80\xC4\xE3x", TextEncodingKind::Gbk, {1, 3, 4}},
      {"GBK lead byte at the end", "a\xC4", TextEncodingKind::Gbk, {1, 2}},
      // A UTF-8 sequence cut short is each of its bytes, and an accent after it has no letter.
      {"UTF-8 sequence cut short", "\xE4\xB8x\xCC\x81", TextEncodingKind::Utf8, {1, 2, 5}},
      {"UTF-8 byte 0xFF",
       "a\xFF"
       "b",
       TextEncodingKind::Utf8,
       {1, 2, 3}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(GraphemeClusterEnds(row.text, 0, row.encoding), row.expected);
  }
}

TEST(GraphemeClustersTest, AVeryLongLineIsLookedAtOnlyNearTheStart) {
  // A line of flags far longer than any word: the ends stop short of it, each a whole flag.
  std::string line;
  for (int i = 0; i < 5000; ++i) line += "\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3";  // 🇨🇳
  const std::vector<std::size_t> ends = GraphemeClusterEnds(line, 0, TextEncodingKind::Utf8);
  ASSERT_FALSE(ends.empty());
  EXPECT_LT(ends.back(), line.size());
  EXPECT_GE(ends.size(), 100U);
  // A flag is two halves of four bytes, so the ends are 8, 16, 24 and so on. A stretch cut between
  // two halves would show up as an end that is no multiple of 8.
  for (std::size_t i = 0; i < ends.size(); ++i) ASSERT_EQ(ends[i], (i + 1) * 8) << i;
  EXPECT_TRUE(GraphemeClusterEnds(line, line.size(), TextEncodingKind::Utf8).empty());

  // Where the stretch ends is no place inside a character, in either encoding.
  for (const TextEncodingKind encoding : {TextEncodingKind::Utf8, TextEncodingKind::Gbk}) {
    SCOPED_TRACE(encoding == TextEncodingKind::Gbk ? "GBK" : "UTF-8");
    const std::string hao = encoding == TextEncodingKind::Gbk ? "\xBA\xC3" : "\xE5\xA5\xBD";
    // The x puts the first 好 at byte 1, so the ends are 3, 5, 7 in GBK and 4, 7, 10 in UTF-8, out
    // of step with any stretch measured from the start of the text.
    std::string chinese = "x";
    for (int i = 0; i < 3000; ++i) chinese += hao;
    const std::vector<std::size_t> chineseEnds = GraphemeClusterEnds(chinese, 1, encoding);
    ASSERT_GE(chineseEnds.size(), 100U);
    for (std::size_t i = 0; i < chineseEnds.size(); ++i) {
      ASSERT_EQ(chineseEnds[i], 1 + (i + 1) * hao.size()) << i;
    }
  }
}

TEST(GraphemeClustersTest, StartOfTheClusterHoldingAByte) {
  struct Row {
    const char* name;
    QString before;  // the line up to the cluster
    QString cluster;
    QString after;
  };
  const std::vector<Row> rows = {
      {"inside a family", QStringLiteral("कि "), QStringLiteral("👨‍👩‍👧"),
       QStringLiteral("x")},
      {"inside a flag on a later line", QStringLiteral("a\r\nb"), QStringLiteral("🇨🇳"), {}},
      {"between a Thai letter and its vowel", QStringLiteral("น"), QStringLiteral("กิ"),
       QStringLiteral("น")},
      {"in a letter with an accent", QStringLiteral("caf"), QStringLiteral("e\u0301"),
       QStringLiteral(" au")},
  };
  for (const TextEncodingKind encoding : {TextEncodingKind::Gbk, TextEncodingKind::Utf8}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(Name(encoding)) + ": " + row.name);
      const std::string lead = Encoded(row.before, encoding);
      const std::string cluster = Encoded(row.cluster, encoding);
      const std::string text = lead + cluster + Encoded(row.after, encoding);
      // Each byte of the cluster is tried, also those inside one encoded character, and all lead
      // back to the first.
      for (std::size_t i = lead.size(); i < lead.size() + cluster.size(); ++i) {
        EXPECT_EQ(GraphemeClusterStart(text, i, encoding), lead.size()) << i;
      }
      // The byte behind the cluster belongs to the next one. In the flag row it is the end of the
      // text, which comes back unchanged.
      EXPECT_EQ(GraphemeClusterStart(text, lead.size() + cluster.size(), encoding),
                lead.size() + cluster.size());
    }
  }
  // Far into a long line, and at the ends of a line.
  std::string line(5000, 'a');
  line += "\xF0\x9F\x87\xA8\xF0\x9F\x87\xB3\r\n";  // 🇨🇳
  // The flag fills bytes 5000 to 5007, so 5005 lies in its second half and must go back over the
  // first half too. CR at 5008 and LF at 5009 each come back as themselves, not as one cluster.
  EXPECT_EQ(GraphemeClusterStart(line, 5005, TextEncodingKind::Utf8), 5000U);
  EXPECT_EQ(GraphemeClusterStart(line, 5008, TextEncodingKind::Utf8), 5008U);
  EXPECT_EQ(GraphemeClusterStart(line, 5009, TextEncodingKind::Utf8), 5009U);
  EXPECT_EQ(GraphemeClusterStart(line, line.size(), TextEncodingKind::Utf8), line.size());
}

}  // namespace
