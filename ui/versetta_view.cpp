#include "ui/versetta_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSlider>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>

#include <memory>

#include "app/versetta_app.h"
#include "audio/gst_media_device.h"
#include "audio/mp3_info.h"
#include "audio/playback_controller.h"
#include "core/tag_caret.h"
#include "core/tag_rewrite.h"
#include "core/time_tag.h"
#include "document/prompt_file_name.h"
#include "document/versetta_doc.h"
#include "ui/cmd_ui.h"
#include "ui/command_ids.h"
#include "ui/editor_bytes.h"
#include "ui/font_settings_dlg.h"
#include "ui/lyrics_text.h"
#include "ui/main_frame.h"
#include "ui/message_map.h"
#include "ui/ui_fonts.h"
#include "ui/user_prompts.h"

namespace {

const CMessageMap<CVersettaView>& MessageMap() {
  static const CMessageMap<CVersettaView> map(
      {
          {ID_PLAY_PAUSE, &CVersettaView::OnPlayPause},
          {ID_PLAY_PLAY, &CVersettaView::OnPlayPlay},
          {ID_PLAY_STOP, &CVersettaView::OnPlayStop},
          {ID_EDIT_FONT, &CVersettaView::OnEditFont},
          {ID_PLAY_BACK, &CVersettaView::OnPlayBack},
          {ID_PLAY_FORWARD, &CVersettaView::OnPlayForward},
          {ID_TAG_DELETE, &CVersettaView::OnTagDelete},
          {ID_TAG_ADD, &CVersettaView::OnTagAdd},
          {ID_VIEW_LYRIC_TIME, &CVersettaView::OnViewLyricTime},
          {ID_FILE_OPEN_AUDIO, &CVersettaView::OnFileOpenAudio},
          {ID_TAG_PRECISE, &CVersettaView::OnTagPrecise},
          {ID_FILE_PRINT, &CVersettaView::OnFilePrint},
          {ID_FILE_PRINT_DIRECT, &CVersettaView::OnFilePrintDirect},
          {ID_FILE_PRINT_PREVIEW, &CVersettaView::OnFilePrintPreview},
          {ID_EDIT_UNDO, &CVersettaView::OnEditUndo},
          {ID_EDIT_CUT, &CVersettaView::OnEditCut},
          {ID_EDIT_COPY, &CVersettaView::OnEditCopy},
          {ID_EDIT_PASTE, &CVersettaView::OnEditPaste},
      },
      {
          {ID_PLAY_PAUSE, &CVersettaView::OnUpdatePlayPause},
          {ID_PLAY_PLAY, &CVersettaView::OnUpdatePlayPlay},
          {ID_PLAY_STOP, &CVersettaView::OnUpdatePlayStop},
          {ID_VIEW_LYRIC_TIME, &CVersettaView::OnUpdateDisabled},
          {ID_TAG_PRECISE, &CVersettaView::OnUpdateTagPrecise},
          {ID_EDIT_FONT, &CVersettaView::OnUpdateDisabled},
          {ID_EDIT_UNDO, &CVersettaView::OnUpdateEditUndo},
          {ID_EDIT_CUT, &CVersettaView::OnUpdateNeedSel},
          {ID_EDIT_COPY, &CVersettaView::OnUpdateNeedSel},
          {ID_EDIT_PASTE, &CVersettaView::OnUpdateNeedClip},
      });
  return map;
}

bool ClipboardHasText() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data != nullptr && data->hasText() && !data->text().isEmpty();
}

}  // namespace

CVersettaView::CVersettaView(CVersettaDoc* pDocument, QWidget* parent)
    : QPlainTextEdit(parent), m_pDocument(pDocument) {
  setObjectName(QStringLiteral("CVersettaView"));
  // Long lines wrap at the right edge, so there is never anything to scroll sideways to.
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(document(), &QTextDocument::contentsChange, this, &CVersettaView::OnContentsChange);
  connect(document(), &QTextDocument::contentsChange, this, &CVersettaView::ResetTagCaret);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CVersettaView::ResetTagCaret);
  connect(qApp, &QApplication::focusChanged, this, &CVersettaView::OnFocusChanged);
  CreatePlayback(std::make_unique<CGstMediaDevice>());
  m_bClipboardHasText = ClipboardHasText();
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
          [this] { m_bClipboardHasText = ClipboardHasText(); });
}

CVersettaView::~CVersettaView() {
  // The base class's destructor still moves the focus and drops the text.
  disconnect(qApp, nullptr, this, nullptr);
  disconnect(QApplication::clipboard(), nullptr, this, nullptr);
  disconnect(document(), nullptr, this, nullptr);
}

void CVersettaView::OnInitialUpdate() {
  OnUpdate();
  m_pDoc = m_pDocument;
  m_font = SongtiFont(10, logicalDpiY());
  ApplyFont();
}

void CVersettaView::OnUpdate() {
  if (m_pDoc == nullptr) return;
  SetWindowText(m_pDoc->m_strLyrics);
  moveCursor(QTextCursor::Start);
}

std::string CVersettaView::GetWindowText() const {
  QString text;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    if (block != document()->begin()) text += u'\n';
    // The block's own text keeps every character as typed; toPlainText() would turn
    // no-break spaces into plain ones.
    text += block.text();
  }
  return WidgetTextToLyrics(text);
}

void CVersettaView::SetWindowText(const std::string& gbk) {
  m_bInternalChange = true;
  // setPlainText also empties the undo history: the loaded text is the new starting point.
  setPlainText(LyricsToWidgetText(gbk));
  m_bInternalChange = false;
}

void CVersettaView::ApplyFont() {
  m_bInternalChange = true;
  setFont(m_font);
  m_bInternalChange = false;
}

void CVersettaView::OnContentsChange(int /*position*/, int charsRemoved, int charsAdded) {
  if (m_bInternalChange || (charsRemoved == 0 && charsAdded == 0)) return;
  if (m_pDocument != nullptr) m_pDocument->SetModifiedFlag(true);
}

void CVersettaView::OnFocusChanged(QWidget* /*old*/, QWidget* now) {
  if (now == nullptr || now->window() != window()) return;
  if (now == this) {
    m_pEditField = nullptr;
  } else if (auto* field = qobject_cast<QLineEdit*>(now)) {
    m_pEditField = field;
  }
  // Anything else (a toolbar button, a menu) leaves the target where the user was typing.
}

QLineEdit* CVersettaView::EditField() const { return m_pEditField; }

void CVersettaView::keyPressEvent(QKeyEvent* event) {
  // Any key the editor handles itself brings the tag caret back to the insertion point.
  const int key = event->key();
  if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta) {
    ResetTagCaret();
  }
  // Shift+Enter would put a line separator inside a paragraph, a break that the lyrics have
  // no byte for; it is an ordinary line break here.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & Qt::ShiftModifier)) {
    QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                    event->text(), event->isAutoRepeat(), event->count());
    QPlainTextEdit::keyPressEvent(&plain);
    event->setAccepted(plain.isAccepted());
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void CVersettaView::CreatePlayback(std::unique_ptr<MediaDevice> device) {
  m_pPlayback.reset();
  m_pDevice = std::move(device);
  IPlaybackHost& host = *this;
  m_pPlayback = std::make_unique<CPlaybackController>(*m_pDevice, host);
  m_nPlayState = CPlaybackController::Stopped;
  connect(m_pPlayback.get(), &CPlaybackController::PlayStateChanged, this,
          [this](int state) { m_nPlayState = state; });
}

void CVersettaView::UseMediaDevice(std::unique_ptr<MediaDevice> device) {
  m_pPlayback->OnPlayStop();
  CreatePlayback(std::move(device));
}

void CVersettaView::StopIfActive() { m_pPlayback->StopIfActive(); }

void CVersettaView::OnPlayPlay() {
  // A file chosen since the last start is used from the next start on.
  if (m_pPlayback->GetPlayState() == CPlaybackController::Stopped) {
    m_pPlayback->SetMediaPath(m_strMediaPath);
  }
  m_pPlayback->OnPlayPlay();
}

void CVersettaView::OnPlayPause() { m_pPlayback->OnPlayPause(); }

void CVersettaView::OnPlayStop() { m_pPlayback->OnPlayStop(); }

void CVersettaView::OnPlayForward() { m_pPlayback->OnPlayForward(); }

void CVersettaView::OnPlayBack() { m_pPlayback->OnPlayBack(); }

CMainFrame* CVersettaView::Frame() const { return qobject_cast<CMainFrame*>(window()); }

void CVersettaView::ShowPosition(std::uint32_t pos, std::uint32_t len, bool updateSlider) {
  if (CMainFrame* frame = Frame()) frame->ShowPosition(pos, len, updateSlider);
}

void CVersettaView::EnableSlider(bool enable) {
  if (CMainFrame* frame = Frame(); frame != nullptr && frame->m_wndSlider != nullptr) {
    frame->m_wndSlider->setEnabled(enable);
  }
}

void CVersettaView::ReportError(const QString& text) {
  UserPrompts().ShowError(this, QStringLiteral("出错了"), text);
}

void CVersettaView::MoveCaretToTextStart() {
  moveCursor(QTextCursor::Start);
  ensureCursorVisible();
}

void CVersettaView::ShowStatusMessage(const QString& text) {
  if (CMainFrame* frame = Frame()) frame->SetPlaybackNote(text);
}

void CVersettaView::OnUpdatePlayPlay(CCmdUI& cmdUI) { cmdUI.SetCheck(m_nPlayState == 1); }

void CVersettaView::OnUpdatePlayPause(CCmdUI& cmdUI) { cmdUI.SetCheck(m_nPlayState == 2); }

void CVersettaView::OnUpdatePlayStop(CCmdUI& cmdUI) { cmdUI.SetCheck(m_nPlayState == 0); }

void CVersettaView::OnFileOpenAudio() {
  const QString folder =
      m_strMediaPath.contains(QLatin1Char('/')) ? QFileInfo(m_strMediaPath).path() : QString();
  m_strMediaPath = PromptFileName(
      QStringLiteral("所有支持格式(*.mp3 *.wav *.wma *.mid *.midi *.avi *.asf *.wmv *.mpg *.dat "
                     "*.mpeg)"),
      true, QString(), QString(), folder);
  if (m_strMediaPath.isEmpty()) return;
  m_pPlayback->PrepareMedia(m_strMediaPath);

  // Walking the frames of a long MP3 takes a moment.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CMp3Info info;
  if (info.Load(QFile::encodeName(m_strMediaPath).toStdString())) {
    // What the user typed into the header bar counts as filled.
    m_pDoc->PullHeaderFields();
    if (m_pDoc->m_strArtist.empty()) m_pDoc->SetHeaderArtist(info.GetArtist());
    if (m_pDoc->m_strTitle.empty()) m_pDoc->SetHeaderTitle(info.GetTitle());
    if (m_pDoc->m_strAlbum.empty()) m_pDoc->SetHeaderAlbum(info.GetAlbum());
  }
  QApplication::restoreOverrideCursor();
}

std::uint32_t CVersettaView::QueryPlaybackPosition() { return m_pPlayback->ReadPosition(); }

void CVersettaView::OnTagAdd() {
  // The position is taken before anything else, so the tag holds the moment of the key press.
  m_nPosition = QueryPlaybackPosition();
  const std::string tag = FormatTimeTag(m_nPosition);
  CEditorBytes bytes(*this);

  if (m_pDoc->m_bPrecise) {
    const int caret = m_nTagCaretPos >= 0 ? m_nTagCaretPos : textCursor().position();
    const std::size_t c = bytes.IndexFromPosition(caret);
    bytes.SetSel(c, c);
    bytes.ReplaceSelNoUndo(tag);
    m_pDoc->m_strLyrics = GetWindowText();
    AdvanceTagCaret(c + tag.size());
    return;
  }

  const int line = bytes.LineFromChar(bytes.SelectionStart());
  const std::size_t lineStart = bytes.LineIndex(line).value_or(0);
  bytes.SetSel(lineStart, lineStart);
  bytes.ReplaceSelNoUndo(tag);
  // On the last line the caret stays behind the tag, so a further F1 tags the same line again.
  if (const std::optional<std::size_t> next = bytes.LineIndex(line + 1)) bytes.SetSel(*next, *next);
  m_pDoc->m_strLyrics = GetWindowText();
}

void CVersettaView::AdvanceTagCaret(std::size_t p) {
  const std::size_t target = TagCaretTarget(m_pDoc->m_strLyrics, p);
  m_nTagCaretPos = CEditorBytes(*this).PositionFromIndex(target);
  // The tag caret stands in for the editor's own while it is away from the insertion point.
  setCursorWidth(m_nTagCaretPos == textCursor().position() ? 1 : 0);
  if (m_nTagCaretPos == textCursor().position()) m_nTagCaretPos = -1;
  QTextCursor shown(document());
  shown.setPosition(m_nTagCaretPos >= 0 ? m_nTagCaretPos : textCursor().position());
  EnsureVisibleAt(shown);
  viewport()->update();
}

void CVersettaView::EnsureVisibleAt(const QTextCursor& cursor) {
  const QRect rect = cursorRect(cursor);
  if (!viewport()->rect().contains(rect)) {
    const QTextCursor saved = textCursor();
    const bool blocked = blockSignals(true);
    setTextCursor(cursor);
    ensureCursorVisible();
    setTextCursor(saved);
    blockSignals(blocked);
  }
}

void CVersettaView::ResetTagCaret() {
  if (m_nTagCaretPos < 0) return;
  m_nTagCaretPos = -1;
  setCursorWidth(1);
  viewport()->update();
}

int CVersettaView::TagCaretPosition() const {
  return m_nTagCaretPos >= 0 ? m_nTagCaretPos : textCursor().position();
}

void CVersettaView::OnTagDelete() {
  CEditorBytes bytes(*this);
  const int line = bytes.LineFromChar(bytes.SelectionStart());
  const std::size_t lineStart = bytes.LineIndex(line).value_or(0);
  std::string text = bytes.LineText(lineStart);
  const std::size_t length = text.size();
  StripTimeTags(text);
  bytes.SetSel(lineStart, lineStart + length);
  bytes.ReplaceSelNoUndo(text);
  bytes.SetSel(lineStart, lineStart);
  m_pDoc->m_strLyrics = GetWindowText();
}

void CVersettaView::paintEvent(QPaintEvent* event) {
  QPlainTextEdit::paintEvent(event);
  if (m_nTagCaretPos < 0) return;
  QTextCursor cursor(document());
  cursor.setPosition(std::min(m_nTagCaretPos, document()->characterCount() - 1));
  const QRect rect = cursorRect(cursor);
  QPainter painter(viewport());
  painter.fillRect(QRect(rect.left(), rect.top(), 2, rect.height()), palette().text());
}

void CVersettaView::mousePressEvent(QMouseEvent* event) {
  ResetTagCaret();
  QPlainTextEdit::mousePressEvent(event);
}

void CVersettaView::OnTagPrecise() { m_pDoc->m_bPrecise = !m_pDoc->m_bPrecise; }

void CVersettaView::OnUpdateTagPrecise(CCmdUI& cmdUI) {
  if (m_pDoc != nullptr) cmdUI.SetCheck(m_pDoc->m_bPrecise);
}

void CVersettaView::OnEditFont() {
  CFontSettingsDlg dlg(m_font, this);
  if (dlg.exec() != QDialog::Accepted) return;
  m_font = dlg.m_font;
  ApplyFont();
}

void CVersettaView::OnViewLyricTime() {}

void CVersettaView::OnUpdateDisabled(CCmdUI& cmdUI) { cmdUI.Enable(false); }

void CVersettaView::OnEditUndo() {
  if (m_pEditField != nullptr) {
    m_pEditField->undo();
  } else {
    undo();
  }
}

void CVersettaView::OnEditCut() {
  if (m_pEditField != nullptr) {
    m_pEditField->cut();
  } else {
    cut();
  }
}

void CVersettaView::OnEditCopy() {
  if (m_pEditField != nullptr) {
    m_pEditField->copy();
  } else {
    copy();
  }
}

void CVersettaView::OnEditPaste() {
  if (m_pEditField != nullptr) {
    m_pEditField->paste();
  } else {
    paste();
  }
}

void CVersettaView::OnUpdateEditUndo(CCmdUI& cmdUI) {
  cmdUI.Enable(m_pEditField != nullptr ? m_pEditField->isUndoAvailable()
                                       : document()->isUndoAvailable());
}

void CVersettaView::OnUpdateNeedSel(CCmdUI& cmdUI) {
  cmdUI.Enable(m_pEditField != nullptr ? m_pEditField->hasSelectedText()
                                       : textCursor().hasSelection());
}

void CVersettaView::OnUpdateNeedClip(CCmdUI& cmdUI) { cmdUI.Enable(m_bClipboardHasText); }

namespace {

// The application keeps the printer settings of the run; a view without one prints with the
// defaults.
QPrinter& PrinterFor(std::unique_ptr<QPrinter>& fallback) {
  if (CVersettaApp* app = CVersettaApp::Instance()) return app->GetPrinter();
  fallback = std::make_unique<QPrinter>();
  return *fallback;
}

}  // namespace

void CVersettaView::OnFilePrint() {
  std::unique_ptr<QPrinter> fallback;
  QPrinter& printer = PrinterFor(fallback);
  QPrintDialog dialog(&printer, this);
  if (textCursor().hasSelection()) dialog.setOption(QAbstractPrintDialog::PrintSelection);
  if (dialog.exec() != QDialog::Accepted) return;
  print(&printer);
}

void CVersettaView::OnFilePrintDirect() {
  std::unique_ptr<QPrinter> fallback;
  print(&PrinterFor(fallback));
}

void CVersettaView::OnFilePrintPreview() {
  std::unique_ptr<QPrinter> fallback;
  QPrintPreviewDialog dialog(&PrinterFor(fallback), this);
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* target) { print(target); });
  dialog.exec();
}

bool CVersettaView::HandlesCommand(int id) const { return MessageMap().Handles(id); }

bool CVersettaView::OnCommand(int id) { return MessageMap().Dispatch(*this, id); }

bool CVersettaView::OnUpdateCommand(int id, CCmdUI& cmdUI) {
  return MessageMap().DispatchUpdate(*this, id, cmdUI);
}
