#include "ui/main_frame.h"

#include "audio/audio_analysis.h"
#include "audio/playback_controller.h"
#include "ui/audio_lyrics_commands.h"
#include "ui/slider_router.h"
#include "ui/usage_tips_file.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "core/time_tag.h"
#include "document/editor_bytes.h"
#include "document/user_prompts.h"
#include "document/versetta_doc.h"
#include "text/text_encoding.h"
#include "ui/clock_label.h"
#include "ui/command_ids.h"
#include "ui/command_table.h"
#include "ui/header_bar.h"
#include "ui/menu_bar_focus_return.h"
#include "ui/menu_builder.h"
#include "ui/message_log.h"
#include "ui/reaction_offset_setting.h"
#include "ui/shortcut_settings.h"
#include "ui/shortcuts_dlg.h"
#include "ui/slider_tool_bar.h"
#include "ui/status_indicators.h"
#include "ui/sync_preview.h"
#include "ui/tag_commands.h"
#include "ui/text_viewer_dlg.h"
#include "ui/ui_fonts.h"
#include "ui/versetta_view.h"
#include "ui/view_services.h"
#include "ui/waveform_strip.h"

// The icons live in a static library; the linker keeps them only when asked for by name.
static void InitVersettaResources() { Q_INIT_RESOURCE(versetta); }

namespace {

const char* const kAppTitle = QT_TRANSLATE_NOOP("CMainFrame", "Mirelo歌词编辑器");
const char* const kInitialClock = "0:00.00/00:00.00";
constexpr int kSliderWidth = 120;
constexpr int kClockWidth = 100;

QString IdleText() { return CMainFrame::tr("就绪"); }

}  // namespace

CMainFrame::CMainFrame(CVersettaDoc* pDocument, const CViewServices& services, QWidget* parent)
    : QMainWindow(parent),
      m_pDocument(pDocument),
      m_prompts(services.prompts),
      m_pCommands(std::make_unique<CCommandTable>(this)) {
  InitVersettaResources();
  setObjectName(QStringLiteral("CMainFrame"));
  m_pView = new CVersettaView(pDocument, services);
  m_pAudioLyrics = new CAudioLyricsCommands(
      *m_pView, *pDocument, services.probe, services.prompts, [this] { return GetMessageText(); },
      this);
  connect(m_pAudioLyrics, &CAudioLyricsCommands::messageNoted, this, &CMainFrame::SetMessageText);
  m_pTagCommands = new CTagCommands(*pDocument, *m_pView, m_pView->Playback(),
                                    m_pView->ReactionOffset(), m_pView->KeyClock(), this);
  connect(m_pTagCommands, &CTagCommands::messageNoted, this, &CMainFrame::SetMessageText);
  m_pView->SetTagKeys([this] { return Action(ID_TAG_ADD)->shortcuts(); });
  OnCreate();
  connect(m_pView, &CVersettaView::messageNoted, this,
          [this](const QString& text, const QString& onlyOver) {
            if (onlyOver.isEmpty() || GetMessageText() == onlyOver) SetMessageText(text);
          });
  connect(m_pView, &CVersettaView::mediaSelected, this, [this](const QString& path) {
    SetMediaNote(path);
    // An earlier file's length must not stand for this one's.
    if (m_pView->Playback().GetPlayState() == CPlaybackController::Stopped) ShowIdleClock();
  });
  m_pDocument->SetHost(this);
}

CMainFrame::~CMainFrame() {
  // QWidget's own destructor still hides the window and its children, which moves the focus
  // and changes the clipboard owner; by then this is no CMainFrame any more, so nothing may
  // call back into it.
  disconnect(qApp, nullptr, this, nullptr);
  disconnect(QApplication::clipboard(), nullptr, this, nullptr);
  m_pDocument->SetHost(nullptr);
  m_pView = nullptr;
  delete takeCentralWidget();
}

QString CMainFrame::ComposeTitle(const QString& docTitle) {
  const QString title = docTitle.isEmpty() ? CVersettaDoc::DefaultTitle() : docTitle;
  return title + QStringLiteral(" - ") + tr(kAppTitle);
}

CVersettaDoc* CMainFrame::GetActiveDocument() const { return m_pDocument; }

namespace {

int HeaderFieldId(HeaderField field) {
  switch (field) {
    case HeaderField::Artist:
      return IDC_ARTIST;
    case HeaderField::Title:
      return IDC_TITLE;
    case HeaderField::Album:
      return IDC_ALBUM;
    case HeaderField::Editor:
      break;
  }
  return IDC_EDITOR;
}

HeaderField HeaderFieldOfId(int id) {
  switch (id) {
    case IDC_ARTIST:
      return HeaderField::Artist;
    case IDC_TITLE:
      return HeaderField::Title;
    case IDC_ALBUM:
      return HeaderField::Album;
    default:
      break;
  }
  return HeaderField::Editor;
}

}  // namespace

void CMainFrame::SetHeaderFieldText(HeaderField field, const QString& text) {
  // The document's own bytes are what it shows: they must not come back to it as text, which
  // would turn a byte that forms no character into a replacement character.
  const QScopedValueRollback<bool> filling(m_bFillingHeader, true);
  m_wndHeaderBar->SetDlgItemText(HeaderFieldId(field), text);
}

QWidget* CMainFrame::DialogParent() const { return const_cast<CMainFrame*>(this); }

void CMainFrame::OnCreate() {
  // The header bar sits under the lyrics, across the whole width; only the toolbars dock.
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CreateWaveformStrip(client);
  layout->addWidget(m_wndWaveform);
  CreateSyncPreview(client);
  layout->addWidget(m_wndSyncPreview);
  layout->addWidget(m_pView, 1);
  m_wndHeaderBar = new CHeaderBar(client);
  layout->addWidget(m_wndHeaderBar);
  setCentralWidget(client);

  m_menus = CMenuBuilder::Build(menuBar(), *m_pCommands);
  new CMenuBarFocusReturn(menuBar());
  ConnectMenus();
  CreateToolBar();
  CreatePlayBar();
  CreateStatusBar();

  // The user's own keys, where the settings hold any.
  CShortcutSettings::Apply(*m_pCommands, CShortcutSettings::Load());
  for (const auto& [id, action] : m_pCommands->Actions()) {
    // Keys act anywhere in the window, also while a header field has the focus; every command
    // is the window's, as the user may give any of them a key.
    addAction(action);
  }

  // Qt shows "*" in place of "[*]" while the window is marked modified, and nothing otherwise.
  setWindowTitle(QStringLiteral("[*]") + ComposeTitle(m_pDocument->GetTitle()));
  connect(m_pDocument, &CVersettaDoc::titleChanged, this, [this](const QString& title) {
    setWindowTitle(QStringLiteral("[*]") + ComposeTitle(title));
  });
  setWindowModified(m_pDocument->IsModified());
  connect(m_pDocument, &CVersettaDoc::modifiedChanged, this, &QWidget::setWindowModified);
  // Typing in a header field is an edit of the document as much as typing in the lyrics;
  // the program's own filling of the fields is not.
  connect(m_wndHeaderBar, &CHeaderBar::fieldEdited, m_pDocument,
          [this] { m_pDocument->SetModifiedFlag(true); });
  connect(m_wndHeaderBar, &CHeaderBar::fieldTextChanged, m_pDocument,
          [this](int id, const QString& text) {
            if (!m_bFillingHeader) m_pDocument->SetHeaderFieldFromBar(HeaderFieldOfId(id), text);
          });
  connect(m_wndHeaderBar, &CHeaderBar::inputRefused, this,
          [this] { SetMessageText(tr("这一栏不能输入“]”或换行。")); });

  RestoreWindowLayout();
}

namespace {

const char* const kGeometryKey = "MainWindow/Geometry";
const char* const kStateKey = "MainWindow/State";
const char* const kStatusBarKey = "MainWindow/StatusBar";
// What the window opened at before it followed the screen; on a small screen it stays.
constexpr QSize kSmallestFirstSize(760, 560);

}  // namespace

QSize CMainFrame::FirstStartSize(const QSize& available) {
  // Two thirds of the screen leave room for what the user has beside the editor.
  return QSize(
      std::min(available.width(), std::max(available.width() * 2 / 3, kSmallestFirstSize.width())),
      std::min(available.height(),
               std::max(available.height() * 2 / 3, kSmallestFirstSize.height())));
}

void CMainFrame::RestoreWindowLayout() {
  const QSettings settings;
  if (!restoreGeometry(settings.value(QString::fromLatin1(kGeometryKey)).toByteArray())) {
    const QRect available = screen()->availableGeometry();
    resize(FirstStartSize(available.size()));
    move(available.center() - QPoint(width() / 2, height() / 2));
  }
  // The toolbars' places and whether they show; the View menu's marks follow.
  restoreState(settings.value(QString::fromLatin1(kStateKey)).toByteArray());
  m_wndStatusBar->setHidden(!settings.value(QString::fromLatin1(kStatusBarKey), true).toBool());
  Action(ID_VIEW_TOOLBAR)->setChecked(!m_wndToolBar->isHidden());
  Action(ID_VIEW_STATUS_BAR)->setChecked(!m_wndStatusBar->isHidden());
}

void CMainFrame::SaveWindowLayout() const {
  QSettings settings;
  settings.setValue(QString::fromLatin1(kGeometryKey), saveGeometry());
  settings.setValue(QString::fromLatin1(kStateKey), saveState());
  settings.setValue(QString::fromLatin1(kStatusBarKey), !m_wndStatusBar->isHidden());
}

void CMainFrame::CreateToolBar() {
  m_wndToolBar = new QToolBar(tr("标准"), this);
  m_wndToolBar->setObjectName(QStringLiteral("m_wndToolBar"));
  m_wndToolBar->setIconSize(QSize(16, 16));
  m_wndToolBar->setMovable(true);
  m_wndToolBar->setFloatable(true);
  m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
  for (const int id : CCommandTable::StandardToolBar()) {
    if (id == ID_SEPARATOR) {
      m_wndToolBar->addSeparator();
      continue;
    }
    QAction* action = Action(id);
    m_wndToolBar->addAction(action);
  }
  addToolBar(Qt::TopToolBarArea, m_wndToolBar);
}

void CMainFrame::CreatePlayBar() {
  m_wndPlayBar = new CSliderToolBar(tr("播放"), this);
  m_wndPlayBar->setObjectName(QStringLiteral("m_wndPlayBar"));
  m_wndPlayBar->setIconSize(QSize(16, 16));
  m_wndPlayBar->setMovable(true);
  m_wndPlayBar->setFloatable(true);
  m_wndPlayBar->setAllowedAreas(Qt::AllToolBarAreas);
  CreatePlayBarControls();
  for (const int id : CCommandTable::PlayBar()) {
    if (id == ID_SEPARATOR) {
      m_wndPlayBar->addSeparator();
    } else if (id == ID_PLAY_SLIDER) {
      m_wndPlayBar->addWidget(m_wndSlider);
    } else if (id == ID_PLAY_CLOCK) {
      m_wndPlayBar->addWidget(m_wndClock);
      m_wndPlayBar->addWidget(m_wndRate);
    } else {
      QAction* action = Action(id);
      m_wndPlayBar->addAction(action);
    }
  }
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, m_wndPlayBar);
}

void CMainFrame::CreatePlayBarControls() {
  m_wndSlider = new QSlider(Qt::Horizontal, m_wndPlayBar);
  m_wndSlider->setObjectName(QStringLiteral("m_wndSlider"));
  m_wndSlider->setFixedWidth(kSliderWidth);
  m_wndSlider->setTickPosition(QSlider::NoTicks);
  m_wndSlider->setRange(0, 100);
  m_wndSlider->setValue(0);
  // Enabled only while playing, by the playback code.
  m_wndSlider->setEnabled(false);
  m_wndSlider->setToolTip(CCommandTable::ToolTip(ID_PLAY_SLIDER));
  m_wndSlider->setStatusTip(CCommandTable::Prompt(ID_PLAY_SLIDER));
  // Dragging, paging and the arrow keys preview; letting go seeks.
  m_pSliderRouter = new CSliderRouter(
      *m_wndSlider,
      [this]() -> CPlaybackController* {
        return m_pView != nullptr ? &m_pView->Playback() : nullptr;
      },
      this);

  m_wndClock = new CClockLabel(QString::fromLatin1(kInitialClock), m_wndPlayBar);
  m_wndClock->setObjectName(QStringLiteral("m_wndClock"));
  m_wndClock->setAlignment(Qt::AlignCenter);
  m_wndClock->setTextFormat(Qt::PlainText);
  m_fontClock = SongtiFont(9, logicalDpiY());
  m_wndClock->setFont(m_fontClock);
  // While playing the text changes up to a hundred times a second. With its size fixed a new
  // text asks the toolbar for no new layout, and with the bar's background as its own it
  // repaints alone, without the toolbar behind it.
  m_wndClock->setFixedSize(kClockWidth, m_wndClock->sizeHint().height());
  m_wndClock->SetBackdrop(
      [bar = m_wndPlayBar, clock = m_wndClock] { return bar->BackgroundUnder(clock); });
  // The poll brings the clock one time per refresh of the screen: more would never be seen.
  m_pView->Playback().SetPollPacer([clock = QPointer<CClockLabel>(m_wndClock)] {
    return clock != nullptr ? clock->MsToNextRefresh() : CPlaybackController::kPollIntervalMs;
  });
  CPlaybackController* playback = &m_pView->Playback();
  connect(playback, &CPlaybackController::positionChanged, this, &CMainFrame::ShowPosition);
  connect(playback, &CPlaybackController::noteChanged, this, &CMainFrame::SetPlaybackNote);
  // An open takes a moment, and up to seconds on a slow disk; the window goes on meanwhile.
  connect(playback, &CPlaybackController::openingChanged, this, [this, playback](bool opening) {
    if (opening) {
      m_strOpeningNote =
          tr("正在打开音频文件“%1”……").arg(QFileInfo(playback->MediaPath()).fileName());
      SetMessageText(m_strOpeningNote);
    } else if (GetMessageText() == m_strOpeningNote) {
      SetMessageText(IdleText());
    }
  });
  // The slider seeks only what plays.
  connect(playback, &CPlaybackController::stateChanged, m_wndSlider,
          [slider = m_wndSlider](int state) {
            slider->setEnabled(state == CPlaybackController::Playing);
          });
  m_wndClock->setToolTip(CCommandTable::ToolTip(ID_PLAY_CLOCK));
  m_wndClock->setStatusTip(CCommandTable::Prompt(ID_PLAY_CLOCK));

  m_wndRate = new QLabel(m_wndPlayBar);
  m_wndRate->setObjectName(QStringLiteral("m_wndRate"));
  m_wndRate->setFont(m_fontClock);
  m_wndRate->setContentsMargins(4, 0, 4, 0);
  ShowRate(1.0);
}

void CMainFrame::ShowRate(double rate) {
  // 0.5 and 2 show a tenth, as the speed menu writes them.
  m_wndRate->setText(u'×' + QString::number(rate, 'f', rate * 10 == std::floor(rate * 10) ? 1 : 2));
}

void CMainFrame::CreateStatusBar() {
  m_wndStatusBar = new QStatusBar(this);
  m_wndStatusBar->setObjectName(QStringLiteral("m_wndStatusBar"));
  m_wndMessage = new QLabel(IdleText(), m_wndStatusBar);
  m_wndMessage->setObjectName(QStringLiteral("m_wndMessage"));
  m_wndMessage->setTextFormat(Qt::PlainText);
  m_wndStatusBar->addWidget(m_wndMessage, 1);
  m_pMessageLog = CMessageLog::FromEnvironment();
  m_wndPlaybackNote = new QLabel(m_wndStatusBar);
  m_wndPlaybackNote->setObjectName(QStringLiteral("m_wndPlaybackNote"));
  m_wndPlaybackNote->setTextFormat(Qt::PlainText);
  m_wndPlaybackNote->hide();
  m_wndStatusBar->addWidget(m_wndPlaybackNote);
  m_wndMediaNote = new QLabel(m_wndStatusBar);
  m_wndMediaNote->setObjectName(QStringLiteral("m_wndMediaNote"));
  m_wndMediaNote->setTextFormat(Qt::PlainText);
  m_wndMediaNote->hide();
  m_wndStatusBar->addWidget(m_wndMediaNote);
  m_wndReactionOffset = new QLabel(m_wndStatusBar);
  m_wndReactionOffset->setObjectName(QStringLiteral("m_wndReactionOffset"));
  m_wndReactionOffset->setTextFormat(Qt::PlainText);
  m_wndStatusBar->addPermanentWidget(m_wndReactionOffset);
  const auto showOffset = [this](std::int32_t offsetMs) {
    m_wndReactionOffset->setText(CReactionOffsetSetting::StatusText(offsetMs));
    m_wndReactionOffset->setVisible(offsetMs != 0);
  };
  connect(&m_pView->ReactionOffset(), &CReactionOffsetSetting::changed, this, showOffset);
  showOffset(m_pView->ReactionOffset().Value());
  m_wndEncoding =
      new QLabel(CTextEncoding::DisplayName(m_pDocument->GetEncoding()), m_wndStatusBar);
  m_wndEncoding->setObjectName(QStringLiteral("m_wndEncoding"));
  m_wndEncoding->setAlignment(Qt::AlignCenter);
  // As wide as the longest name, so that the lock panes beside it never jump.
  m_wndEncoding->setMinimumWidth(
      QFontMetrics(m_wndEncoding->font())
          .horizontalAdvance(CTextEncoding::DisplayName(ETextEncoding::Utf8Bom)) +
      8);
  m_wndStatusBar->addPermanentWidget(m_wndEncoding);
  connect(m_pDocument, &CVersettaDoc::encodingChanged, m_wndEncoding,
          [this](ETextEncoding encoding) {
            m_wndEncoding->setText(CTextEncoding::DisplayName(encoding));
          });
  m_pIndicators = new CStatusIndicators(m_wndStatusBar);
  setStatusBar(m_wndStatusBar);
}

void CMainFrame::ConnectMenus() {
  // The bar also reports each item highlighted in its open menu, right after the menu showed
  // the item's prompt; only its own titles clear the pane.
  connect(menuBar(), &QMenuBar::hovered, this, [this](QAction* action) {
    if (menuBar()->actions().contains(action)) SetMessageText(QString());
  });
  for (QMenu* menu : m_menus) {
    // The highlighted item's status tip follows right after, by mouse or by arrow key.
    connect(menu, &QMenu::aboutToShow, this, [this] { SetMessageText(QString()); });
    connect(menu, &QMenu::aboutToHide, this, &CMainFrame::OnMenuClosed, Qt::QueuedConnection);
  }
}

void CMainFrame::OnMenuClosed() {
  // Moving from one menu to the next closes one and opens another; only when none is open
  // does the pane go back to its idle text. What the chosen command said meanwhile stays.
  if (QApplication::activePopupWidget() == nullptr && GetMessageText() == m_strMenuTip) {
    SetMessageText(IdleText());
  }
}

bool CMainFrame::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    // Inside an open menu an item without a prompt empties the pane; anywhere else an empty
    // tip is the pointer leaving a button, and the pane goes back to its idle text.
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    m_strMenuTip =
        !tip.isEmpty() || QApplication::activePopupWidget() != nullptr ? tip : IdleText();
    SetMessageText(m_strMenuTip);
    return true;
  }
  return QMainWindow::event(event);
}

QMenu* CMainFrame::createPopupMenu() { return nullptr; }

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (m_pView != nullptr) m_pView->StopIfActive();
  if (!m_pDocument->SaveModified()) {
    event->ignore();
    return;
  }
  SaveWindowLayout();
  event->accept();
}

void CMainFrame::SetPlaybackNote(const QString& text) {
  m_wndPlaybackNote->setText(text);
  m_wndPlaybackNote->setVisible(!text.isEmpty());
}

void CMainFrame::ShowIdleClock() {
  m_wndSlider->setValue(0);
  if (m_wndClock->text() != QString::fromLatin1(kInitialClock)) {
    m_wndClock->setText(QString::fromLatin1(kInitialClock));
    emit clockTextSet(m_wndClock->text());
  }
}

void CMainFrame::SetMediaNote(const QString& path) {
  const QString text = path.isEmpty() ? QString() : tr("音频：%1").arg(QFileInfo(path).fileName());
  m_wndMediaNote->setText(text);
  m_wndMediaNote->setToolTip(QDir::toNativeSeparators(path));
  m_wndMediaNote->setVisible(!text.isEmpty());
  if (m_pMessageLog != nullptr && !text.isEmpty()) m_pMessageLog->Append(text);
}

void CMainFrame::ShowPosition(std::uint32_t dwPos, std::uint32_t dwLen, bool bUpdateSlider) {
  if (dwLen != 0 && m_wndWaveform != nullptr) m_wndWaveform->SetDurationMs(dwLen);
  if (bUpdateSlider) {
    // Unsigned 32-bit arithmetic as the position has always been shown; without a length
    // there is no fraction to show, so the thumb goes home.
    const std::uint32_t percent = dwLen != 0 ? (dwPos * 100U) / dwLen : 0U;
    const int value = static_cast<int>(std::min<std::uint32_t>(percent, 100U));
    // The thumb moves once in many polls; setValue costs even when it stays.
    if (m_wndSlider->value() != value) m_wndSlider->setValue(value);
  }
  const QString text = QString::fromStdString(FormatClock(dwPos)) + u'/' +
                       QString::fromStdString(FormatClock(dwLen));
  // Up to a hundred calls a second: the label is only touched when the shown time changes.
  if (m_wndClock->text() != text) {
    m_wndClock->ShowTime(text);
    emit clockTextSet(text);
  }
}

void CMainFrame::SetMessageText(const QString& text) {
  if (m_wndMessage == nullptr || m_wndMessage->text() == text) return;
  m_wndMessage->setText(text);
  if (m_pMessageLog != nullptr) m_pMessageLog->Append(text);
}

QString CMainFrame::GetMessageText() const {
  return m_wndMessage != nullptr ? m_wndMessage->text() : QString();
}

QAction* CMainFrame::Action(int id) const { return m_pCommands->Action(id); }

// The marks say whether the bar is meant to show, which holds while the window itself is
// hidden too.
void CMainFrame::OnViewToolBar() {
  m_wndToolBar->setHidden(!m_wndToolBar->isHidden());
  Action(ID_VIEW_TOOLBAR)->setChecked(!m_wndToolBar->isHidden());
}

void CMainFrame::OnViewStatusBar() {
  m_wndStatusBar->setHidden(!m_wndStatusBar->isHidden());
  Action(ID_VIEW_STATUS_BAR)->setChecked(!m_wndStatusBar->isHidden());
}

namespace {

const char* const kSyncPreviewKey = "View/SyncPreview";
const char* const kSyncPreviewSizeKey = "View/SyncPreviewSize";

struct SPreviewSize {
  int id;
  const char* name;  // as the settings keep it
  double scale;
};

constexpr SPreviewSize kPreviewSizes[] = {
    {ID_VIEW_PREVIEW_LARGE, "large", 1.4},
    {ID_VIEW_PREVIEW_MEDIUM, "medium", 1.0},
    {ID_VIEW_PREVIEW_SMALL, "small", 0.75},
};
const char* const kWaveformKey = "View/Waveform";

// The text lines of the blocks from a change's start to its end, which are the lines that
// changed, as first and count; none when the change's start is no block any more.
std::optional<std::pair<std::size_t, std::size_t>> ChangedLines(const QTextDocument& document,
                                                                const CEditorBytes& bytes,
                                                                int position, int added) {
  const QTextBlock first = document.findBlock(position);
  QTextBlock last = document.findBlock(position + added);
  if (!last.isValid()) last = document.lastBlock();
  if (!first.isValid()) return std::nullopt;
  const int firstLine = bytes.LineOfBlock(first.blockNumber());
  const int lastLine = bytes.LineOfBlock(last.blockNumber());
  return std::pair(static_cast<std::size_t>(firstLine),
                   static_cast<std::size_t>(lastLine - firstLine + 1));
}

}  // namespace

void CMainFrame::CreateSyncPreview(QWidget* client) {
  m_wndSyncPreview = new CSyncPreview(client);
  CVersettaView* view = m_pView;
  QTextDocument* document = view->document();
  // The same bytes as the view's text, one line at a time (a long line is shown in several
  // paragraphs).
  m_wndSyncPreview->SetTextSource(
      [view] { return std::string_view(view->GetWindowText()); },
      [view](std::size_t line) { return view->Bytes().LineBytes(line); },
      [view] { return view->Bytes().Encoding(); });
  // The lines of the blocks from the change's start to its end are the lines that changed.
  connect(document, &QTextDocument::contentsChange, m_wndSyncPreview,
          [this, document](int position, int /*removed*/, int added) {
            const QTextBlock first = document->findBlock(position);
            QTextBlock last = document->findBlock(position + added);
            if (!last.isValid()) last = document->lastBlock();
            if (!first.isValid()) {
              m_wndSyncPreview->MarkTextChanged();
              return;
            }
            const CEditorBytes& bytes = m_pView->Bytes();
            const int firstLine = bytes.LineOfBlock(first.blockNumber());
            const int lastLine = bytes.LineOfBlock(last.blockNumber());
            m_wndSyncPreview->LinesChanged(static_cast<std::size_t>(firstLine),
                                           static_cast<std::size_t>(lastLine - firstLine + 1),
                                           bytes.LineCount());
          });
  connect(&view->Playback(), &CPlaybackController::positionChanged, m_wndSyncPreview,
          [this](std::uint32_t positionMs) { m_wndSyncPreview->ShowAt(positionMs); });
  connect(&view->Playback(), &CPlaybackController::stateChanged, m_wndSyncPreview,
          [this](int state) {
            if (state == CPlaybackController::Stopped) m_wndSyncPreview->Clear();
          });
  connect(m_wndSyncPreview, &CSyncPreview::currentLineChanged, view, &CVersettaView::MarkSungLine);
  const bool shown = QSettings().value(QString::fromLatin1(kSyncPreviewKey), true).toBool();
  m_wndSyncPreview->setVisible(shown);
  Action(ID_VIEW_SYNC_PREVIEW)->setChecked(shown);
  const QString size = QSettings().value(QString::fromLatin1(kSyncPreviewSizeKey)).toString();
  int sizeId = ID_VIEW_PREVIEW_MEDIUM;
  for (const SPreviewSize& entry : kPreviewSizes) {
    if (size == QLatin1String(entry.name)) sizeId = entry.id;
  }
  ShowPreviewSize(sizeId);
}

void CMainFrame::ShowPreviewSize(int id) {
  for (const SPreviewSize& entry : kPreviewSizes) {
    Action(entry.id)->setChecked(entry.id == id);
    if (entry.id == id) m_wndSyncPreview->SetTextScale(entry.scale);
  }
}

void CMainFrame::OnViewPreviewSize(int id) {
  ShowPreviewSize(id);
  for (const SPreviewSize& entry : kPreviewSizes) {
    if (entry.id == id) {
      QSettings().setValue(QString::fromLatin1(kSyncPreviewSizeKey),
                           QString::fromLatin1(entry.name));
    }
  }
}

void CMainFrame::OnViewShortcuts() {
  CShortcutsDlg dialog(CShortcutSettings::Current(*m_pCommands), this);
  if (dialog.exec() != QDialog::Accepted) return;
  ApplyShortcuts(dialog.Keys());
}

void CMainFrame::ApplyShortcuts(const std::map<int, QList<QKeySequence>>& keys) {
  CShortcutSettings::Apply(*m_pCommands, keys);
  CShortcutSettings::Save(CShortcutSettings::Current(*m_pCommands));
}

void CMainFrame::CreateWaveformStrip(QWidget* client) {
  m_wndWaveform = new CWaveformStrip(client);
  CVersettaView* view = m_pView;
  QTextDocument* document = view->document();
  m_wndWaveform->SetTextSource([view] { return std::string_view(view->GetWindowText()); },
                               [view](std::size_t line) { return view->Bytes().LineBytes(line); },
                               [view] { return view->Bytes().Encoding(); });
  connect(document, &QTextDocument::contentsChange, m_wndWaveform,
          [this, document](int position, int /*removed*/, int added) {
            const CEditorBytes& bytes = m_pView->Bytes();
            if (const auto lines = ChangedLines(*document, bytes, position, added)) {
              m_wndWaveform->LinesChanged(lines->first, lines->second, bytes.LineCount());
            } else {
              m_wndWaveform->MarkTextChanged();
            }
          });
  const auto showCaretLine = [this, view] {
    m_wndWaveform->SetCaretLine(static_cast<std::size_t>(
        std::max(0, view->Bytes().LineOfBlock(view->textCursor().blockNumber()))));
  };
  connect(view, &QPlainTextEdit::cursorPositionChanged, m_wndWaveform, showCaretLine);
  showCaretLine();
  CPlaybackController& playback = view->Playback();
  // At each poll, after a skip while paused, and while the slider is dragged.
  connect(&playback, &CPlaybackController::positionChanged, m_wndWaveform,
          [this](std::uint32_t positionMs) { m_wndWaveform->ShowPosition(positionMs); });
  connect(&playback, &CPlaybackController::stateChanged, m_wndWaveform,
          [this, &playback](int state) {
            m_wndWaveform->SetPlaying(state == CPlaybackController::Playing);
            if (playback.GetLength() != 0) m_wndWaveform->SetDurationMs(playback.GetLength());
            if (state == CPlaybackController::Stopped) {
              m_wndWaveform->ShowPosition(playback.NextStartMs());
            }
          });
  connect(m_wndWaveform, &CWaveformStrip::seekRequested, &playback, [&playback](std::int64_t ms) {
    playback.SeekTo(static_cast<std::uint32_t>(std::clamp<std::int64_t>(ms, 0, UINT32_MAX)));
  });
  connect(m_wndWaveform, &CWaveformStrip::markDragged, this,
          [this](std::size_t line, std::size_t offset, std::int64_t ms) {
            TagCommands().RetimeTag(line, offset, ms);
          });
  // Another song's picture is none of this one's.
  connect(view, &CVersettaView::mediaSelected, m_wndWaveform, [this](const QString& path) {
    m_wndWaveform->Clear();
    m_wndWaveform->SetMediaChosen(!path.isEmpty());
    // The new file's length, if known, follows on the clock.
    m_wndWaveform->SetDurationMs(0);
  });
  // The chosen song's outline, decoded in the probe once the file has passed its examination.
  CAudioAnalysis& analysis = view->Analysis();
  connect(&analysis, &CAudioAnalysis::analysisProgress, m_wndWaveform,
          &CWaveformStrip::SetProgress);
  connect(&analysis, &CAudioAnalysis::analysisReady, m_wndWaveform,
          [this](const QString& /*path*/, const CAudioAnalysis::SResult& result) {
            m_wndWaveform->SetPeaks(result.peaks);
            m_wndWaveform->SetOnsets(result.onsets);
          });
  connect(&analysis, &CAudioAnalysis::analysisFailed, m_wndWaveform,
          [this](const QString& /*path*/, const QString& reason) {
            m_wndWaveform->SetFailure(reason);
          });
  // A double-click plays the line as Shift+F4 does.
  connect(view, &CVersettaView::lineDoubleClicked, Action(ID_PLAY_FROM_LINE), &QAction::trigger);
  const bool shown = QSettings().value(QString::fromLatin1(kWaveformKey), true).toBool();
  m_wndWaveform->setVisible(shown);
  Action(ID_VIEW_WAVEFORM)->setChecked(shown);
}

void CMainFrame::OnViewWaveform() {
  const bool shown = m_wndWaveform->isHidden();
  m_wndWaveform->setHidden(!shown);
  Action(ID_VIEW_WAVEFORM)->setChecked(shown);
  QSettings().setValue(QString::fromLatin1(kWaveformKey), shown);
}

void CMainFrame::OnViewSyncPreview() {
  const bool shown = m_wndSyncPreview->isHidden();
  m_wndSyncPreview->setHidden(!shown);
  Action(ID_VIEW_SYNC_PREVIEW)->setChecked(shown);
  QSettings().setValue(QString::fromLatin1(kSyncPreviewKey), shown);
}

void CMainFrame::OnViewLanguage(CInterfaceLanguage::Choice choice) {
  // The mark moves by itself among the radio items.
  CInterfaceLanguage::StoreChoice(choice);
  // The texts are set once, as the window is built; a running window keeps its language.
  m_prompts.ShowInformation(this, tr(kAppTitle), tr("新的界面语言将在下次启动本程序时生效。"));
}

void CMainFrame::OnHelpTips() {
  //: The usage tips in the interface's language: the English ones are Readme_en.txt.
  ShowUsageTips(UsageTipsFile(QCoreApplication::applicationDirPath(), tr("Readme.txt")));
}

void CMainFrame::ShowUsageTips(const QString& path) {
  const QString caption = tr("使用技巧");
  if (!QFileInfo::exists(path)) {
    m_prompts.ShowError(this, caption,
                        tr("找不到使用技巧的说明文件“%1”。").arg(QDir::toNativeSeparators(path)));
    return;
  }
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return;
  // No program is registered for text files.
  if (m_pTipsViewer == nullptr) m_pTipsViewer = new CTextViewerDlg(caption, this);
  QString reason;
  if (!m_pTipsViewer->Load(path, &reason)) {
    m_prompts.ShowError(
        this, caption,
        tr("无法读取使用技巧的说明文件“%1”：\n%2").arg(QDir::toNativeSeparators(path), reason));
    return;
  }
  m_pTipsViewer->show();
  m_pTipsViewer->raise();
  m_pTipsViewer->activateWindow();
}
