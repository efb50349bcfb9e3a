#pragma once

#include <QFont>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/playback_host.h"

class CMainFrame;
class CPlaybackController;
class CPrinterSettings;
class CVersettaDoc;
class IUserPrompts;
class MediaDevice;
struct CViewServices;
class QLineEdit;
class QTextCursor;

// The lyrics editor: a word-wrapping plain text editor that fills the main window, the
// handlers of the tagging and playback commands, and the editing commands of the window.
class CVersettaView : public QPlainTextEdit, private IPlaybackHost {
  Q_OBJECT

 public:
  CVersettaView(CVersettaDoc* pDocument, const CViewServices& services, QWidget* parent = nullptr);
  ~CVersettaView() override;

  CVersettaDoc* GetDocument() const { return m_pDocument; }

  // Runs for every new document: shows its text and sets the default font again.
  void OnInitialUpdate();
  // Puts the document's text into the editor; this is no edit, so the modified flag stays.
  void OnUpdate();

  // The editor's text as GBK with CR LF line ends.
  std::string GetWindowText() const;
  // Replaces the whole text from GBK (CR LF, or a lone LF or CR, per line break) without
  // marking the document modified and without an entry the user could undo.
  void SetWindowText(const std::string& gbk);

  // Playback.
  CPlaybackController& Playback() { return *m_pPlayback; }
  // The audio file the next start from Stopped plays; the one playing, if any, goes on.
  void SetMediaPath(const QString& path);
  const QString& MediaPath() const;
  void StopIfActive();
  void OnPlayPlay();
  void OnPlayPause();
  void OnPlayStop();
  void OnPlayForward();
  void OnPlayBack();
  void OnFileOpenAudio();

  // Tagging.
  void OnTagAdd();
  // Shows the tag caret where the next precise-mode tag goes; `p` is the index just after the
  // tag that was inserted.
  void AdvanceTagCaret(std::size_t p);
  // Where the next precise-mode tag goes, as a widget position: the tag caret, or the
  // insertion point while the two are together.
  int TagCaretPosition() const;
  void OnTagDelete();
  void OnTagPrecise();

  void OnEditFont();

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

  // The position the last tag was made from, in milliseconds.
  std::uint32_t m_nPosition = 0;
  QFont m_font;

 signals:
  void editStateChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The playback position in milliseconds; 0 when nothing is open.
  std::uint32_t QueryPlaybackPosition();
  CMainFrame* Frame() const;
  // What playback shows in the window.
  void ShowPosition(std::uint32_t pos, std::uint32_t len, bool updateSlider) override;
  void EnableSlider(bool enable) override;
  void ReportError(const QString& text) override;
  void MoveCaretToTextStart() override;
  void ShowStatusMessage(const QString& text) override;
  void ResetTagCaret();
  // Scrolls `cursor` into view without moving the insertion point.
  void EnsureVisibleAt(const QTextCursor& cursor);
  void ApplyFont();
  void OnFocusChanged(QWidget* old, QWidget* now);
  void OnContentsChange(int position, int charsRemoved, int charsAdded);
  // A line separator inside a paragraph looks like a line break but is a character of the
  // lyrics, with no CR LF; in inserted text (a paste, a drop) each becomes a paragraph break, as
  // the text's other line ends do.
  void BreakLineSeparators(int position, int length);

  CVersettaDoc* m_pDocument;
  // True while the view itself replaces the text or the font, which is no user edit.
  bool m_bInternalChange = false;
  // Asked of the clipboard only when it changes: the commands are updated many times a second,
  // and on X11 each question may go to another program.
  bool m_bClipboardHasText = false;
  QPointer<QLineEdit> m_pEditField;
  // Widget position of the tag caret while it stands away from the insertion point, else -1.
  int m_nTagCaretPos = -1;
  IUserPrompts& m_prompts;
  CPrinterSettings& m_printer;
  std::unique_ptr<CPlaybackController> m_pPlayback;
};
