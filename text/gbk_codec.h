#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <string>
#include <string_view>

// The one crossing between the GBK byte strings of the document and the Unicode of the widgets.
// GB18030 is used both ways: it is identical to GBK for every GBK character and can also hold
// any character the user types or pastes that GBK cannot, so nothing is ever replaced.
//
// A byte that starts no valid character (a stray 0x80 or 0xFF, a lead byte without its second
// byte) is carried through the widget as one of the code points U+DC80..U+DCFF and written back
// as that same byte, so opening and saving a damaged file never changes it. The low surrogate of
// a real pair (a character from U+10000 on) is part of that character, never such a byte.
QString GbkToQString(const std::string& gbk);
// GbkToQString(gbk).size(), counted from the bytes without decoding them.
qsizetype GbkUtf16Length(std::string_view gbk);
std::string QStringToGbk(const QString& text);

// `bytes` carried byte for byte, each one that is not ASCII as its stand-in from U+DC80..U+DCFF,
// so that QStringToGbk gives the same bytes back whatever they are.
QString BytesAsRawText(const std::string& bytes);

// True when the unit at `i` of `text` is the stand-in of a raw byte, not half of a surrogate pair.
bool IsRawByteAt(QStringView text, qsizetype i);

// The bytes of the character at `i` as GbkToQString reads it: 1, 2 or 4, and 1 for a byte that
// starts no valid character, which is carried on its own.
std::size_t GbkCharLengthAt(std::string_view gbk, std::size_t i);

// True when `gbk` holds a byte that starts no valid character.
bool HasInvalidGbk(const std::string& gbk);

// The number of bytes the character at `i` takes in the GBK text, and in `units` the number of
// UTF-16 units it takes in `text` (2 for a surrogate pair, else 1).
std::size_t GbkCharLength(QStringView text, qsizetype i, int* units);
