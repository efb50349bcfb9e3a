#pragma once

#include <QStringView>

#include <vector>

// Where a text is cut so that no paragraph of it is longer than `longest` UTF-16 units: the
// positions, in increasing order, in front of which a break goes that is none of the text's own.
// '\n', '\r' and U+2029 end a paragraph. A cut goes after a space near the limit when there is
// one, and never inside a character or a cluster of them (a letter and its marks, an emoji
// sequence), so each piece still draws as it would in one paragraph.
std::vector<qsizetype> ParagraphCuts(QStringView text, qsizetype longest);
