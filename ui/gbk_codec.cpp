/*
 * Converts whole strings with a fresh codec per call, so no state carries over, and passes
 * explicit lengths, so embedded NULs survive.
 */
#include "ui/gbk_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString GbkToQString(const std::string& gbk) {
  QStringDecoder decoder("GB18030");
  return decoder.decode(QByteArrayView(gbk.data(), static_cast<qsizetype>(gbk.size())));
}

std::string QStringToGbk(const QString& text) {
  QStringEncoder encoder("GB18030");
  const QByteArray bytes = encoder.encode(text);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
