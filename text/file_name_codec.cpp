#include "text/file_name_codec.h"

#include <QStringView>

#include "text/gbk_codec.h"

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// The length of the well-formed UTF-8 sequence at `i`, or 0 when the byte there starts none
// (overlong forms, surrogates and code points past U+10FFFF included).
qsizetype Utf8Length(const QByteArray& bytes, qsizetype i) {
  const auto at = [&bytes](qsizetype k) { return static_cast<unsigned char>(bytes.at(k)); };
  const unsigned char lead = at(i);
  if (lead < 0x80) return 1;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  qsizetype length = 0;
  if (InRange(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (InRange(lead, 0xE0, 0xEF)) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (InRange(lead, 0xF0, 0xF4)) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > bytes.size() || !InRange(at(i + 1), low, high)) return 0;
  for (qsizetype k = 2; k < length; ++k) {
    if (!InRange(at(i + k), 0x80, 0xBF)) return 0;
  }
  return length;
}

}  // namespace

QString DecodeFileName(const QByteArray& bytes) {
  QString name;
  qsizetype runStart = 0;
  qsizetype i = 0;
  while (i < bytes.size()) {
    const qsizetype length = Utf8Length(bytes, i);
    if (length > 0) {
      i += length;
      continue;
    }
    name += QString::fromUtf8(bytes.constData() + runStart, i - runStart);
    name += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes.at(i))));
    runStart = ++i;
  }
  name += QString::fromUtf8(bytes.constData() + runStart, bytes.size() - runStart);
  return name;
}

QByteArray EncodeFileName(const QString& name) {
  QByteArray bytes;
  qsizetype runStart = 0;
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (!IsRawByteAt(name, i)) continue;
    bytes += QStringView(name).mid(runStart, i - runStart).toUtf8();
    bytes += static_cast<char>(name.at(i).unicode() - kEscapeBase);
    runStart = i + 1;
  }
  bytes += QStringView(name).mid(runStart).toUtf8();
  return bytes;
}

bool HoldsRawFileNameBytes(const QString& name) {
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (IsRawByteAt(name, i)) return true;
  }
  return false;
}
