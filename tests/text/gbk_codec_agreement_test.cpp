#include <gtest/gtest.h>

#include <QString>

#include <string>

#include "text/gbk_codec.h"
#include "text/text_encoding.h"

// GBK files must open as they do through the editor's own GBK codec and save back to the
// same bytes. Compared on every two-byte sequence and on four-byte sequences around the edges
// of GB18030's ranges, valid or not.
namespace {

std::string Units(const QString& text) {
  std::string units;
  for (const QChar ch : text) units += QString::number(ch.unicode(), 16).toStdString() + ' ';
  return units;
}

void ExpectSameAsEditorCodec(const std::string& gbk) {
  const QByteArray bytes(gbk.data(), static_cast<qsizetype>(gbk.size()));
  const QString editorText = GbkToQString(gbk);
  bool hasInvalidBytes = false;
  const QString text = CTextEncoding::Decode(bytes, ETextEncoding::Gbk, &hasInvalidBytes);
  ASSERT_EQ(Units(text), Units(editorText));
  EXPECT_EQ(hasInvalidBytes, HasInvalidGbk(gbk));
  EXPECT_EQ(CTextEncoding::Encode(text, ETextEncoding::Gbk), bytes);
}

TEST(GbkCodecAgreementTest, EveryByteAndEveryTwoByteSequence) {
  for (int lead = 0; lead <= 0xFF; ++lead) {
    SCOPED_TRACE(lead);
    std::string gbk;
    for (int second = 0; second <= 0xFF; ++second) {
      // The space keeps each pair apart, so that no pair borrows a byte of the next.
      gbk += {static_cast<char>(lead), static_cast<char>(second), ' '};
    }
    ExpectSameAsEditorCodec(gbk);
  }
}

TEST(GbkCodecAgreementTest, FourByteSequences) {
  for (const int first : {0x81, 0x84, 0x85, 0x8F, 0x90, 0x94, 0xE3, 0xE4, 0xFE}) {
    for (const int second : {0x30, 0x31, 0x39}) {
      SCOPED_TRACE(first * 256 + second);
      std::string gbk;
      for (int third = 0x80; third <= 0xFF; ++third) {
        for (const int fourth : {0x2F, 0x30, 0x33, 0x35, 0x39, 0x3A}) {
          gbk += {static_cast<char>(first), static_cast<char>(second), static_cast<char>(third),
                  static_cast<char>(fourth), ' '};
        }
      }
      ExpectSameAsEditorCodec(gbk);
    }
  }
}

TEST(GbkCodecAgreementTest, BrokenSequencesAtTheEnd) {
  for (const std::string gbk : {"\x81", "\x81\x30", "\x81\x30\x81", "\xD6\xD0\xD6", "\x80"}) {
    SCOPED_TRACE(gbk);
    ExpectSameAsEditorCodec(gbk);
  }
}

}  // namespace
