/*
 * Both directions work in runs: stretches of valid characters convert as one piece, and every
 * other byte travels alone as 0xDC00 plus its value, which EncodeFileName finds through
 * IsRawByteAt and subtracts again.
 */
#include "text/file_name_codec.h"

#include <QStringView>

#include "text/gbk_codec.h"
#include "text/text_encoding.h"

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

}  // namespace

QString DecodeFileName(const QByteArray& bytes) {
  QString name;
  qsizetype runStart = 0;
  qsizetype i = 0;
  while (i < bytes.size()) {
    const qsizetype length = CTextEncoding::Utf8SequenceLength(bytes, i);
    if (length > 0) {
      i += length;
      continue;
    }
    name += QString::fromUtf8(bytes.constData() + runStart, i - runStart);
    // A byte 0xC4 that starts no UTF-8 sequence becomes U+DCC4; the run before it must be flushed
    // first to keep the order.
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
  // The last run has no raw byte after it to flush it.
  bytes += QStringView(name).mid(runStart).toUtf8();
  return bytes;
}

bool HoldsRawFileNameBytes(const QString& name) {
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (IsRawByteAt(name, i)) return true;
  }
  return false;
}
