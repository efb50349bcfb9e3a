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
  const std::size_t base = anchor.tagsBefore == 0 ? 0 : tags[anchor.tagsBefore - 1].end;
  return std::min(base + anchor.offset, text.size());
}

void CTagPressHistory::Record(const std::string& textBefore, const TagEdit& edit,
                              std::size_t insertion, std::optional<std::size_t> tagCaret) {
  std::string after = textBefore;
  ApplyTagEdit(after, edit);
  Press press;
  press.removed = edit.removed;
  const std::vector<TimeTagMatch> tags = FindTimeTags(after, m_encoding);
  press.tagCount = tags.size();
  press.tagOrdinal = static_cast<std::size_t>(
      std::count_if(tags.begin(), tags.end(),
                    [&edit](const TimeTagMatch& tag) { return tag.begin < edit.begin; }));
  press.insertion = AnchorOf(textBefore, insertion);
  if (tagCaret) press.tagCaret = AnchorOf(textBefore, *tagCaret);
  m_presses.push_back(std::move(press));
  if (m_presses.size() > kCapacity) m_presses.pop_front();
}

std::optional<CTagPressHistory::TakeBack> CTagPressHistory::TakeBackLast(const std::string& text) {
  if (m_presses.empty()) return std::nullopt;
  const Press press = std::move(m_presses.back());
  m_presses.pop_back();
  const std::vector<TimeTagMatch> tags = FindTimeTags(text, m_encoding);
  if (tags.size() != press.tagCount || press.tagOrdinal >= tags.size()) {
    m_presses.clear();
    return std::nullopt;
  }
  const TimeTagMatch& written = tags[press.tagOrdinal];
  TakeBack back;
  back.edit.begin = written.begin;
  back.edit.removed = text.substr(written.begin, written.end - written.begin);
  back.edit.inserted = press.removed;
  std::string before = text;
  ApplyTagEdit(before, back.edit);
  back.insertion = IndexOf(before, press.insertion);
  if (press.tagCaret) back.tagCaret = IndexOf(before, *press.tagCaret);
  return back;
}
