/*
 * Detects the encoding of a file's bytes, decodes them to a QString and encodes text back, without
 * losing bytes that form no character. Read runs Detect and then Decode, which picks a step
 * function for the encoding and hands it to DecodeCarryingBytes. That loop decodes valid runs
 * whole and carries each invalid byte as one unit from U+DC00 on. Encode finds those units again
 * and writes them as bytes or as U+FFFD, depending on the encoding the text was read in. GbkHolds
 * serves both detection and the list of characters that a GBK save would lose.
 */
#include "text/text_encoding.h"

#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

#include <string_view>
#include <vector>

#include "core/mbcs.h"

namespace {

// The carried range is U+DC00..U+DCFF, from 0x00 up and not just from 0x80, because a broken
// UTF-16 unit can leave bytes below 0x80 to carry.
constexpr char16_t kCarriedByteBase = 0xDC00;

// Each run is decoded as if it were a fresh start. Without ConvertInitialBom, a U+FEFF that
// happens to begin a run would be taken for a byte-order mark and dropped from the text.
constexpr QStringConverter::Flags kRunFlags =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

// How the bytes at one place are taken: `length` bytes that either form a character or are
// each carried on their own.
struct SStep {
  // At least 1 even for invalid bytes, since the loops advance by it and would otherwise never
  // end.
  qsizetype length;
  bool valid;
};

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

unsigned char ByteAt(QByteArrayView bytes, qsizetype i) {
  return static_cast<unsigned char>(bytes[i]);
}

SStep Utf8Step(QByteArrayView bytes, qsizetype i) {
  const qsizetype length = CTextEncoding::Utf8SequenceLength(bytes, i);
  return length > 0 ? SStep{length, true} : SStep{1, false};
}

// GB18030: one byte below 0x80, two bytes, or four bytes of which only those that stand for a
// Unicode scalar count.
SStep GbkStep(QByteArrayView bytes, qsizetype i, QStringDecoder& decoder) {
  const unsigned char lead = ByteAt(bytes, i);
  if (lead < 0x80) return {1, true};
  // A failed sequence gives up its lead byte alone, so the next byte is looked at afresh: in 81 20
  // the 81 is carried and the 20 still reads as a space.
  if (!InRange(lead, 0x81, 0xFE) || i + 1 >= bytes.size()) return {1, false};
  const unsigned char second = ByteAt(bytes, i + 1);
  if (InRange(second, 0x40, 0x7E) || InRange(second, 0x80, 0xFE)) return {2, true};
  if (!InRange(second, 0x30, 0x39) || i + 3 >= bytes.size()) return {1, false};
  if (!InRange(ByteAt(bytes, i + 2), 0x81, 0xFE) || !InRange(ByteAt(bytes, i + 3), 0x30, 0x39)) {
    return {1, false};
  }
  // Past the end of Unicode the shape is right but there is no character; 84 31 A4 37 is the
  // one sequence that really stands for U+FFFD.
  const QByteArrayView sequence = bytes.sliced(i, 4);
  // The shape alone does not show whether a four-byte code is assigned, so the decoder is asked;
  // U+FFFD is its answer for one that is not.
  const QString decoded = decoder.decode(sequence);
  const bool replaced = decoded == QString(QChar::ReplacementCharacter) &&
                        sequence != QByteArrayView("\x84\x31\xA4\x37");
  return replaced ? SStep{1, false} : SStep{4, true};
}

// A lone surrogate is two bytes that form no character; an odd last byte is one.
SStep Utf16Step(QByteArrayView bytes, qsizetype i, bool bigEndian) {
  if (i + 1 >= bytes.size()) return {1, false};
  // The bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian order.
  const auto unitAt = [&](qsizetype at) {
    const auto first = static_cast<char16_t>(ByteAt(bytes, at));
    const auto second = static_cast<char16_t>(ByteAt(bytes, at + 1));
    return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  };
  const char16_t unit = unitAt(i);
  if (!QChar::isSurrogate(unit)) return {2, true};
  // Both units of a pair must be present in full. In little-endian order 3D D8 00 DE is 0xD83D
  // then 0xDE00, one valid step of four bytes.
  if (QChar::isHighSurrogate(unit) && i + 3 < bytes.size() &&
      QChar::isLowSurrogate(unitAt(i + 2))) {
    return {4, true};
  }
  // Both bytes are carried: a lone 3D D8 becomes U+DC3D U+DCD8, and encoding writes the same two
  // bytes back.
  return {2, false};
}

// `nextStep` gets an index inside `bytes` and says how to take what is there. Runs are cut only
// between steps, so the decoder sees whole characters and needs no state from the run before.
// `hasInvalidBytes` may be null.
template <typename NextStep>
QString DecodeCarryingBytes(QByteArrayView bytes, QStringDecoder& decoder, NextStep nextStep,
                            bool* hasInvalidBytes) {
  QString text;
  text.reserve(bytes.size());
  bool invalid = false;
  qsizetype runStart = 0;
  qsizetype i = 0;
  while (i < bytes.size()) {
    const SStep step = nextStep(i);
    if (!step.valid) {
      invalid = true;
      text += decoder.decode(bytes.sliced(runStart, i - runStart));
      for (qsizetype k = i; k < i + step.length; ++k) {
        text += QChar(static_cast<char16_t>(kCarriedByteBase + ByteAt(bytes, k)));
      }
      runStart = i + step.length;
    }
    i += step.length;
  }
  text += decoder.decode(bytes.sliced(runStart));
  if (hasInvalidBytes != nullptr) *hasInvalidBytes = invalid;
  return text;
}

// The low half of a surrogate pair is a character's, not a carried byte.
bool IsCarriedByte(QStringView text, qsizetype i) {
  const char16_t unit = text[i].unicode();
  return unit >= kCarriedByteBase && unit <= kCarriedByteBase + 0xFF &&
         !(i > 0 && text[i - 1].isHighSurrogate());
}

// Splits the text at the carried units, encodes the runs between them and treats each carried unit
// by itself; the encoder would see it as a lone surrogate, which no encoding here can express.
QByteArray EncodeCarryingBytes(QStringView text, QStringEncoder& encoder, bool keepCarriedBytes) {
  QByteArray bytes;
  bytes.reserve(text.size() * 2);
  qsizetype runStart = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!IsCarriedByte(text, i)) continue;
    bytes += encoder.encode(text.sliced(runStart, i - runStart));
    if (keepCarriedBytes) {
      bytes += static_cast<char>(text[i].unicode() - kCarriedByteBase);
    } else {
      // The replacement goes through the encoder too, so it comes out in the target encoding, such
      // as EF BF BD in UTF-8.
      bytes += encoder.encode(QStringView(u"\uFFFD"));
    }
    runStart = i + 1;
  }
  bytes += encoder.encode(text.sliced(runStart));
  return bytes;
}

// Gbk and Gb18030 share a codec, as do the two UTF-8 kinds. Encode relies on this to tell whether
// two encodings read bytes alike.
const char* CodecName(ETextEncoding encoding) {
  switch (encoding) {
    case ETextEncoding::Gbk:
    case ETextEncoding::Gb18030:
      return "GB18030";
    case ETextEncoding::Utf8:
    case ETextEncoding::Utf8Bom:
      return "UTF-8";
    case ETextEncoding::Utf16Le:
      return "UTF-16LE";
    case ETextEncoding::Utf16Be:
      return "UTF-16BE";
  }
  return "GB18030";
}

// What a GBK reader makes of the bytes a GBK save writes for `character`.
bool GbkHolds(QStringView character, QStringEncoder& toGb18030, QStringDecoder& fromGbk) {
  // The encoder and decoder are reused for many characters, so each starts clean and an earlier
  // error cannot decide this answer.
  toGb18030.resetState();
  const QByteArray bytes = toGb18030.encode(character);
  // A character that needs four bytes, such as U+1F600, fails here. A two-byte code must still
  // pass the round trip below, as a GBK reader may take it for a different character or none.
  if (toGb18030.hasError() || bytes.size() > 2) return false;
  fromGbk.resetState();
  const QString back = fromGbk.decode(bytes);
  return !fromGbk.hasError() && back == character;
}

}  // namespace

// The order matters: a mark decides at once, then a text that is valid UTF-8 throughout counts as
// UTF-8, and the rest is taken for the GBK family. UTF-16 is recognised by its mark alone.
ETextEncoding CTextEncoding::Detect(QByteArrayView bytes) {
  for (const ETextEncoding withMark :
       {ETextEncoding::Utf8Bom, ETextEncoding::Utf16Le, ETextEncoding::Utf16Be}) {
    if (bytes.startsWith(ByteOrderMark(withMark))) return withMark;
  }
  bool nonAscii = false;
  for (qsizetype i = 0; i < bytes.size();) {
    const qsizetype length = CTextEncoding::Utf8SequenceLength(bytes, i);
    if (length == 0) return DetectGbkOrGb18030(bytes);
    nonAscii = nonAscii || length > 1;
    i += length;
  }
  // Pure ASCII, and an empty file too, reads the same either way and is reported as Gbk.
  return nonAscii ? ETextEncoding::Utf8 : ETextEncoding::Gbk;
}

ETextEncoding CTextEncoding::DetectGbkOrGb18030(QByteArrayView bytes) {
  // Saved as GBK, such a file would lose the very characters that make it GB18030. A four-byte
  // code is never a GBK character; of the two-byte codes, each one found is asked about once,
  // so a large file costs one walk over its bytes.
  QStringDecoder sequenceDecoder("GB18030", QStringConverter::Flag::Stateless);
  // One flag per possible two-byte value: the bytes C4 E3 set found[0xC4E3], however often they
  // occur.
  std::vector<bool> found(0x10000, false);
  for (qsizetype i = 0; i < bytes.size();) {
    const SStep step = GbkStep(bytes, i, sequenceDecoder);
    if (step.valid && step.length == 4) return ETextEncoding::Gb18030;
    if (step.valid && step.length == 2) {
      found[(ByteAt(bytes, i) << 8) | ByteAt(bytes, i + 1)] = true;
    }
    i += step.length;
  }
  QStringEncoder toGb18030("GB18030", QStringConverter::Flag::Stateless);
  QStringDecoder fromGbk("GBK", QStringConverter::Flag::Stateless);
  // 0x8140 is the lowest code GbkStep accepts as two bytes, lead 0x81 with second byte 0x40.
  for (unsigned code = 0x8140; code < found.size(); ++code) {
    if (!found[code]) continue;
    const char pair[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    sequenceDecoder.resetState();
    const QString character = sequenceDecoder.decode(QByteArrayView(pair, 2));
    if (!GbkHolds(character, toGb18030, fromGbk)) return ETextEncoding::Gb18030;
  }
  return ETextEncoding::Gbk;
}

CTextEncoding::SDecoded CTextEncoding::Read(QByteArrayView bytes) {
  SDecoded decoded;
  decoded.encoding = Detect(bytes);
  decoded.text = Decode(bytes, decoded.encoding, &decoded.hasInvalidBytes);
  return decoded;
}

QString CTextEncoding::Decode(QByteArrayView bytes, ETextEncoding encoding, bool* hasInvalidBytes) {
  const QByteArrayView mark = ByteOrderMark(encoding);
  // The mark is left out of the text because Encode puts it back. Utf8 has no mark here, so a
  // leading EF BB BF decoded as Utf8 stays in the text as U+FEFF.
  if (!mark.isEmpty() && bytes.startsWith(mark)) bytes = bytes.sliced(mark.size());
  QStringDecoder decoder(CodecName(encoding), kRunFlags);
  switch (encoding) {
    case ETextEncoding::Gbk:
    case ETextEncoding::Gb18030: {
      QStringDecoder sequenceDecoder(CodecName(encoding), QStringConverter::Flag::Stateless);
      return DecodeCarryingBytes(
          bytes, decoder, [&](qsizetype i) { return GbkStep(bytes, i, sequenceDecoder); },
          hasInvalidBytes);
    }
    case ETextEncoding::Utf8:
    case ETextEncoding::Utf8Bom:
      return DecodeCarryingBytes(
          bytes, decoder, [&](qsizetype i) { return Utf8Step(bytes, i); }, hasInvalidBytes);
    case ETextEncoding::Utf16Le:
    case ETextEncoding::Utf16Be: {
      const bool bigEndian = encoding == ETextEncoding::Utf16Be;
      return DecodeCarryingBytes(
          bytes, decoder, [&](qsizetype i) { return Utf16Step(bytes, i, bigEndian); },
          hasInvalidBytes);
    }
  }
  // Reached only by a value outside the enum; `hasInvalidBytes` is then left untouched.
  return QString();
}

// `readAs` is the encoding the text was decoded from. A carried 0xFF read as Gbk is written back
// as 0xFF for Gb18030, but becomes U+FFFD for Utf8, where the raw byte would mean something else.
QByteArray CTextEncoding::Encode(QStringView text, ETextEncoding encoding, ETextEncoding readAs) {
  QStringEncoder encoder(CodecName(encoding), QStringConverter::Flag::Stateless);
  // With or without a byte-order mark, UTF-8 reads bytes the same way.
  const bool sameBytes = std::string_view(CodecName(encoding)) == CodecName(readAs);
  return ByteOrderMark(encoding).toByteArray() + EncodeCarryingBytes(text, encoder, sameBytes);
}

// Each character is listed once, in order of first appearance. Carried bytes are passed over, as
// they are not characters.
QStringList CTextEncoding::CharactersGbkCannotHold(QStringView text) {
  QStringEncoder toGb18030("GB18030", QStringConverter::Flag::Stateless);
  QStringDecoder fromGbk("GBK", QStringConverter::Flag::Stateless);
  QStringList cannotHold;
  QSet<char32_t> seen;
  qsizetype i = 0;
  while (i < text.size()) {
    const QChar unit = text[i];
    if (unit.unicode() < 0x80 || IsCarriedByte(text, i)) {
      ++i;
      continue;
    }
    char32_t codePoint = unit.unicode();
    qsizetype units = 1;
    // A pair is tested and remembered as one code point, so its halves are never judged
    // separately.
    if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      codePoint = QChar::surrogateToUcs4(unit, text[i + 1]);
      units = 2;
    }
    const QStringView character = text.sliced(i, units);
    i += units;
    if (seen.contains(codePoint)) continue;
    seen.insert(codePoint);
    if (!GbkHolds(character, toGb18030, fromGbk)) cannotHold.append(character.toString());
  }
  return cannotHold;
}

QString CTextEncoding::DisplayName(ETextEncoding encoding) {
  switch (encoding) {
    case ETextEncoding::Gbk:
      return QStringLiteral("GBK");
    case ETextEncoding::Gb18030:
      return QStringLiteral("GB18030");
    case ETextEncoding::Utf8:
      return QStringLiteral("UTF-8");
    case ETextEncoding::Utf8Bom:
      return QStringLiteral("UTF-8 BOM");
    case ETextEncoding::Utf16Le:
      return QStringLiteral("UTF-16LE");
    case ETextEncoding::Utf16Be:
      return QStringLiteral("UTF-16BE");
  }
  return QString();
}

// The views point at string literals, which outlive every caller. An encoding without a mark gives
// an empty view, and callers must check for that before startsWith, which is true for an empty
// prefix.
QByteArrayView CTextEncoding::ByteOrderMark(ETextEncoding encoding) {
  switch (encoding) {
    case ETextEncoding::Utf8Bom:
      return QByteArrayView("\xEF\xBB\xBF", 3);
    case ETextEncoding::Utf16Le:
      return QByteArrayView("\xFF\xFE", 2);
    case ETextEncoding::Utf16Be:
      return QByteArrayView("\xFE\xFF", 2);
    case ETextEncoding::Gbk:
    case ETextEncoding::Gb18030:
    case ETextEncoding::Utf8:
      break;
  }
  return QByteArrayView();
}

// A result of 0 means no valid sequence starts at `i`; callers here pass an `i` below the size.
qsizetype CTextEncoding::Utf8SequenceLength(QByteArrayView bytes, qsizetype i) {
  const std::string_view text(bytes.data(), static_cast<std::size_t>(bytes.size()));
  return static_cast<qsizetype>(mbcs::Utf8SequenceLength(text, static_cast<std::size_t>(i)));
}
