#include "text/grapheme_clusters.h"

#include <QString>

#include <unicode/ubrk.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/mbcs.h"
#include "text/gbk_codec.h"
#include "text/text_encoding.h"

namespace {

// A cluster is a few characters and the caret walk goes no further than the next word, so
// this much of a line is plenty; a very long line then costs a press no more than a short one.
constexpr std::size_t kLongestStretch = 4096;
// How far back a cluster's start is looked for: far more than any cluster is long, and well
// inside the stretch, so the end of the cluster holding the index is among those found.
constexpr std::size_t kLookBack = 1024;

}  // namespace

std::vector<std::size_t> GraphemeClusterEnds(std::string_view text, std::size_t from,
                                             TextEncodingKind encoding) {
  if (from >= text.size()) return {};
  const std::size_t lineEnd = std::min(text.find_first_of("\r\n", from), text.size());

  // The stretch, ending on a character, and the byte at which each of its UTF-16 units starts
  // once the widget holds it.
  std::vector<std::size_t> byteOfUnit;
  std::size_t end = from;
  while (end < lineEnd && end - from < kLongestStretch) {
    std::size_t length = 1;
    std::size_t unitCount = 1;
    if (encoding == TextEncodingKind::Gbk) {
      length = GbkCharLengthAt(text, end);
      // From lead byte 0x90 on, four-byte codes are the characters from U+10000 on.
      unitCount = length == 4 && static_cast<unsigned char>(text[end]) >= 0x90 ? 2 : 1;
    } else {
      length = std::max<std::size_t>(mbcs::Utf8SequenceLength(text, end), 1);
      unitCount = length == 4 ? 2 : 1;
    }
    byteOfUnit.insert(byteOfUnit.end(), unitCount, end);
    end += length;
  }
  byteOfUnit.push_back(end);
  const std::string_view stretch = text.substr(from, end - from);
  QString units;
  if (encoding == TextEncodingKind::Gbk) {
    units = GbkToQString(std::string(stretch));
  } else {
    units = CTextEncoding::Decode(
        QByteArrayView(stretch.data(), static_cast<qsizetype>(stretch.size())),
        ETextEncoding::Utf8);
  }
  // The decoders and the walk above read the bytes alike; should they ever not, or should the
  // break iterator fail, the caret walk goes by characters.
  if (byteOfUnit.size() != static_cast<std::size_t>(units.size()) + 1) return {};

  // ICU's character break iterator, not QTextBoundaryFinder: Qt 6.4's finder splits every
  // UTF-16 unit of a line apart, surrogate pairs included, as soon as the line also holds Thai
  // or an Indian script, which is just where clusters matter.
  UErrorCode status = U_ZERO_ERROR;
  const std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> breaks(
      ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(units.utf16()),
                static_cast<int32_t>(units.size()), &status),
      &ubrk_close);
  if (U_FAILURE(status) || breaks == nullptr) return {};
  std::vector<std::size_t> ends;
  for (int32_t boundary = ubrk_next(breaks.get()); boundary != UBRK_DONE;
       boundary = ubrk_next(breaks.get())) {
    ends.push_back(byteOfUnit[static_cast<std::size_t>(boundary)]);
  }
  // A stretch cut short may have cut its last cluster in two.
  if (end < lineEnd && !ends.empty()) ends.pop_back();
  return ends;
}

std::size_t GraphemeClusterStart(std::string_view text, std::size_t index,
                                 TextEncodingKind encoding) {
  if (index == 0 || index >= text.size()) return index;
  const std::size_t lineBreak = text.find_last_of("\r\n", index - 1);
  std::size_t from = lineBreak == std::string_view::npos ? 0 : lineBreak + 1;
  if (index - from > kLookBack) from = mbcs::CharStart(text, index - kLookBack, encoding);
  std::size_t start = from;
  for (const std::size_t end : GraphemeClusterEnds(text, from, encoding)) {
    if (end > index) break;
    start = end;
  }
  return start;
}
