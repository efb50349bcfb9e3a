#include "text/lyrics_text.h"

#include "text/gbk_codec.h"

QString LyricsToWidgetText(const std::string& gbk) {
  std::string lf;
  lf.reserve(gbk.size());
  for (std::size_t i = 0; i < gbk.size(); ++i) {
    if (gbk[i] == '\r') {
      lf.push_back('\n');
      if (i + 1 < gbk.size() && gbk[i + 1] == '\n') ++i;
    } else {
      lf.push_back(gbk[i]);
    }
  }
  // CR and LF never occur inside a GBK double-byte character, so the bytes can be looked at
  // one by one before decoding.
  return GbkToQString(lf);
}

std::string WidgetTextToLyrics(const QString& text) {
  QString crlf;
  crlf.reserve(text.size() + text.size() / 16);
  for (const QChar ch : text) {
    if (ch == u'\n' || ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator) {
      crlf += QStringLiteral("\r\n");
    } else {
      crlf += ch;
    }
  }
  return QStringToGbk(crlf);
}
