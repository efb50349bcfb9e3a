#pragma once

#include <QString>

#include <string>

// The lyrics travel as GBK with CR LF line ends; the editor widget holds Unicode with one
// "\n" per line break. These two functions are the whole crossing.

// CR LF, a lone LF and a lone CR each become one "\n".
QString LyricsToWidgetText(const std::string& gbk);

// Every line break ("\n", U+2029 paragraph separator, U+2028 line separator) becomes CR LF.
std::string WidgetTextToLyrics(const QString& text);
