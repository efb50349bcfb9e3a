/*
 * Checks that file names survive the way from bytes to QString and back, even when they are not
 * UTF-8. Random byte strings test the round trip, valid names are compared with Qt's own
 * conversion, and a table fixes the form of undecodable bytes: each becomes a lone surrogate,
 * 0xDC00 plus the byte.
 */
#include "text/file_name_codec.h"

#include <QFile>

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <vector>

namespace {

// A QString of UTF-16 units, lone surrogates included, which a string literal cannot hold.
QString Units(std::initializer_list<char16_t> units) {
  QString text;
  for (const char16_t unit : units) text += QChar(unit);
  return text;
}

TEST(FileNameCodecTest, EveryByteStringComesBack) {
  // The length of 17 takes in the literal's closing zero, so names with a zero byte are drawn too.
  const QByteArray alphabet("a/.\x80\xBF\xC2\xE4\xB8\xAD\xED\xA0\xF0\x90\xF4\x8F\xFF", 17);
  // A fixed seed repeats the same names on each run, so a failure can be reproduced.
  std::mt19937 random(11);
  std::uniform_int_distribution<qsizetype> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 12);
  for (int round = 0; round < 20000; ++round) {
    QByteArray name;
    for (int i = length(random); i > 0; --i) name += alphabet.at(pick(random));
    ASSERT_EQ(EncodeFileName(DecodeFileName(name)).toHex().toStdString(),
              name.toHex().toStdString());
  }
}

TEST(FileNameCodecTest, ValidNamesDecodeAsQtDecodesThem) {
  // The four-byte character becomes 0xD83D 0xDC93. Its second unit looks like a kept byte 0x93,
  // but being paired it must not count as one. The empty name is covered too.
  for (const QByteArray& name : {QByteArray("/home/me/歌 词/晴天.lrc"), QByteArray("plain.kok"),
                                 QByteArray("\xF0\x9F\x92\x93"), QByteArray()}) {
    SCOPED_TRACE(name.toStdString());
    const QString decoded = DecodeFileName(name);
    EXPECT_EQ(decoded, QFile::decodeName(name));
    EXPECT_FALSE(HoldsRawFileNameBytes(decoded));
    EXPECT_EQ(EncodeFileName(decoded), QFile::encodeName(decoded));
  }
}

TEST(FileNameCodecTest, BytesThatAreNotUtf8AreKept) {
  struct Row {
    const char* name;
    QByteArray bytes;
    QString decoded;
  };
  // In the row cut short, only 0xE4 and 0xB8 are replaced; the slash after them must remain a
  // separator. The last row puts a paired 0xDC93 beside a lone 0xDCFF.
  const std::vector<Row> rows = {
      {"a byte 0xFF", QByteArray("a\xFF"), Units({u'a', 0xDCFF})},
      {"GBK 歌词", QByteArray("\xB8\xE8\xB4\xCA"), Units({0xDCB8, 0xDCE8, 0xDCB4, 0xDCCA})},
      {"an overlong slash", QByteArray("\xC0\xAF"), Units({0xDCC0, 0xDCAF})},
      {"a surrogate written as UTF-8", QByteArray("\xED\xA0\x80"), Units({0xDCED, 0xDCA0, 0xDC80})},
      {"past U+10FFFF", QByteArray("\xF4\x90\x80\x80"), Units({0xDCF4, 0xDC90, 0xDC80, 0xDC80})},
      {"a sequence cut short", QByteArray("\xE4\xB8/"), Units({0xDCE4, 0xDCB8, u'/'})},
      {"after a character from U+10000 on", QByteArray("\xF0\x9F\x92\x93\xFF"),
       Units({0xD83D, 0xDC93, 0xDCFF})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString decoded = DecodeFileName(row.bytes);
    EXPECT_EQ(decoded, row.decoded);
    EXPECT_TRUE(HoldsRawFileNameBytes(decoded));
    EXPECT_EQ(EncodeFileName(decoded), row.bytes);
  }
}

}  // namespace
