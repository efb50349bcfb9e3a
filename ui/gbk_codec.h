#pragma once

#include <QString>

#include <string>

// The one crossing between the GBK byte strings of the document and the Unicode of the widgets.
// GB18030 is used both ways: it is identical to GBK for every GBK character and can also hold
// any character the user types or pastes that GBK cannot, so nothing is ever replaced.
QString GbkToQString(const std::string& gbk);
std::string QStringToGbk(const QString& text);
