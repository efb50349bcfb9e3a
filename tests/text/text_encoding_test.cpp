/*
 * Checks how file bytes become text and go back again: detection of the encoding, decoding,
 * encoding, and the list of characters GBK has no code for. A byte that forms no character travels
 * through the text as an unpaired low surrogate, 0xDC00 plus the byte, which Carried builds for
 * the expected values. That is what lets a damaged file be saved unchanged, as long as it stays in
 * the encoding it was read from. Bytes are compared as hex and text as UTF-16 units, so that a
 * failure shows the exact difference.
 */
#include "text/text_encoding.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace {

// How the text shows a byte that forms no character.
QString Carried(unsigned char byte) { return QString(QChar(static_cast<char16_t>(0xDC00 + byte))); }

QString U8(const char* utf8) { return QString::fromUtf8(utf8); }

// Passes the length along, because the UTF-16 rows contain zero bytes that would end a C string.
QByteArray Bytes(const std::string& bytes) {
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string Hex(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

// Compares and prints units because a carried byte is an unpaired surrogate, which has no UTF-8
// form and would be lost in a message.
std::string Units(const QString& text) {
  std::string units;
  for (const QChar ch : text) units += QString::number(ch.unicode(), 16).toStdString() + ' ';
  return units;
}

struct SFileCase {
  const char* name;
  std::string bytes;
  // What both Detect and Read must find. The rows fix the order of the decision: a byte order mark
  // wins even over broken content, then well-formed UTF-8 with something beyond ASCII, and the
  // rest is GBK, or Gb18030 when the text holds a character that GBK lacks. Pure ASCII and an
  // empty file therefore count as GBK.
  ETextEncoding encoding;
  QString text;
  bool hasInvalidBytes;
};

// Byte strings written out by hand from the encodings' tables (checked against iconv).
const std::vector<SFileCase>& FileCases() {
  // In UTF-16 a broken unit is carried as two bytes in file order: the lone 00 D8 of the
  // little-endian row becomes DC00 DCD8, and DC 80 of the big-endian row becomes DCDC DC80. Rows
  // with zero bytes give their length, since the string would otherwise stop at the first zero.
  static const std::vector<SFileCase> cases = {
      {"GBK Chinese", "\xD6\xD0\xCE\xC4\xB8\xE8\xB4\xCA", ETextEncoding::Gbk, U8("中文歌词"),
       false},
      {"GBK full-width colon before ASCII", "\xB1\xE0\xC7\xFA\xA3\xBAMartin Li", ETextEncoding::Gbk,
       U8("编曲：Martin Li"), false},
      {"GB18030 four-byte emoji and Korean", "[00:01.00]\x94\x39\xFC\x36\x83\x36\x84\x33",
       ETextEncoding::Gb18030, U8("[00:01.00]😀한"), false},
      {"GB18030 four-byte character whose low surrogate looks like a carried byte",
       "\x94\x39\xD6\x32", ETextEncoding::Gb18030, U8("💀"), false},
      {"GB18030 U+FEFF at the start of a run",
       "\x80\x84\x31\x95\x33"
       "A",
       ETextEncoding::Gb18030, Carried(0x80) + QChar(0xFEFF) + u'A', true},
      {"ASCII only is GBK", "[ar:Band]\r\n[00:01.00]la la\r\n", ETextEncoding::Gbk,
       U8("[ar:Band]\r\n[00:01.00]la la\r\n"), false},
      {"empty file is GBK", "", ETextEncoding::Gbk, QString(), false},
      {"Latin-1 is not UTF-8, so GBK with a carried last byte", "caf\xE9", ETextEncoding::Gbk,
       U8("caf") + Carried(0xE9), true},
      {"stray 0x80 and 0xFF in GBK", "\xD6\xD0\x80\xFF\xCE\xC4", ETextEncoding::Gbk,
       U8("中") + Carried(0x80) + Carried(0xFF) + U8("文"), true},
      {"GB18030 four-byte shape past the end of Unicode", "\xFE\x39\xFE\x39", ETextEncoding::Gbk,
       Carried(0xFE) + u'9' + Carried(0xFE) + u'9', true},
      {"GB18030 sequence that stands for U+FFFD", "\x84\x31\xA4\x37", ETextEncoding::Gb18030,
       QString(QChar::ReplacementCharacter), false},
      // The euro sign has a two-byte code in GB18030 only.
      {"GB18030 euro sign", "\xA2\xE3 5", ETextEncoding::Gb18030, U8("€ 5"), false},
      {"GB18030 Thai among GBK", "\xC4\xE3\x81\x32\xCE\x39", ETextEncoding::Gb18030, U8("你ก"),
       false},
      {"GBK lead byte at the end", "ab\xD6", ETextEncoding::Gbk, U8("ab") + Carried(0xD6), true},
      {"overlong UTF-8 is GBK", "\xC0\xAF", ETextEncoding::Gbk, U8("蜡"), false},
      {"UTF-8 encoded surrogate is GBK", "\xED\xA0\x80", ETextEncoding::Gbk,
       U8("頎") + Carried(0x80), true},
      {"UTF-8 Chinese", "\xE4\xB8\xAD\xE6\x96\x87", ETextEncoding::Utf8, U8("中文"), false},
      {"UTF-8 Japanese", "\xE3\x81\x8B\xE3\x81\xAA\xE6\xBC\xA2\xE5\xAD\x97", ETextEncoding::Utf8,
       U8("かな漢字"), false},
      {"UTF-8 Korean", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", ETextEncoding::Utf8, U8("한국어"),
       false},
      {"UTF-8 accented Latin", "Caf\xC3\xA9 d\xC3\xA9j\xC3\xA0 vu\n", ETextEncoding::Utf8,
       U8("Café déjà vu\n"), false},
      {"UTF-8 emoji", "[00:02.50]\xF0\x9F\x98\x80\xF0\x9F\x92\x80", ETextEncoding::Utf8,
       U8("[00:02.50]😀💀"), false},
      {"UTF-8 rare Han", "\xF0\xA0\x80\x80", ETextEncoding::Utf8, U8("𠀀"), false},
      {"UTF-8 BOM", "\xEF\xBB\xBF\xE4\xB8\xAD\r\n", ETextEncoding::Utf8Bom, U8("中\r\n"), false},
      {"UTF-8 BOM only", "\xEF\xBB\xBF", ETextEncoding::Utf8Bom, QString(), false},
      {"UTF-8 BOM twice keeps the second",
       "\xEF\xBB\xBF\xEF\xBB\xBF"
       "A",
       ETextEncoding::Utf8Bom, QString(QChar(0xFEFF)) + u'A', false},
      {"UTF-8 BOM with a broken sequence",
       "\xEF\xBB\xBF"
       "A\xE4\xB8"
       "B",
       ETextEncoding::Utf8Bom, U8("A") + Carried(0xE4) + Carried(0xB8) + U8("B"), true},
      {"UTF-16LE", std::string("\xFF\xFE\x2D\x4E\x3D\xD8\x00\xDE\x41\x00", 10),
       ETextEncoding::Utf16Le, U8("中😀A"), false},
      {"UTF-16BE", std::string("\xFE\xFF\x4E\x2D\xD8\x3D\xDC\x80\x00\x0A", 10),
       ETextEncoding::Utf16Be, U8("中💀\n"), false},
      {"UTF-16LE BOM only", "\xFF\xFE", ETextEncoding::Utf16Le, QString(), false},
      {"UTF-16BE BOM only", "\xFE\xFF", ETextEncoding::Utf16Be, QString(), false},
      {"UTF-16LE odd length carries the last byte", std::string("\xFF\xFE\x41\x00\x42", 5),
       ETextEncoding::Utf16Le, U8("A") + Carried(0x42), true},
      {"UTF-16BE odd length carries the last byte", std::string("\xFE\xFF\x00\x41\x00", 5),
       ETextEncoding::Utf16Be, U8("A") + Carried(0x00), true},
      {"UTF-16LE lone surrogate carries both bytes", std::string("\xFF\xFE\x00\xD8\x41\x00", 6),
       ETextEncoding::Utf16Le, Carried(0x00) + Carried(0xD8) + U8("A"), true},
      {"UTF-16BE lone low surrogate at the end", std::string("\xFE\xFF\x00\x41\xDC\x80", 6),
       ETextEncoding::Utf16Be, U8("A") + Carried(0xDC) + Carried(0x80), true},
      {"UTF-16LE BOM twice keeps the second", std::string("\xFF\xFE\xFF\xFE\x41\x00", 6),
       ETextEncoding::Utf16Le, QString(QChar(0xFEFF)) + u'A', false},
  };
  return cases;
}

TEST(TextEncodingTest, DetectsDecodesAndWritesBackTheSameBytes) {
  for (const SFileCase& row : FileCases()) {
    SCOPED_TRACE(row.name);
    const QByteArray bytes = Bytes(row.bytes);
    EXPECT_EQ(CTextEncoding::Detect(bytes), row.encoding);
    const CTextEncoding::SDecoded decoded = CTextEncoding::Read(bytes);
    EXPECT_EQ(decoded.encoding, row.encoding);
    EXPECT_EQ(Units(decoded.text), Units(row.text));
    EXPECT_EQ(decoded.hasInvalidBytes, row.hasInvalidBytes);
    // The byte order mark is not part of the decoded text, so Encode has to put it back for the
    // bytes to match. A second mark is text, U+FEFF, and is written as such.
    EXPECT_EQ(Hex(CTextEncoding::Encode(decoded.text, decoded.encoding)), Hex(bytes));
  }
}

TEST(TextEncodingTest, EveryEncodingKeepsEveryKindOfText) {
  // The last text mixes CR LF, a lone LF and a lone CR, which must come through without being made
  // uniform.
  const QStringList texts = {
      U8("中文歌词"),     U8("かな漢字"), U8("한국어"),
      U8("Café déjà vu"), U8("😀💀𠀀"),     U8("[ti:x]\r\n[00:01.00]编曲：Martin Li\n\r"),
  };
  for (const ETextEncoding encoding :
       {ETextEncoding::Gbk, ETextEncoding::Gb18030, ETextEncoding::Utf8, ETextEncoding::Utf8Bom,
        ETextEncoding::Utf16Le, ETextEncoding::Utf16Be}) {
    for (const QString& text : texts) {
      SCOPED_TRACE(CTextEncoding::DisplayName(encoding).toStdString() + ": " + text.toStdString());
      // Gbk gets the emoji and Korean as well and must not drop them: they go out as GB18030
      // four-byte codes.
      const QByteArray bytes = CTextEncoding::Encode(text, encoding);
      // For an encoding with an empty mark this holds for whatever bytes come out; the comparison
      // of the text below still checks the row.
      EXPECT_TRUE(bytes.startsWith(CTextEncoding::ByteOrderMark(encoding)));
      EXPECT_EQ(Units(CTextEncoding::Decode(bytes, encoding)), Units(text));
    }
  }
}

// Encode's third argument names the encoding the text was read from. If it matches the target, the
// carried 0x80 is written as the byte 80; in another encoding it would mean something else, so
// U+FFFD takes its place, EF BF BD in UTF-8 and FD FF in UTF-16LE. UTF-8 with and without a mark
// count as the same, so there FF stays FF. The two UTF-16 byte orders do not.
TEST(TextEncodingTest, CarriedBytesGoBackOnlyIntoTheEncodingTheyCameFrom) {
  struct SCase {
    const char* name;
    std::string bytes;
    ETextEncoding saveAs;
    std::string saved;
  };
  const std::vector<SCase> cases = {
      {"GBK to GBK", "\xD6\xD0\x80\xCE\xC4", ETextEncoding::Gbk, "\xD6\xD0\x80\xCE\xC4"},
      {"GBK to UTF-8", "\xD6\xD0\x80\xCE\xC4", ETextEncoding::Utf8,
       "\xE4\xB8\xAD\xEF\xBF\xBD\xE6\x96\x87"},
      {"GBK to UTF-16LE", "\xD6\xD0\x80\xCE\xC4", ETextEncoding::Utf16Le,
       std::string("\xFF\xFE\x2D\x4E\xFD\xFF\x87\x65", 8)},
      {"UTF-8 BOM to UTF-8", "\xEF\xBB\xBF\xE4\xB8\xAD\xFF", ETextEncoding::Utf8,
       "\xE4\xB8\xAD\xFF"},
      {"UTF-16LE to UTF-16BE", std::string("\xFF\xFE\x41\x00\x42", 5), ETextEncoding::Utf16Be,
       std::string("\xFE\xFF\x00\x41\xFF\xFD", 6)},
  };
  for (const SCase& row : cases) {
    SCOPED_TRACE(row.name);
    const CTextEncoding::SDecoded decoded = CTextEncoding::Read(Bytes(row.bytes));
    // A row without a carried byte would pass without testing anything.
    ASSERT_TRUE(decoded.hasInvalidBytes);
    EXPECT_EQ(Hex(CTextEncoding::Encode(decoded.text, row.saveAs, decoded.encoding)),
              Hex(Bytes(row.saved)));
  }
}

TEST(TextEncodingTest, EncodesToTheBytesOfEachEncoding) {
  struct SCase {
    ETextEncoding encoding;
    QString text;
    std::string bytes;
  };
  // For 😀, U+1F600, the offset 0xF600 splits into 0x3D and 0x200, giving the units D83D DE00,
  // whose bytes are swapped in UTF-16LE. In GB18030 it is code 189000 + 62976 = 251976, which is
  // 94 39 FC 36. The first literal is split because A is a hex digit and would be drawn into the
  // escape before it.
  const std::vector<SCase> cases = {
      {ETextEncoding::Gbk, U8("编曲：A"),
       "\xB1\xE0\xC7\xFA\xA3\xBA"
       "A"},
      {ETextEncoding::Gbk, U8("ñ😀"), "\x81\x30\x8A\x39\x94\x39\xFC\x36"},
      {ETextEncoding::Utf8, U8("é"), "\xC3\xA9"},
      {ETextEncoding::Utf8Bom, U8("é"), "\xEF\xBB\xBF\xC3\xA9"},
      {ETextEncoding::Utf16Le, U8("é😀"), std::string("\xFF\xFE\xE9\x00\x3D\xD8\x00\xDE", 8)},
      {ETextEncoding::Utf16Be, U8("é😀"), std::string("\xFE\xFF\x00\xE9\xD8\x3D\xDE\x00", 8)},
  };
  for (const SCase& row : cases) {
    SCOPED_TRACE(CTextEncoding::DisplayName(row.encoding).toStdString());
    EXPECT_EQ(Hex(CTextEncoding::Encode(row.text, row.encoding)), Hex(Bytes(row.bytes)));
  }
}

TEST(TextEncodingTest, NamesTheCharactersGbkCannotHold) {
  struct SCase {
    const char* name;
    QString text;
    // One entry per character, in the order of first appearance, and a surrogate pair is a single
    // entry: 😀 and 한 occur twice each in the second row and give two entries, not four.
    QStringList cannotHold;
  };
  const std::vector<SCase> cases = {
      {"Chinese, kana, pinyin and ASCII fit", U8("中文かなé·ABC"), {}},
      {"emoji and Korean, each once, in order", U8("中😀文한😀한"), {U8("😀"), U8("한")}},
      {"rare Han", U8("𠀀字"), {U8("𠀀")}},
      {"Latin letters outside GBK", U8("mañana"), {U8("ñ")}},
      // GB18030 writes the euro sign as A2 E3, where GBK has no character.
      {"euro sign", U8("€5"), {U8("€")}},
      {"carried bytes are written back as they were", U8("中") + Carried(0x80) + Carried(0xFF), {}},
      {"empty", QString(), {}},
  };
  for (const SCase& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CTextEncoding::CharactersGbkCannotHold(row.text), row.cannotHold);
  }
}

TEST(TextEncodingTest, StatusBarNames) {
  struct SCase {
    ETextEncoding encoding;
    const char* name;
  };
  const std::vector<SCase> cases = {{ETextEncoding::Gbk, "GBK"},
                                    {ETextEncoding::Utf8, "UTF-8"},
                                    {ETextEncoding::Utf8Bom, "UTF-8 BOM"},
                                    {ETextEncoding::Utf16Le, "UTF-16LE"},
                                    {ETextEncoding::Utf16Be, "UTF-16BE"}};
  for (const SCase& row : cases) {
    // Converted to std::string so that the characters are compared and not two pointers.
    EXPECT_EQ(CTextEncoding::DisplayName(row.encoding).toStdString(), row.name);
  }
}

}  // namespace
