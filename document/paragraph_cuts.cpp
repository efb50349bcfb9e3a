#include "document/paragraph_cuts.h"

#include <QChar>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// The breaks that end a paragraph of the widget. A line separator (U+2028) is none: the widget
// lays it out inside its paragraph.
bool EndsParagraph(QChar ch) {
  return ch == u'\n' || ch == u'\r' || ch == QChar::ParagraphSeparator;
}

// Whether a cut in front of `text[at]` keeps every character and every cluster of characters
// (a letter with its marks, an emoji sequence, a flag) whole. The units around `at` are enough
// to tell.
bool MayCutBefore(QStringView text, qsizetype at) {
  constexpr qsizetype kContext = 32;
  const qsizetype from = std::max<qsizetype>(0, at - kContext);
  const QStringView around = text.sliced(from, std::min(text.size(), at + kContext) - from);
  QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, around);
  clusters.setPosition(at - from);
  return clusters.isAtBoundary();
}

// The cut for a paragraph running on from `start` past `start + longest`.
qsizetype CutAfter(QStringView text, qsizetype start, qsizetype longest) {
  const qsizetype limit = start + longest;
  // After a space within the last eighth, the piece ends where the line could wrap anyway.
  for (qsizetype at = limit; at > limit - longest / 8 && at > start + 1; --at) {
    if (text[at - 1] == u' ' && MayCutBefore(text, at)) return at;
  }
  for (qsizetype at = limit; at > start + 1 && at > limit - 64; --at) {
    if (MayCutBefore(text, at)) return at;
  }
  // A run of marks longer than that has no good place; a pair is still never split.
  return text[limit - 1].isHighSurrogate() && text[limit].isLowSurrogate() ? limit - 1 : limit;
}

}  // namespace

std::vector<qsizetype> ParagraphCuts(QStringView text, qsizetype longest) {
  std::vector<qsizetype> cuts;
  if (longest < 2) return cuts;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (EndsParagraph(text[i])) {
      start = i + 1;
    } else if (i - start >= longest) {
      // Everything from the cut to `i` is of the same paragraph, so the walk goes on from `i`.
      start = CutAfter(text, start, longest);
      cuts.push_back(start);
    }
  }
  return cuts;
}
