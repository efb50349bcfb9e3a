#include "app/versetta_app.h"

#include "app/autosave.h"
#include "app/command_bindings.h"
#include "app/command_line_options.h"
#include "app/interface_translators.h"
#include "app/legacy_settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QIcon>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

#include <cstdio>

#include "audio/gst_media_device.h"
#include "document/lyrics_file_writer.h"
#include "document/recovery_store.h"
#include "document/versetta_doc.h"
#include "text/file_name_codec.h"
#include "ui/about_dlg.h"
#include "ui/dialog_prompts.h"
#include "ui/interface_language.h"
#include "ui/main_frame.h"
#include "ui/printer_settings.h"
#include "ui/versetta_view.h"
#include "ui/view_services.h"

namespace {

CVersettaApp* g_pApp = nullptr;

// Gives the window system a moment to map and place `widget`, so that a message box shown
// next stands over the window where it really is.
void WaitUntilExposed(QWidget& widget) {
  const QWindow* window = widget.windowHandle();
  if (window == nullptr) return;
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (window->isExposed() || clock.elapsed() > 2000) loop.quit();
  });
  poll.start(5);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

CVersettaApp::CVersettaApp(CAppServices services)
    : m_pDevice(std::move(services.device)),
      m_pPrompts(services.prompts),
      m_pWriter(services.writer),
      m_pPrinter(std::make_unique<CPrinterSettings>()),
      m_pProbe(std::make_unique<CAudioFileProbe>(services.probeProgram, services.probeTimeoutMs)) {
  g_pApp = this;
  if (m_pDevice == nullptr) m_pDevice = std::make_unique<CGstMediaDevice>();
  if (m_pPrompts == nullptr) {
    m_pOwnPrompts = std::make_unique<CDialogPrompts>();
    m_pPrompts = m_pOwnPrompts.get();
  }
  if (m_pWriter == nullptr) {
    m_pOwnWriter = std::make_unique<CLyricsFileWriter>();
    m_pWriter = m_pOwnWriter.get();
  }
}

CVersettaApp::~CVersettaApp() {
  // A normal end: what was not saved was let go, so its autosaved copy goes too.
  if (m_pAutosave != nullptr) m_pAutosave->Finish();
  m_pAutosave.reset();
  // The window goes before the document it shows.
  m_pMainWnd.reset();
  m_pDocument.reset();
  m_pTranslators.reset();
  if (g_pApp == this) g_pApp = nullptr;
}

int CVersettaApp::Run(int argc, char** argv) {
  // Answered before any window system is touched, so it works without a display.
  if (WantsVersion(ArgumentsFromArgv(argc, argv))) {
    // A core application needs no display, and lets the version be told in the interface's
    // language like everything else.
    QCoreApplication core(argc, argv);
    SetApplicationNames();
    const CInterfaceTranslators translators(CInterfaceLanguage::IsChineseAtStart());
    std::fputs((CAboutDlg::VersionText() + u'\n').toUtf8().constData(), stdout);
    return 0;
  }
  QApplication application(argc, argv);
  // Read again: QApplication has taken its own options (-platform, -style) out of argv.
  const QStringList arguments = ArgumentsFromArgv(argc, argv);
  const CCommandLineOptions options = CCommandLineOptions::Parse(arguments);
  if (!options.m_unknownOptions.isEmpty()) {
    // Told in the language the window would have spoken.
    SetApplicationNames();
    const CInterfaceTranslators translators(CInterfaceLanguage::IsChineseAtStart());
    std::fputs(options.UnknownOptionsText().toUtf8().constData(), stderr);
    return 2;
  }
  CVersettaApp app;
  if (!app.InitInstance(arguments)) return 1;
  return QApplication::exec();
}

QStringList CVersettaApp::ArgumentsFromArgv(int argc, char** argv) {
  QStringList arguments;
  // QCoreApplication::arguments() would replace the bytes of a file name that is not UTF-8.
  for (int i = 1; i < argc; ++i) arguments << DecodeFileName(QByteArray(argv[i]));
  return arguments;
}

CVersettaApp* CVersettaApp::Instance() { return g_pApp; }

bool CVersettaApp::WantsVersion(const QStringList& arguments) {
  return CCommandLineOptions::Parse(arguments).m_bShowVersion;
}

void CVersettaApp::SetApplicationNames() {
  QCoreApplication::setOrganizationName(QStringLiteral("Versetta"));
  QCoreApplication::setApplicationName(QStringLiteral("Versetta"));
}

bool CVersettaApp::InitInstance(const QStringList& arguments) {
  SetApplicationNames();
  // Before anything reads a setting, so that the recent files and the offset come along.
  MoveLegacySettings();
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/versetta.svg")));
  // Lets the desktop match the window with the installed desktop entry (its icon and name).
  QGuiApplication::setDesktopFileName(QStringLiteral(VERSETTA_APP_ID));

  // Before the first text is made: the window, the menus and Qt's own dialogs (the save
  // question, file and font dialogs) all speak the language the settings or the locale choose.
  m_pTranslators = std::make_unique<CInterfaceTranslators>(CInterfaceLanguage::IsChineseAtStart());

  m_recentFileList.ReadList();
  m_lyricsAudioPairs.ReadList();
  m_pDocument = std::make_unique<CVersettaDoc>(*m_pPrompts, *m_pWriter);
  m_pDocument->SetRecentFileList(&m_recentFileList);
  m_pMainWnd = std::make_unique<CMainFrame>(
      m_pDocument.get(), CViewServices{*m_pDevice, *m_pPrompts, *m_pPrinter, *m_pProbe});
  BindCommands(*this, *m_pMainWnd);
  ConnectLyricsAudioPairs();
  if (!ProcessShellCommand(arguments)) return false;
  QString recoveryError;
  m_pRecoveryStore = std::make_unique<CRecoveryStore>(CRecoveryStore::DefaultFolder());
  const bool recoveryOpen = m_pRecoveryStore->Open(&recoveryError);
  m_pAutosave =
      std::make_unique<CAutosave>(*m_pDocument, *m_pMainWnd->GetActiveView(), *m_pRecoveryStore,
                                  *m_pPrompts, CAutosave::IntervalSecondsSetting());
  connect(m_pAutosave.get(), &CAutosave::message, m_pMainWnd.get(), &CMainFrame::SetMessageText);
  m_pMainWnd->show();
  WaitUntilExposed(*m_pMainWnd);
  ApplyCommandLineOptions(arguments);
  if (recoveryOpen) {
    m_pAutosave->OfferRestore(m_pMainWnd.get());
  } else {
    //: Autosave is off: %1
    m_pMainWnd->SetMessageText(tr("自动保存没有开启：%1").arg(recoveryError));
  }
  return true;
}

bool CVersettaApp::ProcessShellCommand(const QStringList& /*arguments*/) {
  // A lyrics path on the command line is read once the window shows, like "-l"; until then
  // the document starts new.
  return NewDocument();
}

void CVersettaApp::ApplyCommandLineOptions(const QStringList& arguments) {
  const CCommandLineOptions options = CCommandLineOptions::Parse(arguments);
  CVersettaView* view = m_pMainWnd->GetActiveView();
  if (!options.m_strMediaPath.isEmpty() && view != nullptr) {
    view->SelectMedia(options.m_strMediaPath);
  }
  m_bCommandLineMedia = !options.m_strMediaPath.isEmpty();
  if (!options.m_strLyricsPath.isEmpty() && m_pDocument->ReadLyricsFile(options.m_strLyricsPath)) {
    RememberAudio();
  }
  m_bCommandLineMedia = false;
}

void CVersettaApp::ConnectLyricsAudioPairs() {
  connect(m_pDocument.get(), &CVersettaDoc::lyricsLoaded, this, &CVersettaApp::OpenRememberedAudio);
  // A song chosen for a lyrics file, or a lyrics file first saved with a song open.
  connect(m_pMainWnd->GetActiveView(), &CVersettaView::mediaSelected, this,
          &CVersettaApp::RememberAudio);
  connect(m_pDocument.get(), &CVersettaDoc::saved, this, &CVersettaApp::RememberAudioFor);
}

void CVersettaApp::RememberAudio() { RememberAudioFor(m_pDocument->GetPathName()); }

void CVersettaApp::RememberAudioFor(const QString& lyricsPath) {
  m_lyricsAudioPairs.Remember(lyricsPath, m_pMainWnd->GetActiveView()->MediaPath());
}

void CVersettaApp::OpenRememberedAudio() {
  if (m_bCommandLineMedia) return;
  const QString audio = m_lyricsAudioPairs.AudioFor(m_pDocument->GetPathName());
  CVersettaView* view = m_pMainWnd->GetActiveView();
  if (audio.isEmpty() || audio == view->MediaPath()) return;
  const QString name = QFileInfo(audio).fileName();
  // Told once the event loop runs again: a recent-file item's menu puts the idle text back
  // when it has closed, which comes after this.
  const auto tell = [frame = QPointer<CMainFrame>(m_pMainWnd.get())](const QString& text) {
    QTimer::singleShot(0, frame, [frame, text] {
      if (frame != nullptr) frame->SetMessageText(text);
    });
  };
  // By the name's own bytes, which Qt cannot reach for a name that is not UTF-8.
  if (::access(EncodeFileName(audio).constData(), F_OK) != 0) {
    tell(tr("上次与这份歌词一起使用的音频文件“%1”已不存在。").arg(name));
    return;
  }
  // Through the same door as Ctrl+U and -m, so that the file is looked at in the same way.
  view->SelectMedia(audio);
  tell(tr("已打开上次与这份歌词一起使用的音频文件“%1”。").arg(name));
}

bool CVersettaApp::NewDocument() {
  m_pDocument->SetTitle(CVersettaDoc::DefaultTitle());
  if (!m_pDocument->OnNewDocument()) return false;
  m_pMainWnd->GetActiveView()->OnInitialUpdate();
  return true;
}

void CVersettaApp::OnFileNew() {
  if (!m_pDocument->SaveModified()) return;
  NewDocument();
}

void CVersettaApp::OnAppAbout() {
  CAboutDlg dlg(m_pMainWnd.get());
  dlg.exec();
}

void CVersettaApp::OnFilePrintSetup() {
  QPageSetupDialog dlg(&m_pPrinter->Printer(), m_pMainWnd.get());
  dlg.exec();
}

void CVersettaApp::OnAppExit() { m_pMainWnd->close(); }
