#pragma once

#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/tag_press_history.h"

class CEditorBytes;
class CKeyPressClock;
class CPlaybackController;
class CReactionOffsetSetting;
class CVersettaDoc;
class CVersettaView;
struct TagEdit;

// The commands that write, retime, move and remove the time tags in the editor, and the play
// from the caret's line: each reads the playback position or the text, and makes its change
// through the editor, whose insertion point and tag caret it moves.
class CTagCommands : public QObject {
  Q_OBJECT

 public:
  CTagCommands(CVersettaDoc& document, CVersettaView& view, CPlaybackController& playback,
               CReactionOffsetSetting& reactionOffset, CKeyPressClock& keyClock,
               QObject* parent = nullptr);

  void OnTagAdd();
  // Like F1, but a tag already where F1 would write replaces it.
  void OnTagReplace();
  // Takes back the last F1 or Shift+F1 press.
  void OnTagTakeBack();
  void OnTagNudgeLater();
  void OnTagNudgeEarlier();
  void OnTagNudgeLaterFine();
  void OnTagNudgeEarlierFine();
  void OnTagDelete();
  // Plays from the caret's line, a little before its time, and leaves the carets where they are.
  void OnPlayFromLine();
  static constexpr std::uint32_t kLeadInMs = 2000;

  // Rewrites the tag `offset` bytes into text line `line` to `ms`, in its own format, as one
  // step that Ctrl+Z undoes and that F9 takes back like a press. False when no tag stands
  // there (the text changed meanwhile) or the time written stays the same.
  bool RetimeTag(std::size_t line, std::size_t offset, std::int64_t ms);

  // Presses that can be taken back.
  std::size_t TagPressCount() const { return m_tagHistory.Size(); }
  // 对齐到起音: every tag of the selection, or of the caret's line, to its nearest onset, in
  // one step that F9 and Ctrl+Z take back; the status bar says how many moved.
  void OnTagSnapToOnsets();
  // 自动对齐到起音: F1 and Shift+F1 write the nearest onset's time instead of the press's,
  // where one is close. Kept in the settings.
  void OnTagAutoSnapToOnsets();
  bool AutoSnapToOnsets() const { return m_bAutoSnapToOnsets; }
  void SetAutoSnapToOnsets(bool on);

  // The position the last tag was made from, in milliseconds.
  std::uint32_t m_nPosition = 0;

 signals:
  void autoSnapToOnsetsChanged(bool on);
  // A note for the status bar's message pane.
  void messageNoted(const QString& text);

 private:
  // The playback position in milliseconds; 0 when nothing is open.
  std::uint32_t QueryPlaybackPosition();
  // What a tag press needs to be taken back: the text and the carets before it.
  struct PendingPress {
    std::size_t insertion = 0;
    std::optional<std::size_t> tagCaret;
  };
  PendingPress StartTagPress();
  // Remembers the press for take-back; called before its edit is made.
  void RecordTagPress(const PendingPress& before, const TagEdit& edit);
  void FinishTagPress();
  // Makes a tag command's change in the editor, which is no typing.
  void ApplyTagCommandEdit(const TagEdit& edit);
  void NudgeTag(std::int32_t deltaMs);
  // The time a press writes: `ms` (the reaction offset already taken off), or the nearest
  // onset's when snapping automatically and one is close.
  std::uint32_t SnappedPressTime(std::uint32_t ms) const;
  // Makes the edits (in text order) in one step that Ctrl+Z takes back.
  void ApplyUndoableTagEdits(const std::vector<TagEdit>& edits);
  // Per-line tagging goes by the lines of the text: a line the window wraps is still one
  // line of the lyrics, and a tag inside it would split it for every player.
  std::size_t TextLineStart(std::size_t index) const;
  std::optional<std::size_t> NextTextLineStart(std::size_t index) const;

  CVersettaDoc& m_document;
  // The document's byte view of its text.
  CEditorBytes& m_bytes;
  CVersettaView& m_view;
  CPlaybackController& m_playback;
  CReactionOffsetSetting& m_reactionOffset;
  CKeyPressClock& m_keyClock;
  CTagPressHistory m_tagHistory;
  // True while a tag command writes the text: that is no typing, and the presses stay.
  bool m_bTagCommandEdit = false;
  bool m_bAutoSnapToOnsets = false;
};
