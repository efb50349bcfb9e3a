#include "text/gbk_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // U+DC80..U+DCFF stand for the bytes 0x80..0xFF

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

bool IsEscapeUnit(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

QString DecodeRun(const char* data, std::size_t size) {
  // Opening the converter costs more than decoding a line of lyrics, so each thread keeps one.
  // A run is always whole characters, so no state is carried from one run to the next.
  thread_local QStringDecoder decoder("GB18030");
  decoder.resetState();
  return decoder.decode(QByteArrayView(data, static_cast<qsizetype>(size)));
}

// GB18030 numbers its four-byte codes in order; two stretches of them are characters: the BMP
// characters without a two-byte code, and U+10000..U+10FFFF. The rest have the right shape but
// stand for nothing.
bool IsAssignedFourByteCode(unsigned char b0, unsigned char b1, unsigned char b2,
                            unsigned char b3) {
  constexpr unsigned kBmpCodes = 39420;
  constexpr unsigned kFirstSupplementary = 189000;
  constexpr unsigned kSupplementaryCodes = 0x100000;
  const unsigned code =
      ((((b0 - 0x81u) * 10 + (b1 - 0x30u)) * 126 + (b2 - 0x81u)) * 10) + (b3 - 0x30u);
  return code < kBmpCodes ||
         (code >= kFirstSupplementary && code < kFirstSupplementary + kSupplementaryCodes);
}

// The length of the valid character at `i`, or 0 when the byte there starts none.
std::size_t ValidCharLength(std::string_view gbk, std::size_t i) {
  const auto lead = static_cast<unsigned char>(gbk[i]);
  if (lead < 0x80) return 1;
  if (!InRange(lead, 0x81, 0xFE) || i + 1 >= gbk.size()) return 0;
  const auto second = static_cast<unsigned char>(gbk[i + 1]);
  if (InRange(second, 0x40, 0x7E) || InRange(second, 0x80, 0xFE)) return 2;
  if (!InRange(second, 0x30, 0x39) || i + 3 >= gbk.size()) return 0;
  const auto third = static_cast<unsigned char>(gbk[i + 2]);
  const auto fourth = static_cast<unsigned char>(gbk[i + 3]);
  if (!InRange(third, 0x81, 0xFE) || !InRange(fourth, 0x30, 0x39)) return 0;
  return IsAssignedFourByteCode(lead, second, third, fourth) ? 4 : 0;
}

std::string EncodeRun(QStringView text) {
  QStringEncoder encoder("GB18030");
  const QByteArray bytes = encoder.encode(text);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

QString GbkToQString(const std::string& gbk) {
  QString result;
  result.reserve(static_cast<qsizetype>(gbk.size()));
  std::size_t runStart = 0;
  std::size_t i = 0;
  while (i < gbk.size()) {
    const std::size_t length = ValidCharLength(gbk, i);
    if (length > 0) {
      i += length;
      continue;
    }
    result += DecodeRun(gbk.data() + runStart, i - runStart);
    result += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(gbk[i])));
    runStart = ++i;
  }
  result += DecodeRun(gbk.data() + runStart, gbk.size() - runStart);
  return result;
}

qsizetype GbkUtf16Length(std::string_view gbk) {
  qsizetype units = 0;
  for (std::size_t i = 0; i < gbk.size();) {
    const std::size_t length = ValidCharLength(gbk, i);
    // Four-byte codes from lead byte 0x90 on are the characters from U+10000 on: a surrogate
    // pair. Every other character, and every stray byte, is one unit.
    units += length == 4 && static_cast<unsigned char>(gbk[i]) >= 0x90 ? 2 : 1;
    i += length == 0 ? 1 : length;
  }
  return units;
}

std::string QStringToGbk(const QString& text) {
  std::string result;
  result.reserve(static_cast<std::size_t>(text.size()) * 2);
  qsizetype runStart = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!IsRawByteAt(text, i)) continue;
    result += EncodeRun(QStringView(text).mid(runStart, i - runStart));
    result += static_cast<char>(text.at(i).unicode() - kEscapeBase);
    runStart = i + 1;
  }
  result += EncodeRun(QStringView(text).mid(runStart));
  return result;
}

bool IsRawByteAt(QStringView text, qsizetype i) {
  // The characters from U+10000 on have low surrogates in that range of their own.
  return IsEscapeUnit(text.at(i).unicode()) && !(i > 0 && text.at(i - 1).isHighSurrogate());
}

QString BytesAsRawText(const std::string& bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    text += value < 0x80 ? QChar(value) : QChar(static_cast<char16_t>(kEscapeBase + value));
  }
  return text;
}

std::size_t GbkCharLengthAt(std::string_view gbk, std::size_t i) {
  return std::max<std::size_t>(ValidCharLength(gbk, i), 1);
}

bool HasInvalidGbk(const std::string& gbk) {
  for (std::size_t i = 0; i < gbk.size();) {
    const std::size_t length = ValidCharLength(gbk, i);
    if (length == 0) return true;
    i += length;
  }
  return false;
}

std::size_t GbkCharLength(QStringView text, qsizetype i, int* units) {
  const QChar ch = text.at(i);
  *units = 1;
  if (ch.unicode() < 0x80 || IsRawByteAt(text, i)) return 1;
  if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
    *units = 2;
    return 4;
  }
  return EncodeRun(text.mid(i, 1)).size();
}
