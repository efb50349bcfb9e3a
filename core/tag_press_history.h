#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "core/tag_edit.h"
#include "core/text_encoding_kind.h"

// The tag presses that can be taken back, last one first. A press is remembered by where its
// tag stands among the text's time tags, not by bytes or value, so that shifting or nudging
// tags in between (which may change a tag's length) still finds the right one. The carets are
// remembered the same way: so many tags in, then so many bytes on.
class CTagPressHistory {
 public:
  // Far more than a song has lines; the oldest presses go first.
  static constexpr std::size_t kCapacity = 4096;

  // What taking a press back does: `edit` turns the current text into the text before the
  // press, and the carets are byte indexes in that text.
  struct TakeBack {
    TagEdit edit;
    std::size_t insertion = 0;
    std::optional<std::size_t> tagCaret;
  };

  explicit CTagPressHistory(TextEncodingKind encoding = TextEncodingKind::Gbk)
      : m_encoding(encoding) {}

  // `textBefore` and the carets are from before the press, `edit` is what the press is about to
  // change. An edit that writes several tags (all that a snap to onsets moved, with the text
  // between them) is taken back as one.
  void Record(const std::string& textBefore, const TagEdit& edit, std::size_t insertion,
              std::optional<std::size_t> tagCaret);
  // Pops the last press. Nothing when there is none, or when the tags of `text` no longer
  // line up with it (tags were deleted since); then the whole history goes, since none of it
  // can be found any more.
  std::optional<TakeBack> TakeBackLast(const std::string& text);

  void Clear() { m_presses.clear(); }
  // The text's characters are read anew, so what was remembered of the old bytes goes.
  void SetEncoding(TextEncodingKind encoding) {
    m_encoding = encoding;
    m_presses.clear();
  }
  bool IsEmpty() const { return m_presses.empty(); }
  std::size_t Size() const { return m_presses.size(); }

 private:
  struct Anchor {
    std::size_t tagsBefore = 0;  // time tags that end at or before the index
    std::size_t offset = 0;      // bytes from the end of the last of them
  };
  struct Press {
    std::size_t tagOrdinal = 0;   // the written tag, counted among the tags after the press
    std::size_t tagsWritten = 1;  // a snap to onsets writes several in one step
    std::size_t tagCount = 0;     // tags in the text after the press
    std::string removed;          // what the written tag replaced
    Anchor insertion;
    std::optional<Anchor> tagCaret;
  };

  Anchor AnchorOf(const std::string& text, std::size_t index) const;
  std::size_t IndexOf(const std::string& text, const Anchor& anchor) const;

  TextEncodingKind m_encoding;
  std::deque<Press> m_presses;
};
