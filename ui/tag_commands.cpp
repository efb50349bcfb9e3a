#include "ui/tag_commands.h"

#include <QScopedValueRollback>
#include <QSettings>
#include <QTextBlock>
#include <QTextDocument>

#include <string>

#include "audio/audio_analysis.h"
#include "audio/playback_controller.h"
#include "core/enhanced_lrc.h"
#include "core/line_time.h"
#include "core/onset_snap.h"
#include "core/tag_edit.h"
#include "core/tag_nudge.h"
#include "core/tag_replace.h"
#include "core/tag_retime.h"
#include "core/tag_rewrite.h"
#include "core/time_tag.h"
#include "document/editor_bytes.h"
#include "document/versetta_doc.h"
#include "text/grapheme_clusters.h"
#include "ui/key_press_clock.h"
#include "ui/reaction_offset_setting.h"
#include "ui/versetta_view.h"

namespace {

// Where a precise-mode tag goes for the caret at `index`: in front of the whole character the
// eye sees, also when a click or a caret key left the caret inside it.
std::size_t TagPlaceAt(const CEditorBytes& bytes, std::size_t index) {
  return GraphemeClusterStart(bytes.WindowText(), index, bytes.Encoding());
}

const char* const kAutoSnapKey = "Tagging/AutoSnapToOnsets";

}  // namespace

CTagCommands::CTagCommands(CVersettaDoc& document, CVersettaView& view,
                           CPlaybackController& playback, CReactionOffsetSetting& reactionOffset,
                           CKeyPressClock& keyClock, QObject* parent)
    : QObject(parent),
      m_document(document),
      m_bytes(document.Bytes()),
      m_view(view),
      m_playback(playback),
      m_reactionOffset(reactionOffset),
      m_keyClock(keyClock),
      m_bAutoSnapToOnsets(QSettings().value(QString::fromLatin1(kAutoSnapKey), false).toBool()) {
  // Typing moves text the presses were counted in.
  connect(&view, &CVersettaView::textEdited, this, [this] {
    if (!m_bTagCommandEdit) m_tagHistory.Clear();
  });
  // Another file's presses cannot be taken back in this one, nor a new document's.
  connect(&document, &CVersettaDoc::lyricsLoaded, this, [this] { m_tagHistory.Clear(); });
  connect(&view, &CVersettaView::documentStarted, this, [this] { m_tagHistory.Clear(); });
  connect(&document, &CVersettaDoc::encodingChanged, this,
          [this] { m_tagHistory.SetEncoding(m_document.GetEncodingKind()); });
}

std::uint32_t CTagCommands::QueryPlaybackPosition() {
  // A busy window handles the key late: the position is the one at the key's own time.
  return m_playback.ReadPositionAt(m_keyClock.CommandPressTime());
}

void CTagCommands::OnTagAdd() {
  // The position is taken before anything else, so the tag holds the moment of the key press.
  m_nPosition = SnappedPressTime(m_reactionOffset.TaggingPosition(QueryPlaybackPosition()));
  const std::string tag = FormatTimeTag(m_nPosition);
  CEditorBytes& bytes = m_bytes;
  const PendingPress before = StartTagPress();

  if (m_document.IsPrecise()) {
    const int caret = m_view.TagCaretPosition();
    const std::size_t c = TagPlaceAt(bytes, bytes.IndexFromPosition(caret));
    const std::string written =
        m_document.IsWordTagged()
            ? WordTagPressText(bytes.WindowText(), c, m_nPosition, bytes.Encoding())
            : tag;
    RecordTagPress(before, TagEdit{c, {}, written});
    m_view.SetSel(c, c);
    m_view.ReplaceSelNoUndo(written);
    m_view.AdvanceTagCaret(c + written.size());
    m_view.ShowRowsAfterTagCaret();
    FinishTagPress();
    return;
  }

  const std::size_t lineStart = TextLineStart(m_view.SelectionStart());
  RecordTagPress(before, TagEdit{lineStart, {}, tag});
  m_view.SetSel(lineStart, lineStart);
  m_view.ReplaceSelNoUndo(tag);
  // On the last line the caret stays behind the tag, so a further F1 tags the same line again.
  if (const std::optional<std::size_t> next = NextTextLineStart(lineStart)) {
    m_view.SetSel(*next, *next);
  }
  m_view.ShowRowsAfterTagCaret();
  FinishTagPress();
}

void CTagCommands::OnTagReplace() {
  // As with F1, the position comes first, less the reaction time.
  m_nPosition = SnappedPressTime(m_reactionOffset.TaggingPosition(QueryPlaybackPosition()));
  const std::string tag = FormatTimeTag(m_nPosition);
  CEditorBytes& bytes = m_bytes;
  const PendingPress before = StartTagPress();
  std::string text = m_bytes.WindowText();

  if (m_document.IsPrecise()) {
    const std::size_t c = TagPlaceAt(bytes, before.tagCaret.value_or(before.insertion));
    const TagEdit edit = m_document.IsWordTagged()
                             ? RetimeWordTagsAt(text, c, m_nPosition, m_document.GetEncodingKind())
                             : ReplaceTimeTagAt(text, c, tag, m_document.GetEncodingKind())
                                   .value_or(TagEdit{c, {}, tag});
    RecordTagPress(before, edit);
    ApplyTagCommandEdit(edit);
    m_view.AdvanceTagCaret(edit.InsertedEnd());
    m_view.ShowRowsAfterTagCaret();
    FinishTagPress();
    return;
  }

  const std::size_t lineStart = TextLineStart(before.insertion);
  const TagEdit edit = ReplaceLeadingTimeTags(text, lineStart, tag);
  RecordTagPress(before, edit);
  ApplyTagCommandEdit(edit);
  if (const std::optional<std::size_t> next = NextTextLineStart(lineStart)) {
    m_view.SetSel(*next, *next);
  } else {
    m_view.SetSel(edit.InsertedEnd(), edit.InsertedEnd());
  }
  m_view.ShowRowsAfterTagCaret();
  FinishTagPress();
}

std::size_t CTagCommands::TextLineStart(std::size_t index) const {
  QTextBlock block = m_document.Text().findBlock(m_bytes.PositionFromIndex(index));
  // A long line is shown in several paragraphs; its start is that of the first.
  while (CEditorBytes::ContinuesLine(block) && block.previous().isValid()) block = block.previous();
  return m_bytes.IndexFromPosition(block.position());
}

std::optional<std::size_t> CTagCommands::NextTextLineStart(std::size_t index) const {
  QTextBlock next = m_document.Text().findBlock(m_bytes.PositionFromIndex(index)).next();
  while (CEditorBytes::ContinuesLine(next)) next = next.next();
  if (!next.isValid()) return std::nullopt;
  return m_bytes.IndexFromPosition(next.position());
}

CTagCommands::PendingPress CTagCommands::StartTagPress() {
  m_bTagCommandEdit = true;
  CEditorBytes& bytes = m_bytes;
  PendingPress before;
  before.insertion = m_view.SelectionStart();
  if (m_view.IsTagCaretApart())
    before.tagCaret = bytes.IndexFromPosition(m_view.TagCaretPosition());
  return before;
}

void CTagCommands::RecordTagPress(const PendingPress& before, const TagEdit& edit) {
  m_tagHistory.Record(m_bytes.WindowText(), edit, before.insertion, before.tagCaret);
}

void CTagCommands::FinishTagPress() { m_bTagCommandEdit = false; }

void CTagCommands::ApplyTagCommandEdit(const TagEdit& edit) {
  const QScopedValueRollback<bool> notTyping(m_bTagCommandEdit, true);
  m_view.SetSel(edit.begin, edit.begin + edit.removed.size());
  m_view.ReplaceSelNoUndo(edit.inserted);
}

void CTagCommands::OnTagTakeBack() {
  const std::optional<CTagPressHistory::TakeBack> back =
      m_tagHistory.TakeBackLast(m_bytes.WindowText());
  if (!back) return;
  ApplyTagCommandEdit(back->edit);
  m_view.RestoreCarets(back->insertion, back->tagCaret);
  m_view.ShowRowsAfterTagCaret();
}

void CTagCommands::NudgeTag(std::int32_t deltaMs) {
  CEditorBytes& bytes = m_bytes;
  std::string text = bytes.WindowText();
  const std::size_t insertion = m_view.SelectionStart();
  std::optional<std::size_t> tagCaret;
  if (m_view.IsTagCaretApart()) tagCaret = bytes.IndexFromPosition(m_view.TagCaretPosition());
  const TaggingMode mode = m_document.IsWordTagged() ? TaggingMode::WordTags
                           : m_document.IsPrecise()  ? TaggingMode::Precise
                                                     : TaggingMode::PerLine;
  const std::optional<TagEdit> edit =
      NudgeTimeTag(text, tagCaret.value_or(insertion), mode, deltaMs, m_document.GetEncodingKind());
  if (!edit) return;
  ApplyTagCommandEdit(*edit);
  m_document.SetModifiedFlag(true);
  // A tag that gained a digit moves what follows it.
  const auto moved = [&edit](std::size_t index) {
    return index >= edit->begin + edit->removed.size()
               ? index + edit->inserted.size() - edit->removed.size()
               : index;
  };
  m_view.RestoreCarets(moved(insertion), tagCaret ? std::optional(moved(*tagCaret)) : std::nullopt);
}

std::uint32_t CTagCommands::SnappedPressTime(std::uint32_t ms) const {
  const std::shared_ptr<const COnsetList>& onsets = m_view.Analysis().Current().onsets;
  if (!m_bAutoSnapToOnsets || onsets == nullptr) return ms;
  return static_cast<std::uint32_t>(SnapPressTime(ms, *onsets, kSnapPressWithinMs));
}

void CTagCommands::OnTagAutoSnapToOnsets() { SetAutoSnapToOnsets(!m_bAutoSnapToOnsets); }

void CTagCommands::SetAutoSnapToOnsets(bool on) {
  m_bAutoSnapToOnsets = on;
  QSettings().setValue(QString::fromLatin1(kAutoSnapKey), on);
  emit autoSnapToOnsetsChanged(on);
}

void CTagCommands::OnTagSnapToOnsets() {
  const std::shared_ptr<const COnsetList> onsets = m_view.Analysis().Current().onsets;
  if (onsets == nullptr) {
    if (m_view.Analysis().IsBusy()) {
      //: The song is still being analysed; tags can snap once its onsets are found.
      emit messageNoted(tr("歌曲还在分析中，找到起音以后才能对齐。"));
    } else if (!m_view.MediaPath().isEmpty()) {
      //: The song could not be decoded, so it has no onsets to snap to.
      emit messageNoted(tr("这首歌没能解码，没有可以对齐的起音。"));
    } else {
      //: No onsets to snap to: open the song first.
      emit messageNoted(tr("没有可以对齐的起音：请先打开歌曲文件。"));
    }
    return;
  }
  const std::string& text = m_bytes.WindowText();
  const QTextCursor cursor = m_view.textCursor();
  std::size_t from = 0;
  std::size_t to = 0;
  if (cursor.hasSelection()) {
    from = m_bytes.IndexFromPosition(cursor.selectionStart());
    to = m_bytes.IndexFromPosition(cursor.selectionEnd());
  } else {
    from = TextLineStart(m_view.SelectionStart());
    to = NextTextLineStart(from).value_or(text.size() + 2) - 2;
  }
  const OnsetSnap snap = SnapTimeTagsToOnsets(text, from, to, *onsets, kSnapCommandWithinMs,
                                              m_document.GetEncodingKind());
  if (!snap.edits.empty()) {
    const PendingPress before = StartTagPress();
    // F9 takes the whole snap back, as one press.
    RecordTagPress(before, snap.Combined(text));
    const std::size_t anchor = m_bytes.IndexFromPosition(cursor.anchor());
    const std::size_t position = m_bytes.IndexFromPosition(cursor.position());
    ApplyUndoableTagEdits(snap.edits);
    FinishTagPress();
    // The selection stays on what it held, tags that gained digits included.
    const auto moved = [&snap](std::size_t index) {
      std::size_t shifted = index;
      for (const TagEdit& edit : snap.edits) {
        if (edit.begin + edit.removed.size() > index) break;
        shifted += edit.inserted.size() - edit.removed.size();
      }
      return shifted;
    };
    QTextCursor kept = m_view.textCursor();
    m_bytes.SetSel(kept, moved(anchor), moved(position));
    m_view.setTextCursor(kept);
  }
  // A tag already on its onset stays as well as one with no onset near.
  //: Snap to onsets: %1 tags moved onto an onset, %2 stayed where they were.
  emit messageNoted(tr("对齐到起音：%1 个时间标签移到了起音上，%2 个留在原处。")
                        .arg(snap.Moved())
                        .arg(snap.stayed));
}

void CTagCommands::ApplyUndoableTagEdits(const std::vector<TagEdit>& edits) {
  const QScopedValueRollback<bool> notTyping(m_bTagCommandEdit, true);
  QTextCursor cursor(&m_document.Text());
  cursor.beginEditBlock();
  // From the last: the byte places of the earlier tags stay as they were.
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
    m_bytes.SetSel(cursor, edit->begin, edit->begin + edit->removed.size());
    cursor.insertText(CEditorBytes::WidgetText(edit->inserted, m_bytes.Encoding()),
                      CEditorBytes::TypedFormat(cursor.charFormat()));
  }
  cursor.endEditBlock();
}

bool CTagCommands::RetimeTag(std::size_t line, std::size_t offset, std::int64_t ms) {
  const int block = m_bytes.FirstBlockOfLine(static_cast<int>(line));
  if (block < 0 || offset >= m_bytes.LineBytes(line).size()) return false;
  const std::size_t lineStart =
      m_bytes.IndexFromPosition(m_document.Text().findBlockByNumber(block).position());
  std::string text = m_bytes.WindowText();
  const std::optional<TagEdit> edit =
      RetimeTimeTagAt(text, lineStart + offset, ms, m_document.GetEncodingKind());
  if (!edit || edit->inserted == edit->removed) return false;
  const PendingPress before = StartTagPress();
  RecordTagPress(before, *edit);
  // Unlike a press this is the user's own edit of the text, which Ctrl+Z undoes in one step.
  ApplyUndoableTagEdits({*edit});
  FinishTagPress();
  // A tag that gained a digit moves what follows it.
  const auto moved = [&edit](std::size_t index) {
    return index >= edit->begin + edit->removed.size()
               ? index + edit->inserted.size() - edit->removed.size()
               : index;
  };
  m_view.RestoreCarets(moved(before.insertion),
                       before.tagCaret ? std::optional(moved(*before.tagCaret)) : std::nullopt);
  return true;
}

void CTagCommands::OnTagNudgeLater() { NudgeTag(100); }

void CTagCommands::OnTagNudgeEarlier() { NudgeTag(-100); }

void CTagCommands::OnTagNudgeLaterFine() { NudgeTag(10); }

void CTagCommands::OnTagNudgeEarlierFine() { NudgeTag(-10); }

void CTagCommands::OnPlayFromLine() {
  if (m_view.DeferPlayUntilExamined([this] { OnPlayFromLine(); })) return;
  const std::size_t caret = m_bytes.IndexFromPosition(m_view.TagCaretPosition());
  const std::int64_t lineTime =
      LineTimeAtOrAbove(m_bytes.WindowText(), caret, m_document.GetEncodingKind()).value_or(0);
  m_playback.OnPlayFrom(
      static_cast<std::uint32_t>(lineTime > kLeadInMs ? lineTime - kLeadInMs : 0));
}

void CTagCommands::OnTagDelete() {
  // The presses stay; those whose tags went can no longer be found and are dropped then.
  const QScopedValueRollback<bool> notTyping(m_bTagCommandEdit, true);
  CEditorBytes& bytes = m_bytes;
  // The tags of the whole line of the text, as F1 wrote them, whatever row the caret is on.
  const std::size_t lineStart = TextLineStart(m_view.SelectionStart());
  const std::size_t lineEnd =
      NextTextLineStart(lineStart).value_or(m_bytes.WindowText().size() + 2) - 2;
  std::string text = m_bytes.WindowText().substr(lineStart, lineEnd - lineStart);
  const std::size_t length = text.size();
  StripTimeTags(text, bytes.Encoding());
  m_view.SetSel(lineStart, lineStart + length);
  m_view.ReplaceSelNoUndo(text);
  m_view.SetSel(lineStart, lineStart);
}
