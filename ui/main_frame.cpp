#include "ui/main_frame.h"

#include "audio/playback_controller.h"
#include "audio/slider_router.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "core/time_tag.h"
#include "document/versetta_doc.h"
#include "ui/clock_label.h"
#include "ui/command_ids.h"
#include "ui/command_table.h"
#include "ui/header_bar.h"
#include "ui/menu_builder.h"
#include "ui/message_map.h"
#include "ui/slider_tool_bar.h"
#include "ui/status_indicators.h"
#include "ui/ui_fonts.h"
#include "ui/versetta_view.h"

// The icons live in a static library; the linker keeps them only when asked for by name.
static void InitVersettaResources() { Q_INIT_RESOURCE(versetta); }

namespace {

const char* const kCommandIdProperty = "versettaCommandId";
const char* const kAppTitle = "Mirelo歌词编辑器";
const char* const kInitialClock = "0:00.00/00:00.00";
constexpr int kSliderWidth = 120;
constexpr int kClockWidth = 100;

const CMessageMap<CMainFrame>& MessageMap() {
  static const CMessageMap<CMainFrame> map(
      {
          {ID_VIEW_TOOLBAR, &CMainFrame::OnViewToolBar},
          {ID_VIEW_STATUS_BAR, &CMainFrame::OnViewStatusBar},
          {ID_HELP_TIPS, &CMainFrame::OnHelpTips},
      },
      {
          {ID_VIEW_TOOLBAR, &CMainFrame::OnUpdateViewToolBar},
          {ID_VIEW_STATUS_BAR, &CMainFrame::OnUpdateViewStatusBar},
      });
  return map;
}

QString IdleText() { return QStringLiteral("就绪"); }

}  // namespace

CMainFrame::CMainFrame(CVersettaDoc* pDocument, QWidget* parent)
    : QMainWindow(parent), m_pCommands(std::make_unique<CCommandTable>(this)) {
  InitVersettaResources();
  setObjectName(QStringLiteral("CMainFrame"));
  m_pView = new CVersettaView(pDocument);
  if (pDocument != nullptr) pDocument->AddView(m_pView);
  OnCreate();
}

CMainFrame::~CMainFrame() {
  // QWidget's own destructor still hides the window and its children, which moves the focus
  // and changes the clipboard owner; by then this is no CMainFrame any more, so nothing may
  // call back into it.
  disconnect(qApp, nullptr, this, nullptr);
  disconnect(QApplication::clipboard(), nullptr, this, nullptr);
  m_pIdleTimer->stop();
  m_pView = nullptr;
  delete takeCentralWidget();
}

QString CMainFrame::ComposeTitle(const QString& docTitle) {
  const QString title = docTitle.isEmpty() ? CVersettaDoc::DefaultTitle() : docTitle;
  return title + QStringLiteral(" - ") + QString::fromUtf8(kAppTitle);
}

CVersettaDoc* CMainFrame::GetActiveDocument() const {
  return m_pView != nullptr ? m_pView->GetDocument() : nullptr;
}

void CMainFrame::SetAppTarget(CCommandTarget* app) {
  m_pAppTarget = app;
  UpdateCommandUI();
}

void CMainFrame::OnCreate() {
  // The header bar sits under the lyrics, across the whole width; only the toolbars dock.
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_pView, 1);
  m_wndHeaderBar = new CHeaderBar(client);
  layout->addWidget(m_wndHeaderBar);
  setCentralWidget(client);

  m_menus = CMenuBuilder::Build(menuBar(), *m_pCommands);
  ConnectMenus();
  CreateToolBar();
  CreatePlayBar();
  CreateStatusBar();

  for (const auto& [id, action] : m_pCommands->Actions()) {
    // Keys act anywhere in the window, also while a header field has the focus.
    if (!action->shortcuts().isEmpty()) addAction(action);
    connect(action, &QAction::triggered, this, [this, id = id] { OnActionTriggered(id); });
  }

  if (CVersettaDoc* doc = GetActiveDocument()) {
    setWindowTitle(ComposeTitle(doc->GetTitle()));
    connect(doc, &CVersettaDoc::titleChanged, this,
            [this](const QString& title) { setWindowTitle(ComposeTitle(title)); });
    connect(doc, &CVersettaDoc::modifiedChanged, this, &CMainFrame::RequestCommandUIUpdate);
  } else {
    setWindowTitle(ComposeTitle(QString()));
  }

  // Whatever changes what the edit commands can do asks for an update of the commands.
  connect(m_pView, &QPlainTextEdit::selectionChanged, this, &CMainFrame::RequestCommandUIUpdate);
  connect(m_pView, &QPlainTextEdit::undoAvailable, this, &CMainFrame::RequestCommandUIUpdate);
  connect(m_pView, &QPlainTextEdit::textChanged, this, &CMainFrame::RequestCommandUIUpdate);
  for (const int id : {IDC_ARTIST, IDC_TITLE, IDC_EDITOR, IDC_ALBUM}) {
    QLineEdit* field = m_wndHeaderBar->GetDlgItem(id);
    connect(field, &QLineEdit::selectionChanged, this, &CMainFrame::RequestCommandUIUpdate);
    connect(field, &QLineEdit::textChanged, this, &CMainFrame::RequestCommandUIUpdate);
  }
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
          &CMainFrame::RequestCommandUIUpdate);
  connect(qApp, &QApplication::focusChanged, this, &CMainFrame::RequestCommandUIUpdate);

  // State that changes without telling anyone (playback, for one) still shows within a
  // moment, as it would when the program is idle.
  m_pIdleTimer = new QTimer(this);
  m_pIdleTimer->setInterval(100);
  connect(m_pIdleTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandUI);
  m_pIdleTimer->start();

  resize(760, 560);
  UpdateCommandUI();
}

void CMainFrame::CreateToolBar() {
  m_wndToolBar = new QToolBar(QStringLiteral("标准"), this);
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
    WatchForPrompt(m_wndToolBar->widgetForAction(action), id);
  }
  addToolBar(Qt::TopToolBarArea, m_wndToolBar);
}

void CMainFrame::CreatePlayBar() {
  m_wndPlayBar = new CSliderToolBar(QStringLiteral("播放"), this);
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
    } else {
      QAction* action = Action(id);
      m_wndPlayBar->addAction(action);
      WatchForPrompt(m_wndPlayBar->widgetForAction(action), id);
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
  WatchForPrompt(m_wndSlider, ID_PLAY_SLIDER);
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
  m_wndPlayBar->PaintBackgroundUnder(m_wndClock);
  m_wndClock->setToolTip(CCommandTable::ToolTip(ID_PLAY_CLOCK));
  WatchForPrompt(m_wndClock, ID_PLAY_CLOCK);
}

void CMainFrame::CreateStatusBar() {
  m_wndStatusBar = new QStatusBar(this);
  m_wndStatusBar->setObjectName(QStringLiteral("m_wndStatusBar"));
  m_wndMessage = new QLabel(IdleText(), m_wndStatusBar);
  m_wndMessage->setObjectName(QStringLiteral("m_wndMessage"));
  m_wndStatusBar->addWidget(m_wndMessage, 1);
  m_wndPlaybackNote = new QLabel(m_wndStatusBar);
  m_wndPlaybackNote->setObjectName(QStringLiteral("m_wndPlaybackNote"));
  m_wndPlaybackNote->hide();
  m_wndStatusBar->addWidget(m_wndPlaybackNote);
  m_pIndicators = new CStatusIndicators(m_wndStatusBar);
  setStatusBar(m_wndStatusBar);
}

void CMainFrame::ConnectMenus() {
  connect(menuBar(), &QMenuBar::hovered, this, [this] { SetMessageText(QString()); });
  for (QMenu* menu : m_menus) {
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
      UpdateCommandUI();
      SetMessageText(QString());
      // A menu opened from the keyboard highlights its first item without a hover signal.
      QTimer::singleShot(0, menu, [this, menu] {
        if (const QAction* active = menu->activeAction()) {
          SetMessageText(CCommandTable::Prompt(active->data().toInt()));
        }
      });
    });
    connect(menu, &QMenu::hovered, this, [this](QAction* action) {
      SetMessageText(action->isSeparator() ? QString()
                                           : CCommandTable::Prompt(action->data().toInt()));
    });
    connect(menu, &QMenu::aboutToHide, this, &CMainFrame::OnMenuClosed, Qt::QueuedConnection);
  }
}

void CMainFrame::OnMenuClosed() {
  // Moving from one menu to the next closes one and opens another; only when none is open
  // does the pane go back to its idle text.
  if (QApplication::activePopupWidget() == nullptr) SetMessageText(IdleText());
}

void CMainFrame::WatchForPrompt(QWidget* widget, int id) {
  if (widget == nullptr) return;
  widget->setProperty(kCommandIdProperty, id);
  widget->installEventFilter(this);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
    const QVariant id = watched->property(kCommandIdProperty);
    if (id.isValid()) {
      SetMessageText(event->type() == QEvent::Enter ? CCommandTable::Prompt(id.toInt())
                                                    : IdleText());
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

bool CMainFrame::event(QEvent* event) {
  // The prompts are shown by this frame itself (see the menus and the watched widgets):
  // Qt's own status tips would clear the pane where an empty prompt must stay empty.
  if (event->type() == QEvent::StatusTip) return true;
  return QMainWindow::event(event);
}

QMenu* CMainFrame::createPopupMenu() { return nullptr; }

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (m_pView != nullptr) m_pView->StopIfActive();
  CVersettaDoc* doc = GetActiveDocument();
  if (doc != nullptr && !doc->SaveModified()) {
    event->ignore();
    return;
  }
  event->accept();
}

void CMainFrame::SetPlaybackNote(const QString& text) {
  m_wndPlaybackNote->setText(text);
  m_wndPlaybackNote->setVisible(!text.isEmpty());
}

void CMainFrame::ShowPosition(std::uint32_t dwPos, std::uint32_t dwLen, bool bUpdateSlider) {
  if (bUpdateSlider) {
    // Unsigned 32-bit arithmetic as the position has always been shown; without a length
    // there is no fraction to show, so the thumb goes home.
    const std::uint32_t percent = dwLen != 0 ? (dwPos * 100U) / dwLen : 0U;
    m_wndSlider->setValue(static_cast<int>(std::min<std::uint32_t>(percent, 100U)));
  }
  const QString text = QString::fromStdString(FormatClock(dwPos)) + u'/' +
                       QString::fromStdString(FormatClock(dwLen));
  // Up to a hundred calls a second: the label is only touched when the shown time changes.
  if (m_wndClock->text() != text) {
    static_cast<CClockLabel*>(m_wndClock)->ShowTime(text);
    emit clockTextSet(text);
  }
}

void CMainFrame::SetMessageText(const QString& text) {
  if (m_wndMessage != nullptr && m_wndMessage->text() != text) m_wndMessage->setText(text);
}

QString CMainFrame::GetMessageText() const {
  return m_wndMessage != nullptr ? m_wndMessage->text() : QString();
}

bool CMainFrame::RouteCommand(int id) {
  if (!QueryCommand(id).m_bEnabled) return false;
  CVersettaDoc* doc = GetActiveDocument();
  CCommandTarget* const route[] = {m_pView, doc, this, m_pAppTarget};
  for (CCommandTarget* target : route) {
    if (target != nullptr && target->HandlesCommand(id)) return target->OnCommand(id);
  }
  return false;
}

CCmdUI CMainFrame::QueryCommand(int id) {
  CCmdUI cmdUI(id);
  // An update handler that leaves the mark alone keeps it as it is.
  if (const QAction* action = Action(id)) cmdUI.m_bChecked = action->isChecked();
  CVersettaDoc* doc = GetActiveDocument();
  CCommandTarget* const route[] = {m_pView, doc, this, m_pAppTarget};
  for (CCommandTarget* target : route) {
    if (target != nullptr && target->OnUpdateCommand(id, cmdUI)) return cmdUI;
  }
  // Without an update handler a command is enabled exactly when somebody handles it.
  cmdUI.Enable(std::any_of(std::begin(route), std::end(route), [id](CCommandTarget* target) {
    return target != nullptr && target->HandlesCommand(id);
  }));
  return cmdUI;
}

void CMainFrame::UpdateCommandUI() {
  m_bUpdatePending = false;
  for (const auto& [id, action] : m_pCommands->Actions()) {
    const CCmdUI cmdUI = QueryCommand(id);
    action->setEnabled(cmdUI.m_bEnabled);
    if (action->isCheckable()) action->setChecked(cmdUI.m_bChecked);
  }
}

void CMainFrame::RequestCommandUIUpdate() {
  if (m_bUpdatePending) return;
  m_bUpdatePending = true;
  QTimer::singleShot(0, this, &CMainFrame::UpdateCommandUI);
}

QAction* CMainFrame::Action(int id) const { return m_pCommands->Action(id); }

void CMainFrame::OnActionTriggered(int id) {
  RouteCommand(id);
  UpdateCommandUI();
}

void CMainFrame::OnViewToolBar() { m_wndToolBar->setHidden(!m_wndToolBar->isHidden()); }

void CMainFrame::OnUpdateViewToolBar(CCmdUI& cmdUI) { cmdUI.SetCheck(!m_wndToolBar->isHidden()); }

void CMainFrame::OnViewStatusBar() { m_wndStatusBar->setHidden(!m_wndStatusBar->isHidden()); }

void CMainFrame::OnUpdateViewStatusBar(CCmdUI& cmdUI) {
  cmdUI.SetCheck(!m_wndStatusBar->isHidden());
}

void CMainFrame::OnHelpTips() {
  // The result is not looked at: with no Readme.txt the desktop says so itself, if at all.
  const QString path =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Readme.txt"));
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool CMainFrame::HandlesCommand(int id) const { return MessageMap().Handles(id); }

bool CMainFrame::OnCommand(int id) { return MessageMap().Dispatch(*this, id); }

bool CMainFrame::OnUpdateCommand(int id, CCmdUI& cmdUI) {
  return MessageMap().DispatchUpdate(*this, id, cmdUI);
}
