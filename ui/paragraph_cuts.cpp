#include "ui/paragraph_cuts.h"

#include <QChar>

namespace {

bool EndsParagraph(QChar ch) {
  return ch == u'\n' || ch == u'\r' || ch == QChar::LineSeparator ||
         ch == QChar::ParagraphSeparator;
}

constexpr char16_t kZeroWidthJoiner = 0x200D;

// Whether a cut in front of `text[at]` keeps every character and every cluster whole.
bool MayCutBefore(QStringView text, qsizetype at) {
  const QChar before = text[at - 1];
  const QChar after = text[at];
  if (before.isHighSurrogate() && after.isLowSurrogate()) return false;
  if (before == kZeroWidthJoiner || after == kZeroWidthJoiner) return false;
  // A mark from beyond U+FFFF (rare) is a pair; its high half says nothing, so look it up whole.
  const char32_t code = after.isHighSurrogate() && at + 1 < text.size()
                            ? QChar::surrogateToUcs4(after, text[at + 1])
                            : after.unicode();
  const QChar::Category category = QChar::category(code);
  return category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining &&
         category != QChar::Mark_Enclosing;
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
