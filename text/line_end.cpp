/*
 * Counts the line ends of a text by style in one pass, picks the winner, and maps a style to its
 * characters.
 */
#include "text/line_end.h"

#include <array>
#include <cstddef>

ELineEnd DetectLineEnd(QStringView text) {
  std::array<qsizetype, 3> counts{};
  std::array<qsizetype, 3> firstSeen{-1, -1, -1};
  const auto count = [&](ELineEnd lineEnd, qsizetype at) {
    const auto index = static_cast<std::size_t>(lineEnd);
    // The position is kept only for a style's first hit, since that is what settles a tie.
    if (counts[index]++ == 0) firstSeen[index] = at;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n') {
      count(ELineEnd::Lf, i);
    } else if (text[i] == u'\r') {
      // CR LF counts once, and the extra step below keeps its LF from counting again as a lone
      // one.
      const bool pair = i + 1 < text.size() && text[i + 1] == u'\n';
      count(pair ? ELineEnd::CrLf : ELineEnd::Cr, i);
      i += pair ? 1 : 0;
    }
  }
  // With all counts zero no candidate beats this start value.
  ELineEnd best = ELineEnd::CrLf;
  for (const ELineEnd candidate : {ELineEnd::CrLf, ELineEnd::Lf, ELineEnd::Cr}) {
    const auto index = static_cast<std::size_t>(candidate);
    const auto bestIndex = static_cast<std::size_t>(best);
    // LF at 0 and 5 against CR at 3 and 9: equal counts, but 0 < 3, so LF wins.
    if (counts[index] > counts[bestIndex] ||
        (counts[index] == counts[bestIndex] && counts[index] > 0 &&
         firstSeen[index] < firstSeen[bestIndex])) {
      best = candidate;
    }
  }
  return best;
}

QStringView LineEndText(ELineEnd lineEnd) {
  switch (lineEnd) {
    case ELineEnd::CrLf:
      return u"\r\n";
    case ELineEnd::Lf:
      return u"\n";
    case ELineEnd::Cr:
      return u"\r";
  }
  return u"\r\n";
}
