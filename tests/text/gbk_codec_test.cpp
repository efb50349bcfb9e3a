/*
 * Runs the GBK codec over whole ranges of four-byte codes, over the Unicode scalars and over byte
 * strings that hold no character, and checks that a conversion there and back changes nothing.
 * FourBytes and IsValidCode build the input from GB18030's own numbering, so the expected
 * characters come from arithmetic and not from the codec. GbkCharLength and GbkUtf16Length measure
 * without converting and must agree with the real conversion. FirstDifference and Hex keep a
 * failure among megabytes readable.
 */
#include "text/gbk_codec.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// GB18030 numbers its four-byte codes in order: first byte 0x81..0xFE, second 0x30..0x39,
// third 0x81..0xFE, fourth 0x30..0x39. Codes 0 to 39419 are the BMP characters that have no
// two-byte code, and from 189000 on they are U+10000..U+10FFFF, one after the other.
constexpr unsigned kBmpFourByteCodes = 39420;
constexpr unsigned kFirstSupplementaryCode = 189000;
// One code for each scalar from U+10000 to U+10FFFF, so the last is 189000 + 1048576 - 1 =
// 1237575, written E3 32 9A 35.
constexpr unsigned kSupplementaryCodes = 0x100000;

// Takes the number apart from the last byte to the first, in bases 10, 126 and 10, and the rest is
// the first byte. Code 39420 gives 0x30, then 3942 % 126 = 36 gives 0xA5, 31 % 10 = 1 gives 0x31,
// and 3 gives 0x84: 84 31 A5 30. From 126 * 10 * 126 * 10 on, the first byte would leave
// 0x81..0xFE.
std::string FourBytes(unsigned code) {
  std::string bytes(4, '\0');
  bytes[3] = static_cast<char>(0x30 + code % 10);
  code /= 10;
  bytes[2] = static_cast<char>(0x81 + code % 126);
  code /= 126;
  bytes[1] = static_cast<char>(0x30 + code % 10);
  code /= 10;
  bytes[0] = static_cast<char>(0x81 + code);
  return bytes;
}

bool IsValidCode(unsigned code) {
  return code < kBmpFourByteCodes ||
         (code >= kFirstSupplementaryCode && code < kFirstSupplementaryCode + kSupplementaryCodes);
}

std::string Hex(const std::string& bytes) {
  static const char* const kDigits = "0123456789ABCDEF";
  std::string hex;
  for (const char byte : bytes) {
    // Without the cast, a signed char from 0x80 up would shift to a negative index into kDigits.
    const auto value = static_cast<unsigned char>(byte);
    hex += kDigits[value >> 4];
    hex += kDigits[value & 15];
  }
  return hex;
}

// The first of `count` equal-sized pieces where the two strings differ, as hex; empty when
// they are equal. One message beats a dump of megabytes.
std::string FirstDifference(const std::string& expected, const std::string& actual,
                            std::size_t piece) {
  if (expected == actual) return std::string();
  for (std::size_t i = 0; i < expected.size(); i += piece) {
    if (expected.compare(i, piece, actual, i, piece) != 0) {
      // Twice the piece is shown of the actual bytes, so that inserted ones can be seen. A shorter
      // actual string also ends here, at the piece where it runs out, before i passes its end and
      // compare throws.
      return "at byte " + std::to_string(i) + ": " + Hex(expected.substr(i, piece)) +
             " came back as " + Hex(actual.substr(i, piece * 2));
    }
  }
  return "the result is longer: " + std::to_string(actual.size()) + " bytes";
}

TEST(GbkCodecTest, EveryValidFourByteSequenceIsOneCharacterAndComesBack) {
  constexpr unsigned kAllCodes = 126 * 10 * 126 * 10;
  std::string bytes;
  bytes.reserve((kBmpFourByteCodes + kSupplementaryCodes) * 4);
  // The ascending order lets the checks below work from the index alone: character 39419 is the
  // last BMP one, and with the gap skipped character 39420 is code 189000, U+10000.
  for (unsigned code = 0; code < kAllCodes; ++code) {
    if (IsValidCode(code)) bytes += FourBytes(code);
  }
  EXPECT_FALSE(HasInvalidGbk(bytes));
  const QString text = GbkToQString(bytes);
  const QList<uint> scalars = text.toUcs4();
  ASSERT_EQ(static_cast<std::size_t>(scalars.size()), bytes.size() / 4);

  std::vector<bool> seen(0x10000, false);
  for (qsizetype i = 0; i < scalars.size(); ++i) {
    const uint scalar = scalars.at(i);
    if (static_cast<unsigned>(i) < kBmpFourByteCodes) {
      // Each a character of its own, and none of them stands for a raw byte.
      ASSERT_LT(scalar, 0x10000u) << "code " << i;
      ASSERT_TRUE(scalar < 0xDC80 || scalar > 0xDCFF) << "code " << i;
      ASSERT_FALSE(seen[scalar]) << "code " << i;
      seen[scalar] = true;
    } else {
      ASSERT_EQ(scalar, 0x10000 + static_cast<uint>(i) - kBmpFourByteCodes) << "code " << i;
    }
  }

  // The editor counts each of them as four bytes.
  std::size_t walked = 0;
  // The text is stepped through in UTF-16 units, one for a BMP character and two for a surrogate
  // pair, while walked counts GBK bytes.
  for (qsizetype i = 0; i < text.size();) {
    int units = 0;
    const std::size_t length = GbkCharLength(text, i, &units);
    ASSERT_EQ(length, 4u) << "at byte " << walked;
    walked += length;
    i += units;
  }
  EXPECT_EQ(walked, bytes.size());

  const std::string back = QStringToGbk(text);
  EXPECT_EQ(back.size(), bytes.size());
  EXPECT_EQ(FirstDifference(bytes, back, 4), "");
}

TEST(GbkCodecTest, FourByteShapesWithoutACharacterKeepTheirBytes) {
  constexpr unsigned kAllCodes = 126 * 10 * 126 * 10;
  // Each on its own, so that the bytes of one never pair up with the next.
  std::string bytes;
  unsigned invalid = 0;
  for (unsigned code = kBmpFourByteCodes; code < kAllCodes; ++code) {
    if (IsValidCode(code)) continue;
    const std::string four = FourBytes(code);
    ASSERT_TRUE(HasInvalidGbk(four)) << Hex(four);
    // The bar is no lead byte, so the third and fourth byte cannot join what follows into another
    // four-byte code. It also makes each piece five bytes, the step given to FirstDifference.
    bytes += four + "|";
    ++invalid;
  }
  EXPECT_EQ(invalid, kAllCodes - kBmpFourByteCodes - kSupplementaryCodes);
  const std::string back = QStringToGbk(GbkToQString(bytes));
  EXPECT_EQ(FirstDifference(bytes, back, 5), "");
}

TEST(GbkCodecTest, EveryUnicodeScalarComesBack) {
  std::vector<char32_t> scalars;
  scalars.reserve(0x110000);
  for (char32_t scalar = 0; scalar <= 0x10FFFF; ++scalar) {
    if (scalar < 0xD800 || scalar > 0xDFFF) scalars.push_back(scalar);
  }
  const QString text = QString::fromUcs4(scalars.data(), static_cast<qsizetype>(scalars.size()));
  const std::string bytes = QStringToGbk(text);
  EXPECT_FALSE(HasInvalidGbk(bytes));
  const QList<uint> back = GbkToQString(bytes).toUcs4();
  ASSERT_FALSE(back.isEmpty());
  for (std::size_t i = 0; i < scalars.size(); ++i) {
    // Checked inside the loop, with the total left for last, so that a failure names the first
    // scalar that went wrong and not only a count.
    ASSERT_LT(i, static_cast<std::size_t>(back.size()));
    ASSERT_EQ(back.at(static_cast<qsizetype>(i)), scalars[i])
        << "U+" << std::hex << static_cast<unsigned>(scalars[i]);
  }
  EXPECT_EQ(static_cast<std::size_t>(back.size()), scalars.size());
}

// Byte strings in which some byte starts no character.
struct BytesRow {
  const char* name;
  std::string bytes;
};
const std::vector<BytesRow> kBrokenGbk = {
    {"stray 0x80 and 0xFF", "a\x80z\xFF"},
    {"lead byte at the end", "ab\x81"},
    {"lead byte and a digit only", "\x81\x30x"},
    {"three bytes of four", "\x81\x30\x81"},
    {"past the last character", "\xE3\x32\x9A\x36"},
    {"between the two ranges", "\x84\x31\xA5\x30"},
    {"raw byte after a real pair", "\x94\x39\xD8\x33\xFF"},
};

TEST(GbkCodecTest, BytesThatStartNoCharacterComeBackAsThemselves) {
  for (const BytesRow& row : kBrokenGbk) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(HasInvalidGbk(row.bytes));
    EXPECT_EQ(Hex(QStringToGbk(GbkToQString(row.bytes))), Hex(row.bytes));
  }
}

TEST(GbkCodecTest, TheUtf16LengthOfTheBytesIsTheLengthOfTheirDecodedText) {
  std::string twoByte;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      twoByte += static_cast<char>(lead);
      twoByte += static_cast<char>(trail);
    }
  }
  std::string bmpFourByte;
  for (unsigned code = 0; code < kBmpFourByteCodes; ++code) bmpFourByte += FourBytes(code);
  std::string supplementary;
  for (unsigned code = kFirstSupplementaryCode; code < kFirstSupplementaryCode + 5000; ++code) {
    supplementary += FourBytes(code);
  }
  // The very last code joins the first 5000. Each of these 5001 characters is a surrogate pair, so
  // the length must be 10002 and not the number of characters.
  supplementary += FourBytes(kFirstSupplementaryCode + kSupplementaryCodes - 1);
  std::vector<BytesRow> rows = {
      {"empty", ""},
      {"ASCII", "[00:01.00]ab cd"},
      {"every two-byte code", twoByte},
      {"every BMP four-byte code", bmpFourByte},
      {"four-byte codes from U+10000 on", supplementary},
  };
  rows.insert(rows.end(), kBrokenGbk.begin(), kBrokenGbk.end());
  for (const BytesRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(GbkUtf16Length(row.bytes), GbkToQString(row.bytes).size());
  }
}

}  // namespace
