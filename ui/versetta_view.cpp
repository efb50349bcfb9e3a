#include "ui/versetta_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSettings>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <memory>

#include "audio/audio_file_types.h"
#include "audio/audio_tag_reader.h"
#include "audio/media_file_error.h"
#include "audio/playback_controller.h"
#include "core/tag_caret.h"
#include "document/editor_bytes.h"
#include "document/paragraph_cuts.h"
#include "document/prompt_file_name.h"
#include "document/user_prompts.h"
#include "document/versetta_doc.h"
#include "text/gbk_codec.h"
#include "text/grapheme_clusters.h"
#include "ui/command_ids.h"
#include "ui/font_settings_dlg.h"
#include "ui/header_field_validator.h"
#include "ui/key_press_clock.h"
#include "ui/printer_settings.h"
#include "ui/reaction_offset_dlg.h"
#include "ui/reaction_offset_setting.h"
#include "ui/ui_fonts.h"
#include "ui/view_services.h"

namespace {

// A tag's text as a header field may hold it.
QString HeaderTextFromTag(const QString& text) { return CHeaderFieldValidator::Fit(text); }

const char* const kFontKey = "Editor/Font";
const char* const kZoomKey = "Editor/ZoomPercent";

bool ClipboardHasText() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data != nullptr && data->hasText() && !data->text().isEmpty();
}

}  // namespace

CVersettaView::CVersettaView(CVersettaDoc* pDocument, const CViewServices& services,
                             QWidget* parent)
    : QPlainTextEdit(parent),
      m_pDocument(pDocument),
      m_bytes(pDocument->Bytes()),
      m_prompts(services.prompts),
      m_printer(services.printer),
      m_probe(services.probe),
      m_device(services.device),
      m_pReactionOffset(new CReactionOffsetSetting(this)),
      // The same probe program decodes the song, in a process of its own as well.
      m_pAnalysis(new CAudioAnalysis(m_probe.Program(), CAudioAnalysis::kDefaultStallMs, this)),
      m_pKeyClock(new CKeyPressClock(this)) {
  setObjectName(QStringLiteral("CVersettaView"));
  // The text size the user left the editor at; one that is none of the steps is forgotten.
  const int zoom = QSettings().value(QString::fromLatin1(kZoomKey), 100).toInt();
  const std::vector<int>& steps = ZoomSteps();
  if (std::find(steps.begin(), steps.end(), zoom) != steps.end()) m_nZoomPercent = zoom;
  // The view shows the document's own text. Its byte view was made with the document, before
  // the view's own handlers of text changes, so its byte offsets are up to date when they run.
  QTextDocument& text = pDocument->Text();
  text.setDocumentLayout(new QPlainTextDocumentLayout(&text));
  setDocument(&text);
  // Long lines wrap at the right edge, so there is never anything to scroll sideways to.
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(document(), &QTextDocument::contentsChange, this, &CVersettaView::OnContentsChange);
  connect(document(), &QTextDocument::contentsChange, this, &CVersettaView::ResetTagCaret);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CVersettaView::ResetTagCaret);
  connect(qApp, &QApplication::focusChanged, this, &CVersettaView::OnFocusChanged);
  m_pPlayback = std::make_unique<CPlaybackController>(services.device);
  connect(m_pPlayback.get(), &CPlaybackController::errorOccurred, this,
          &CVersettaView::ReportError);
  connect(m_pPlayback.get(), &CPlaybackController::taggingPassStarted, this,
          &CVersettaView::StartTaggingPass);
  connect(&m_probe, &CAudioFileProbe::examined, this, &CVersettaView::OnMediaExamined);
  // Tags read for the header of one lyrics file are not for the next one opened meanwhile.
  connect(m_pDocument, &CVersettaDoc::lyricsLoaded, this,
          [this] { m_bFillHeaderWhenExamined = false; });
  m_bClipboardHasText = ClipboardHasText();
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
    m_bClipboardHasText = ClipboardHasText();
    emit editStateChanged();
  });
  connect(this, &QPlainTextEdit::undoAvailable, this, &CVersettaView::editStateChanged);
  // A text the document put in place is read from its start.
  connect(m_pDocument, &CVersettaDoc::textReplaced, this,
          [this] { moveCursor(QTextCursor::Start); });
  connect(this, &QPlainTextEdit::selectionChanged, this, &CVersettaView::editStateChanged);
}

CVersettaView::~CVersettaView() {
  // The base class's destructor still moves the focus and drops the text.
  disconnect(qApp, nullptr, this, nullptr);
  disconnect(QApplication::clipboard(), nullptr, this, nullptr);
  disconnect(document(), nullptr, this, nullptr);
}

void CVersettaView::OnInitialUpdate() {
  emit documentStarted();
  moveCursor(QTextCursor::Start);
  m_font = EditorFont();
  ApplyFont();
}

const std::string& CVersettaView::GetWindowText() const { return m_bytes.WindowText(); }

void CVersettaView::SetWindowText(const std::string& bytes) { m_pDocument->SetLyrics(bytes); }

std::size_t CVersettaView::SelectionStart() const { return m_bytes.SelectionStart(textCursor()); }

void CVersettaView::SetSel(std::size_t start, std::size_t end) {
  QTextCursor cursor = textCursor();
  m_bytes.SetSel(cursor, start, end);
  setTextCursor(cursor);
  ensureCursorVisible();
}

void CVersettaView::ReplaceSelNoUndo(const std::string& bytes) {
  QTextCursor cursor = textCursor();
  m_bytes.ReplaceSelNoUndo(cursor, bytes);
  setTextCursor(cursor);
}

const std::vector<int>& CVersettaView::ZoomSteps() {
  static const std::vector<int> steps = {50, 67, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};
  return steps;
}

QFont CVersettaView::EditorFont() const {
  QFont font;
  const QString stored = QSettings().value(QString::fromLatin1(kFontKey)).toString();
  if (!stored.isEmpty() && font.fromString(stored)) return font;
  return SongtiFont(10, logicalDpiY());
}

void CVersettaView::ApplyFont() {
  QFont shown = m_font;
  // A font of a pixel height (as the default one is) grows in pixels, others in points.
  if (m_font.pixelSize() > 0) {
    shown.setPixelSize(std::max(1, (m_font.pixelSize() * m_nZoomPercent + 50) / 100));
  } else if (m_font.pointSizeF() > 0) {
    shown.setPointSizeF(m_font.pointSizeF() * m_nZoomPercent / 100.0);
  }
  m_bInternalChange = true;
  setFont(shown);
  m_bInternalChange = false;
}

void CVersettaView::SetZoomPercent(int percent) {
  if (percent == m_nZoomPercent) return;
  m_nZoomPercent = percent;
  ApplyFont();
  QSettings().setValue(QString::fromLatin1(kZoomKey), percent);
}

void CVersettaView::OnViewZoomIn() {
  const std::vector<int>& steps = ZoomSteps();
  const auto next = std::upper_bound(steps.begin(), steps.end(), m_nZoomPercent);
  if (next != steps.end()) SetZoomPercent(*next);
}

void CVersettaView::OnViewZoomOut() {
  const std::vector<int>& steps = ZoomSteps();
  const auto at = std::lower_bound(steps.begin(), steps.end(), m_nZoomPercent);
  if (at != steps.begin()) SetZoomPercent(*std::prev(at));
}

void CVersettaView::OnViewZoomReset() { SetZoomPercent(100); }

void CVersettaView::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    QPlainTextEdit::wheelEvent(event);
    return;
  }
  // A notch is 120; a touchpad sends many smaller turns, which add up to a step.
  m_nWheelRest += event->angleDelta().y();
  while (m_nWheelRest >= 120) {
    m_nWheelRest -= 120;
    OnViewZoomIn();
  }
  while (m_nWheelRest <= -120) {
    m_nWheelRest += 120;
    OnViewZoomOut();
  }
  event->accept();
}

void CVersettaView::OnContentsChange(int position, int charsRemoved, int charsAdded) {
  if (m_bInternalChange || m_pDocument->IsReplacingText() ||
      (charsRemoved == 0 && charsAdded == 0)) {
    return;
  }
  BreakLineSeparators(position, charsAdded);
  emit textEdited();
  m_pDocument->SetModifiedFlag(true);
}

void CVersettaView::BreakLineSeparators(int position, int length) {
  QTextDocument* const doc = document();
  // Undo and redo bring back what an edit had, which was broken up when it was made; while
  // they run there is something to redo (a redo of the last step replays the breaking too).
  // With undo switched off the view itself writes, and it writes no new separators.
  if (length <= 0 || !doc->isUndoRedoEnabled() || doc->availableRedoSteps() > 0) return;
  QTextCursor cursor(doc);
  bool editing = false;
  const int end = std::min(position + length, doc->characterCount());
  for (int at = position; at < end; ++at) {
    if (doc->characterAt(at) != QChar::LineSeparator) continue;
    // One step with the insertion for undo where the insertion was a block of its own.
    if (!editing) cursor.joinPreviousEditBlock();
    editing = true;
    cursor.setPosition(at);
    cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
    cursor.insertBlock();
  }
  if (editing) cursor.endEditBlock();
}

void CVersettaView::OnFocusChanged(QWidget* /*old*/, QWidget* now) {
  if (now == nullptr || now->window() != window()) return;
  QLineEdit* target = m_pEditField;
  if (now == this) {
    target = nullptr;
  } else if (auto* field = qobject_cast<QLineEdit*>(now)) {
    target = field;
  }
  // Anything else (a toolbar button, a menu) leaves the target where the user was typing.
  if (target == m_pEditField) return;
  if (m_pEditField != nullptr) disconnect(m_pEditField, nullptr, this, nullptr);
  m_pEditField = target;
  if (m_pEditField != nullptr) {
    // A line edit says nothing when its undo history changes; every edit may change it.
    connect(m_pEditField, &QLineEdit::textChanged, this, &CVersettaView::editStateChanged);
    connect(m_pEditField, &QLineEdit::selectionChanged, this, &CVersettaView::editStateChanged);
  }
  emit editStateChanged();
}

QLineEdit* CVersettaView::EditField() const { return m_pEditField; }

void CVersettaView::KeepLineMarkOutOfTyping() {
  // In a paragraph emptied behind a break that is none of the file's, typing would take that
  // break's format, and a break typed after it would then be none of the file's either.
  const QTextCharFormat format = textCursor().charFormat();
  const QTextCharFormat typed = CEditorBytes::TypedFormat(format);
  if (typed != format) setCurrentCharFormat(typed);
}

void CVersettaView::inputMethodEvent(QInputMethodEvent* event) {
  KeepLineMarkOutOfTyping();
  QPlainTextEdit::inputMethodEvent(event);
}

void CVersettaView::insertFromMimeData(const QMimeData* source) {
  KeepLineMarkOutOfTyping();
  const QString text = source->hasText() ? source->text() : QString();
  // A pasted line of megabytes goes in as several paragraphs, as a long line of a file does.
  if (ParagraphCuts(text, CEditorBytes::kLongestParagraph).empty()) {
    const int from = textCursor().selectionStart();
    QPlainTextEdit::insertFromMimeData(source);
    // Short pieces pasted one by one into a long line's paragraph add up.
    m_bytes.SplitLongParagraphs(from, textCursor().position());
    return;
  }
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  CEditorBytes::InsertText(cursor, text);
  cursor.endEditBlock();
  setTextCursor(cursor);
  ensureCursorVisible();
}

QMimeData* CVersettaView::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  const int from = cursor.selectionStart();
  const int to = cursor.selectionEnd();
  for (QTextBlock block = document()->findBlock(from).next();
       block.isValid() && block.position() <= to; block = block.next()) {
    if (!CEditorBytes::ContinuesLine(block)) continue;
    // Copied, a long line is one line again.
    auto* data = new QMimeData;
    data->setText(m_bytes.PlainText(from, to));
    return data;
  }
  return QPlainTextEdit::createMimeDataFromSelection();
}

bool CVersettaView::event(QEvent* event) {
  // The editor claims keys of its own (Ctrl+A, the arrows with Ctrl, plain letters); a key the
  // user gave a command is the command's, and declining the claim lets the window's shortcut
  // have it.
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeyCombination pressed = key->keyCombination();
    const QKeyCombination unpadded(key->modifiers() & ~Qt::KeypadModifier, pressed.key());
    for (const QAction* action : window()->actions()) {
      if (!action->isEnabled()) continue;
      for (const QKeySequence& shortcut : action->shortcuts()) {
        if (shortcut.count() == 1 && (shortcut[0] == pressed || shortcut[0] == unpadded)) {
          event->ignore();
          return true;
        }
      }
    }
  }
  return QPlainTextEdit::event(event);
}

void CVersettaView::keyPressEvent(QKeyEvent* event) {
  KeepLineMarkOutOfTyping();
  // Any key the editor handles itself brings the tag caret back to the insertion point.
  const int key = event->key();
  if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta) {
    ResetTagCaret();
  }
  // Shift+Enter would put a line separator inside a paragraph: the window breaks the line there,
  // but the lyrics hold it as a character, with no CR LF. It is an ordinary line break here.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & Qt::ShiftModifier)) {
    QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                    event->text(), event->isAutoRepeat(), event->count());
    QPlainTextEdit::keyPressEvent(&plain);
    event->setAccepted(plain.isAccepted());
    return;
  }
  // Behind a break that is none of the file's, Backspace and Delete take the character on the
  // other side of it, as they would in the one line the file holds.
  QTextCursor cursor = textCursor();
  const Qt::KeyboardModifiers commandModifiers =
      Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  if (!cursor.hasSelection() && !(event->modifiers() & commandModifiers)) {
    const QTextBlock block = cursor.block();
    if (key == Qt::Key_Backspace && cursor.atBlockStart() && CEditorBytes::ContinuesLine(block)) {
      cursor.movePosition(QTextCursor::PreviousCharacter);
      setTextCursor(cursor);
    } else if (key == Qt::Key_Delete && cursor.atBlockEnd() &&
               CEditorBytes::ContinuesLine(block.next())) {
      cursor.movePosition(QTextCursor::NextCharacter);
      setTextCursor(cursor);
    }
  }
  QPlainTextEdit::keyPressEvent(event);
}

TextEncodingKind CVersettaView::TextEncoding() const { return m_pDocument->GetEncodingKind(); }

void CVersettaView::StopIfActive() { m_pPlayback->StopIfActive(); }

void CVersettaView::SetMediaPath(const QString& path) {
  m_pPlayback->SetMediaPath(path);
  m_pPlayback->PrepareMedia(path);
}

void CVersettaView::SelectMedia(const QString& path) { ChooseMedia(path, false); }

void CVersettaView::ChooseMedia(const QString& path, bool fillHeader) {
  m_bFillHeaderWhenExamined = fillHeader;
  m_playWhenExamined = nullptr;
  if (path.isEmpty()) {
    m_probe.Cancel();
    m_pAnalysis->Cancel();
    AcceptMedia(path, 0);
    return;
  }
  ExamineMedia(path);
}

void CVersettaView::ExamineMedia(const QString& path) {
  // GStreamer and TagLib crash on some hostile files; such a file must crash the probe, not
  // the window with the user's unsaved text.
  m_strExaminingNote = tr("正在检查音频文件“%1”……").arg(QFileInfo(path).fileName());
  emit messageNoted(m_strExaminingNote);
  m_probe.Examine(path);
}

void CVersettaView::OnMediaExamined(const CAudioFileProbe::SOutcome& outcome) {
  const std::function<void()> play = std::exchange(m_playWhenExamined, nullptr);
  const bool fillHeader = std::exchange(m_bFillHeaderWhenExamined, false);
  const QString name = QFileInfo(outcome.strPath).fileName();
  if (!outcome.report) {
    emit messageNoted(tr("没有打开音频文件“%1”。").arg(name));
    ReportError(tr("没有打开音频文件“%1”。\n\n%2\n\n正在编辑的歌词不受影响。")
                    .arg(QDir::toNativeSeparators(outcome.strPath), outcome.strRefusal));
    return;
  }
  // Whatever else the status bar was told meanwhile (that a remembered song was opened) stands.
  emit messageNoted(tr("音频文件“%1”已检查。").arg(name), m_strExaminingNote);
  m_strExaminedPath = outcome.strPath;
  m_examinedStamp = outcome.stamp;
  AcceptMedia(outcome.strPath, outcome.report->nLengthMs);
  // Only a file the probe survived is decoded, again in the probe, never in the window.
  m_pAnalysis->Analyse(outcome.strPath);
  // A file that cannot be read fills nothing in; playback says why when it tries.
  if (fillHeader && outcome.report->tagFailure == CAudioTagReader::EFailure::None) {
    FillHeaderFromTags(outcome.report->tags);
  }
  if (play) play();
}

void CVersettaView::AcceptMedia(const QString& path, std::uint32_t lengthMs) {
  SetMediaPath(path);
  // The window names the file and, while nothing plays, clears the clock of an earlier file's
  // length.
  emit mediaSelected(path);
  // Playing or paused, the clock belongs to the file that plays.
  if (m_pPlayback->GetPlayState() != CPlaybackController::Stopped) return;
  if (lengthMs != 0) m_pPlayback->ShowLength(lengthMs);
}

bool CVersettaView::DeferPlayUntilExamined(std::function<void()> play) {
  if (m_pPlayback->GetPlayState() != CPlaybackController::Stopped) return false;
  if (m_probe.IsBusy()) {
    m_playWhenExamined = std::move(play);
    return true;
  }
  const QString path = MediaPath();
  if (path.isEmpty() || path != m_strExaminedPath ||
      CAudioFileProbe::StampOf(path) == m_examinedStamp) {
    return false;
  }
  // Changed on disk since the probe read it: what plays must be what was examined.
  m_bFillHeaderWhenExamined = false;
  m_playWhenExamined = std::move(play);
  ExamineMedia(path);
  return true;
}

const QString& CVersettaView::MediaPath() const { return m_pPlayback->MediaPath(); }

void CVersettaView::OnPlayPlay() {
  if (DeferPlayUntilExamined([this] { m_pPlayback->OnPlayPlay(); })) return;
  m_pPlayback->OnPlayPlay();
}

void CVersettaView::OnPlayPause() { m_pPlayback->OnPlayPause(); }

void CVersettaView::OnPlayStop() { m_pPlayback->OnPlayStop(); }

void CVersettaView::OnPlayForward() { m_pPlayback->OnPlayForward(); }

void CVersettaView::OnPlayBack() { m_pPlayback->OnPlayBack(); }

void CVersettaView::ReportError(const QString& text) {
  m_prompts.ShowError(this, tr("出错了"), text);
}

void CVersettaView::StartTaggingPass() {
  // The user put the caret on the first line to be sung (credits above it stay untagged);
  // only a caret that a finished pass left at the very end starts over from the top.
  if (TagCaretPosition() < document()->characterCount() - 1) return;
  moveCursor(QTextCursor::Start);
  ensureCursorVisible();
}

void CVersettaView::OnFileOpenAudio() {
  const QString previous = MediaPath();
  const QString folder =
      previous.contains(QLatin1Char('/')) ? QFileInfo(previous).path() : QString();
  const QString chosen =
      PromptFileName(m_prompts, window(), AudioFileFilter(), true, QString(), QString(), folder);
  // Reading a FIFO would wait for a writer for good, and a device may never end; such a
  // choice is refused and the earlier one stands.
  if (!chosen.isEmpty()) {
    if (const std::optional<CMediaFileError> refusal =
            CMediaFileError::CheckRegularFile(QFile::encodeName(chosen).toStdString())) {
      ReportError(QString::fromStdString(refusal->Text()));
      return;
    }
  }
  // A cancelled dialog leaves no file chosen: the next F4 plays nothing rather than a file
  // the user just turned away from.
  ChooseMedia(chosen, true);
}

void CVersettaView::FillHeaderFromTags(const CAudioTagReader::STags& tags) {
  // What the user typed into the header bar counts as filled.
  if (m_pDocument->GetHeaderArtist().empty()) {
    m_pDocument->SetHeaderArtist(HeaderTextFromTag(tags.artist));
  }
  if (m_pDocument->GetHeaderTitle().empty()) {
    m_pDocument->SetHeaderTitle(HeaderTextFromTag(tags.title));
  }
  if (m_pDocument->GetHeaderAlbum().empty()) {
    m_pDocument->SetHeaderAlbum(HeaderTextFromTag(tags.album));
  }
}

void CVersettaView::RestoreCarets(std::size_t insertion, std::optional<std::size_t> tagCaret) {
  CEditorBytes& bytes = Bytes();
  SetSel(insertion, insertion);
  const int shown = tagCaret ? bytes.PositionFromIndex(*tagCaret) : -1;
  m_nTagCaretPos = shown == textCursor().position() ? -1 : shown;
  setCursorWidth(m_nTagCaretPos >= 0 ? 0 : 1);
  if (m_nTagCaretPos >= 0) {
    QTextCursor cursor(document());
    cursor.setPosition(m_nTagCaretPos);
    EnsureVisibleAt(cursor);
  }
  viewport()->update();
}

void CVersettaView::AdvanceTagCaret(std::size_t p) {
  const std::string& text = m_pDocument->GetLyrics();
  const std::vector<std::size_t> clusters = GraphemeClusterEnds(text, p, m_bytes.Encoding());
  const std::size_t target = TagCaretTarget(text, p, m_bytes.Encoding(), clusters);
  m_nTagCaretPos = m_bytes.PositionFromIndex(target);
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

void CVersettaView::ShowRowsAfterTagCaret() {
  QTextCursor caret(document());
  caret.setPosition(std::min(TagCaretPosition(), document()->characterCount() - 1));
  EnsureVisibleAt(caret);
  // The rows after the caret come into view with the last of them, in one scroll: the scroll
  // bar counts each paragraph Qt has not laid out yet as one row, so a step of it can jump far
  // back, and stepping row by row below a long line took hundreds of steps. Near the end of the
  // text fewer rows can follow.
  QTextCursor below = caret;
  below.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, kRowsAfterTagCaret);
  EnsureVisibleAt(below);
  // A window too low for them keeps the caret on its top row.
  if (cursorRect(caret).top() < 0) EnsureVisibleAt(caret);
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

void CVersettaView::paintEvent(QPaintEvent* event) {
  // A scroll or an edit may have brought the place of a waiting mark into view.
  if (m_bSungMarkPending) ApplySungLineMark();
  QPlainTextEdit::paintEvent(event);
  QPainter painter(viewport());
  PaintContinuationMarks(painter);
  if (m_nTagCaretPos < 0) return;
  QTextCursor cursor(document());
  cursor.setPosition(std::min(m_nTagCaretPos, document()->characterCount() - 1));
  const QRect rect = cursorRect(cursor);
  painter.fillRect(QRect(rect.left(), rect.top(), 2, rect.height()), palette().text());
}

void CVersettaView::PaintContinuationMarks(QPainter& painter) {
  // A long line shown in several paragraphs: a faint mark where one of them ends says that the
  // line goes on, with no line break in the file.
  const QString mark = QStringLiteral("\u00BB");
  const qreal markWidth = QFontMetricsF(font()).horizontalAdvance(mark);
  const QPointF offset = contentOffset();
  const qreal bottom = viewport()->height();
  painter.save();
  painter.setPen(palette().color(QPalette::PlaceholderText));
  for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
    const QRectF rect = blockBoundingGeometry(block).translated(offset);
    if (rect.top() > bottom) break;
    const QTextLayout* layout = block.layout();
    if (!CEditorBytes::ContinuesLine(block.next()) || layout == nullptr ||
        layout->lineCount() == 0) {
      continue;
    }
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    const qreal x =
        std::min(rect.left() + last.naturalTextWidth() + 2, viewport()->width() - markWidth);
    painter.drawText(QPointF(x, rect.top() + last.y() + last.ascent()), mark);
  }
  painter.restore();
}

void CVersettaView::mousePressEvent(QMouseEvent* event) {
  ResetTagCaret();
  QPlainTextEdit::mousePressEvent(event);
}

void CVersettaView::mouseDoubleClickEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit lineDoubleClicked();
}

void CVersettaView::OnTagPrecise() { m_pDocument->SetPrecise(!m_pDocument->IsPrecise()); }

void CVersettaView::OnTagReactionOffset() {
  CReactionOffsetDlg dialog(m_pReactionOffset->Value(), m_device, m_prompts, this);
  // The presses are measured for tagging, so the keys that tag count, whichever they are.
  if (m_tagKeys) dialog.SetTapKeys(m_tagKeys());
  // The click track takes the one media device; a song on it stops first.
  dialog.SetBeforeCalibration([this] { StopIfActive(); });
  if (dialog.exec() == QDialog::Accepted) m_pReactionOffset->SetValue(dialog.Offset());
}

void CVersettaView::MarkSungLine(int line) {
  const int block = m_bytes.FirstBlockOfLine(line);
  m_nSungBlock = block;
  // To repaint a mark Qt first finds its rectangle, which lays the block out: during playback
  // that would be every line of the song, though all but a screenful are out of view.
  const int marked = m_sungMark.isNull() ? -1 : m_sungMark.blockNumber();
  if (!MayBeInView(marked, block)) {
    m_bSungMarkPending = marked != block;
    return;
  }
  ApplySungLineMark();
}

bool CVersettaView::MayBeInView(int block, int other) const {
  const QTextBlock first = firstVisibleBlock();
  if (!first.isValid()) return false;
  const int firstNumber = first.blockNumber();
  // No block is less than one line of the font high, so one further below the first than the
  // viewport has lines is out of view without walking over the blocks in between.
  const qreal lineHeight =
      std::max<qreal>(1.0, std::floor(QFontMetricsF(document()->defaultFont()).height()));
  const int lastNumber = firstNumber + static_cast<int>(viewport()->height() / lineHeight) + 1;
  const auto mayShow = [firstNumber, lastNumber](int b) {
    return b >= firstNumber && b <= lastNumber;
  };
  if (!mayShow(block) && !mayShow(other)) return false;
  const qreal bottom = viewport()->height();
  qreal top = blockBoundingGeometry(first).translated(contentOffset()).top();
  int number = firstNumber;
  for (QTextBlock shown = first; shown.isValid() && top <= bottom; shown = shown.next()) {
    if (number == block || number == other) return true;
    ++number;
    top += blockBoundingRect(shown).height();
  }
  return false;
}

void CVersettaView::ApplySungLineMark() {
  m_bSungMarkPending = false;
  QList<QTextEdit::ExtraSelection> marks;
  m_sungMark = QTextCursor();
  if (const QTextBlock sung = document()->findBlockByNumber(m_nSungBlock);
      m_nSungBlock >= 0 && sung.isValid()) {
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(sung);
    QColor light = palette().color(QPalette::Highlight);
    light.setAlpha(48);
    mark.format.setBackground(light);
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    marks.append(mark);
    m_sungMark = mark.cursor;
  }
  setExtraSelections(marks);
}

void CVersettaView::OnEditFont() {
  // The chooser lists faces by name and sizes in points: a font of a list of faces and a pixel
  // height (the default one) is given as the face that shows and its size in points, or the
  // chooser would start on some other face.
  QFont start = m_font;
  if (m_font.pixelSize() > 0) {
    start.setFamilies({QFontInfo(m_font).family()});
    start.setPointSizeF(m_font.pixelSize() * 72.0 / logicalDpiY());
  }
  // The settings dialog shows a sample of the font and opens the chooser from its button.
  CFontSettingsDlg dialog(start, m_prompts, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // OK with nothing chosen keeps the font as it was, in pixels or points.
  if (dialog.m_font == start) return;
  m_font = dialog.m_font;
  ApplyFont();
  QSettings().setValue(QString::fromLatin1(kFontKey), m_font.toString());
}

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

bool CVersettaView::CanUndo() const {
  return m_pEditField != nullptr ? m_pEditField->isUndoAvailable() : document()->isUndoAvailable();
}

bool CVersettaView::HasSelection() const {
  return m_pEditField != nullptr ? m_pEditField->hasSelectedText() : textCursor().hasSelection();
}

void CVersettaView::OnFilePrint() {
  QPrinter& printer = m_printer.Printer();
  QPrintDialog dialog(&printer, this);
  if (textCursor().hasSelection()) dialog.setOption(QAbstractPrintDialog::PrintSelection);
  if (dialog.exec() != QDialog::Accepted) return;
  print(&printer);
}

void CVersettaView::OnFilePrintDirect() { print(&m_printer.Printer()); }

void CVersettaView::OnFilePrintPreview() {
  QPrintPreviewDialog dialog(&m_printer.Printer(), this);
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* target) { print(target); });
  dialog.exec();
}
