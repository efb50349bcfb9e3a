#pragma once

#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QTextCursor>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_analysis.h"
#include "audio/audio_file_probe.h"
#include "audio/playback_controller.h"
#include "core/lyrics_timing_index.h"

class CEditorBytes;
class CKeyPressClock;
class CPlaybackController;
class CPrinterSettings;
class CReactionOffsetSetting;
class CVersettaDoc;
class IUserPrompts;
class MediaDevice;
struct CViewServices;
class QLineEdit;
class QPainter;

// The lyrics editor: a word-wrapping plain text editor that fills the main window, with the
// tag caret the tag commands move, the chosen audio file and its playback, and the editing
// commands of the window.
class CVersettaView : public QPlainTextEdit {
  Q_OBJECT

 public:
  CVersettaView(CVersettaDoc* pDocument, const CViewServices& services, QWidget* parent = nullptr);
  ~CVersettaView() override;

  CVersettaDoc* GetDocument() const { return m_pDocument; }

  // Runs for every new document: the caret to the start and the default font again.
  void OnInitialUpdate();

  // The editor's text as bytes of the document's encoding with CR LF line ends.
  const std::string& GetWindowText() const;
  // Replaces the whole text from bytes (CR LF, or a lone LF or CR, per line break) without
  // marking the document modified and without an entry the user could undo.
  void SetWindowText(const std::string& bytes);
  // The mapping between the editor's text and the document's bytes.
  CEditorBytes& Bytes() const { return m_bytes; }
  // The insertion point and the selection as byte indexes.
  std::size_t SelectionStart() const;
  // Selects from `start` to `end` (a caret when equal) and scrolls it into view.
  void SetSel(std::size_t start, std::size_t end);
  // Replaces the selection by `bytes`, which undo cannot take back, and leaves the caret after
  // them.
  void ReplaceSelNoUndo(const std::string& bytes);

  // Playback.
  CPlaybackController& Playback() { return *m_pPlayback; }
  // The audio file the next start from Stopped plays; the one playing, if any, goes on. For a
  // file the probe has passed already: every choice of the user goes through SelectMedia.
  void SetMediaPath(const QString& path);
  // Has the probe examine the file first; once it comes back, chooses the file as SetMediaPath
  // does, names it in the status bar and, while nothing plays, shows its length on the clock.
  // A file the probe did not survive is refused with a message and the earlier choice stands.
  // An empty path clears the choice at once.
  void SelectMedia(const QString& path);
  // True while a chosen audio file is being examined, before it becomes the one that plays.
  bool IsExaminingMedia() const { return m_probe.IsBusy(); }
  const QString& MediaPath() const;
  void StopIfActive();
  void OnPlayPlay();
  void OnPlayPause();
  void OnPlayStop();
  void OnPlayForward();
  void OnPlayBack();
  void OnFileOpenAudio();
  // Before a start from Stopped opens the chosen file: when the file is still being examined,
  // or has changed since it was, `play` waits for the (new) examination and true is returned.
  bool DeferPlayUntilExamined(std::function<void()> play);

  // Shows the tag caret where the next precise-mode tag goes; `p` is the index just after the
  // tag that was inserted.
  void AdvanceTagCaret(std::size_t p);
  // Where the next precise-mode tag goes, as a widget position: the tag caret, or the
  // insertion point while the two are together.
  int TagCaretPosition() const;
  // True while the tag caret stands away from the insertion point.
  bool IsTagCaretApart() const { return m_nTagCaretPos >= 0; }
  // Puts the insertion point and, apart from it, the tag caret at byte indexes.
  void RestoreCarets(std::size_t insertion, std::optional<std::size_t> tagCaret);
  // After a tag press: the caret in view with a few rows after it, so the user sees what
  // comes next; no scroll when they already show.
  void ShowRowsAfterTagCaret();
  void OnTagPrecise();
  // 时间补偿...: the offset dialog with its calibration.
  void OnTagReactionOffset();
  // The keys that tag (F1's, or what the user chose instead), asked each time they count.
  void SetTagKeys(std::function<QList<QKeySequence>()> keys) { m_tagKeys = std::move(keys); }
  CReactionOffsetSetting& ReactionOffset() const { return *m_pReactionOffset; }
  CKeyPressClock& KeyClock() const { return *m_pKeyClock; }

  // How the bytes of GetWindowText form characters.
  TextEncodingKind TextEncoding() const;
  // A light background on the first editor block of text line `line` (counted in CR LF), the
  // line being sung; -1 takes it away. Neither
  // the caret nor the scroll position moves. While both the old and the new block are out of
  // view, the mark moves only when the editor paints next.
  void MarkSungLine(int line);
  // The outline and onsets of the chosen audio file, decoded by the probe once the file has
  // passed its examination.
  CAudioAnalysis& Analysis() const { return *m_pAnalysis; }

  // 字体...: the font chooser for the editor's font, kept in the settings.
  void OnEditFont();
  // The editor's text larger, smaller, or at its size again; kept in the settings. The font
  // itself (m_font) stays: the editor shows it at ZoomPercent() of its size.
  void OnViewZoomIn();
  void OnViewZoomOut();
  void OnViewZoomReset();
  int ZoomPercent() const { return m_nZoomPercent; }
  static const std::vector<int>& ZoomSteps();
  // The editor's font as the settings keep it, or the default one.
  QFont EditorFont() const;

  // Undo, cut, copy and paste act on the header field the user is typing in, if any, and
  // otherwise on the lyrics.
  void OnEditUndo();
  void OnEditCut();
  void OnEditCopy();
  void OnEditPaste();
  // What the editing commands can do right now, for the field or the lyrics as above;
  // editStateChanged() tells when any of it may have changed.
  bool CanUndo() const;
  bool HasSelection() const;
  bool CanPaste() const { return m_bClipboardHasText; }

  void OnFilePrint();
  void OnFilePrintDirect();
  void OnFilePrintPreview();

  // The header field that editing commands act on; nullptr while the lyrics have the focus.
  QLineEdit* EditField() const;

  QFont m_font;

 signals:
  void editStateChanged();
  // OnInitialUpdate ran: the text is a new document's.
  void documentStarted();
  // The user changed the text: typed, pasted, cut, undid.
  void textEdited();
  // SelectMedia chose `path` as the audio file playback opens next.
  void mediaSelected(const QString& path);
  // The user double-clicked in the lyrics; the caret is where the click was.
  void lineDoubleClicked();
  // A note for the status bar's message pane. With `onlyOver` given, the note takes the place
  // of that one only while the pane still shows it: what the pane was told meanwhile stands.
  void messageNoted(const QString& text, const QString& onlyOver = QString());

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;

 private:
  // What playback asks of the editor.
  void ReportError(const QString& text);
  void StartTaggingPass();
  void ResetTagCaret();
  // SelectMedia; with `fillHeader`, the empty header fields take the file's tags as well.
  void ChooseMedia(const QString& path, bool fillHeader);
  // Starts the probe on `path` and says so in the status bar.
  void ExamineMedia(const QString& path);
  void OnMediaExamined(const CAudioFileProbe::SOutcome& outcome);
  // The examined file becomes the one that plays; `lengthMs` shows on the clock if known.
  void AcceptMedia(const QString& path, std::uint32_t lengthMs);
  void FillHeaderFromTags(const CAudioTagReader::STags& tags);
  // Scrolls `cursor` into view without moving the insertion point.
  void EnsureVisibleAt(const QTextCursor& cursor);
  static constexpr int kRowsAfterTagCaret = 3;
  void ApplyFont();
  void SetZoomPercent(int percent);
  void ApplySungLineMark();
  // Whether the viewport may show a part of either block (-1 is none).
  bool MayBeInView(int block, int other) const;
  void OnFocusChanged(QWidget* old, QWidget* now);
  void OnContentsChange(int position, int charsRemoved, int charsAdded);
  void KeepLineMarkOutOfTyping();
  void PaintContinuationMarks(QPainter& painter);
  // A line separator inside a paragraph looks like a line break but is a character of the
  // lyrics, with no CR LF; in inserted text (a paste, a drop) each becomes a paragraph break, as
  // the text's other line ends do.
  void BreakLineSeparators(int position, int length);

  CVersettaDoc* m_pDocument;
  // The document's byte view of its text.
  CEditorBytes& m_bytes;
  // True while the view itself replaces the text or the font, which is no user edit.
  bool m_bInternalChange = false;
  // Asked of the clipboard only when it changes: the commands are updated many times a second,
  // and on X11 each question may go to another program.
  bool m_bClipboardHasText = false;
  QPointer<QLineEdit> m_pEditField;
  // Widget position of the tag caret while it stands away from the insertion point, else -1.
  int m_nTagCaretPos = -1;
  // The block MarkSungLine was last asked for, and where the mark stands now (it follows
  // edits); they differ while a move out of view waits for the next paint.
  int m_nSungBlock = -1;
  QTextCursor m_sungMark;
  bool m_bSungMarkPending = false;
  IUserPrompts& m_prompts;
  CPrinterSettings& m_printer;
  std::unique_ptr<CPlaybackController> m_pPlayback;
  CAudioFileProbe& m_probe;
  // What waits for the examination under way.
  bool m_bFillHeaderWhenExamined = false;
  std::function<void()> m_playWhenExamined;
  // The file the probe passed last, as it was then.
  QString m_strExaminedPath;
  // What the status bar said when the examination under way began.
  QString m_strExaminingNote;
  CAudioFileProbe::SStamp m_examinedStamp;
  MediaDevice& m_device;
  CReactionOffsetSetting* m_pReactionOffset;
  CAudioAnalysis* m_pAnalysis;
  std::function<QList<QKeySequence>()> m_tagKeys;
  CKeyPressClock* m_pKeyClock;
  int m_nZoomPercent = 100;
  // What a wheel turned with Ctrl held has not yet made a step of the zoom.
  int m_nWheelRest = 0;
};
