/*
 * Keeps a stack of tag presses and turns the last one into an edit that undoes it. Record scans
 * the text from before the press and stores positions as tag counts plus byte offsets.
 * TakeBackLast scans the text as it now stands, finds the written tags by those counts, and
 * applies the undoing edit to a copy in order to place the carets there.
 */
#include "core/tag_press_history.h"

#include <algorithm>
#include <vector>

#include "core/time_tag_scanner.h"

CTagPressHistory::Anchor CTagPressHistory::AnchorOf(const std::string& text,
                                                    std::size_t index) const {
  Anchor anchor;
  std::size_t base = 0;
  for (const TimeTagMatch& tag : FindTimeTags(text, m_encoding)) {
    if (tag.end > index) break;
    ++anchor.tagsBefore;
    base = tag.end;
  }
  anchor.offset = index - base;
  return anchor;
}

std::size_t CTagPressHistory::IndexOf(const std::string& text, const Anchor& anchor) const {
  const std::vector<TimeTagMatch> tags = FindTimeTags(text, m_encoding);
  if (anchor.tagsBefore > tags.size()) return text.size();
  // With tags ending at bytes 10 and 25, an anchor of two tags and offset 3 gives 28; with no tags
  // before it, 3.
  const std::size_t base = anchor.tagsBefore == 0 ? 0 : tags[anchor.tagsBefore - 1].end;
  return std::min(base + anchor.offset, text.size());
}

void CTagPressHistory::Record(const std::string& textBefore, const TagEdit& edit,
                              std::size_t insertion, std::optional<std::size_t> tagCaret) {
  // One walk over the text as it stands before the press, without a copy: a press on a long
  // text must not wait for the text to be copied and scanned again.
  Press press;
  press.removed = edit.removed;
  std::size_t total = 0;
  std::size_t insertionBase = 0;
  std::size_t tagCaretBase = 0;
  Anchor tagCaretAnchor;
  TimeTagScanner scanner(textBefore, m_encoding);
  while (const TimeTagMatch* tag = scanner.Next()) {
    ++total;
    // The press leaves the tags in front of the edit alone, so their number is the index of the
    // first written tag afterwards.
    if (tag->begin < edit.begin) ++press.tagOrdinal;
    if (tag->end <= insertion) {
      ++press.insertion.tagsBefore;
      insertionBase = tag->end;
    }
    if (tagCaret && tag->end <= *tagCaret) {
      ++tagCaretAnchor.tagsBefore;
      tagCaretBase = tag->end;
    }
  }
  // The press puts the tags it wrote in the place of those it replaced.
  press.tagsWritten = std::max<std::size_t>(1, FindTimeTags(edit.inserted, m_encoding).size());
  // Ten tags with one replaced by one stay ten; a plain insertion removes none and makes eleven.
  press.tagCount = total - FindTimeTags(edit.removed, m_encoding).size() +
                   FindTimeTags(edit.inserted, m_encoding).size();
  press.insertion.offset = insertion - insertionBase;
  if (tagCaret) {
    tagCaretAnchor.offset = *tagCaret - tagCaretBase;
    press.tagCaret = tagCaretAnchor;
  }
  m_presses.push_back(std::move(press));
  if (m_presses.size() > kCapacity) m_presses.pop_front();
}

std::optional<CTagPressHistory::TakeBack> CTagPressHistory::TakeBackLast(const std::string& text) {
  if (m_presses.empty()) return std::nullopt;
  const Press press = std::move(m_presses.back());
  m_presses.pop_back();
  const std::vector<TimeTagMatch> tags = FindTimeTags(text, m_encoding);
  // Also guards both lookups below: tagsWritten is at least 1, so first and last exist once this
  // passes.
  if (tags.size() != press.tagCount || press.tagOrdinal + press.tagsWritten > tags.size()) {
    m_presses.clear();
    return std::nullopt;
  }
  const TimeTagMatch& first = tags[press.tagOrdinal];
  const TimeTagMatch& last = tags[press.tagOrdinal + press.tagsWritten - 1];
  TakeBack back;
  back.edit.begin = first.begin;
  back.edit.removed = text.substr(first.begin, last.end - first.begin);
  back.edit.inserted = press.removed;
  std::string before = text;
  // The anchors count tags of the text before the press, so they resolve only once the edit is
  // undone.
  ApplyTagEdit(before, back.edit);
  back.insertion = IndexOf(before, press.insertion);
  if (press.tagCaret) back.tagCaret = IndexOf(before, *press.tagCaret);
  return back;
}
