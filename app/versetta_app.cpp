#include "app/versetta_app.h"

#include "app/command_line_options.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTranslator>

#include <cstdio>

#include "audio/playback_controller.h"
#include "document/versetta_doc.h"
#include "ui/about_dlg.h"
#include "ui/command_ids.h"
#include "ui/main_frame.h"
#include "ui/message_map.h"
#include "ui/versetta_view.h"

namespace {

CVersettaApp* g_pApp = nullptr;

const CMessageMap<CVersettaApp>& MessageMap() {
  static const CMessageMap<CVersettaApp> map(
      {
          {ID_APP_ABOUT, &CVersettaApp::OnAppAbout},
          {ID_FILE_NEW, &CVersettaApp::OnFileNew},
          {ID_FILE_PRINT_SETUP, &CVersettaApp::OnFilePrintSetup},
          {ID_APP_EXIT, &CVersettaApp::OnAppExit},
      },
      {});
  return map;
}

}  // namespace

CVersettaApp::CVersettaApp() { g_pApp = this; }

CVersettaApp::~CVersettaApp() {
  // The window goes before the document it shows.
  m_pMainWnd.reset();
  m_pDocument.reset();
  if (m_pTranslator != nullptr) QCoreApplication::removeTranslator(m_pTranslator.get());
  if (g_pApp == this) g_pApp = nullptr;
}

int CVersettaApp::Run(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  // Answered before any window system is touched, so it works without a display.
  if (WantsVersion(arguments)) {
    std::fputs((CAboutDlg::VersionText() + u'\n').toUtf8().constData(), stdout);
    return 0;
  }
  QApplication application(argc, argv);
  CVersettaApp app;
  if (!app.InitInstance(QCoreApplication::arguments().mid(1))) return 1;
  return QApplication::exec();
}

CVersettaApp* CVersettaApp::Instance() { return g_pApp; }

bool CVersettaApp::WantsVersion(const QStringList& arguments) {
  return CCommandLineOptions::Parse(arguments).m_bShowVersion;
}

bool CVersettaApp::InitInstance(const QStringList& arguments) {
  QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
  QCoreApplication::setApplicationName(QStringLiteral("Versetta"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/versetta.svg")));

  // Qt's own dialogs (the save question, file and font dialogs) speak the program's language.
  m_pTranslator = std::make_unique<QTranslator>();
  if (m_pTranslator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(m_pTranslator.get());
  } else {
    m_pTranslator.reset();
  }

  m_recentFileList.ReadList();
  m_pDocument = std::make_unique<CVersettaDoc>();
  m_pDocument->SetRecentFileList(&m_recentFileList);
  m_pMainWnd = std::make_unique<CMainFrame>(m_pDocument.get());
  m_pMainWnd->SetAppTarget(this);
  if (!ProcessShellCommand(arguments)) return false;
  m_pMainWnd->show();
  ApplyCommandLineOptions(arguments);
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
    view->m_strMediaPath = options.m_strMediaPath;
    view->Playback().PrepareMedia(options.m_strMediaPath);
  }
  if (!options.m_strLyricsPath.isEmpty()) m_pDocument->ReadLyricsFile(options.m_strLyricsPath);
}

bool CVersettaApp::NewDocument() {
  m_pDocument->SetTitle(CVersettaDoc::DefaultTitle());
  if (!m_pDocument->OnNewDocument()) return false;
  m_pMainWnd->GetActiveView()->OnInitialUpdate();
  return true;
}

bool CVersettaApp::OpenDocumentFile(const QString& path) {
  if (!m_pDocument->SaveModified()) return false;
  m_pDocument->SetModifiedFlag(false);
  if (!m_pDocument->OnOpenDocument(path)) return false;
  m_pDocument->SetPathName(path);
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
  QPageSetupDialog dlg(&GetPrinter(), m_pMainWnd.get());
  dlg.exec();
}

void CVersettaApp::OnAppExit() { m_pMainWnd->close(); }

QPrinter& CVersettaApp::GetPrinter() {
  // Made on first use: looking for printers takes a moment that start-up need not wait for.
  if (m_pPrinter == nullptr) m_pPrinter = std::make_unique<QPrinter>();
  return *m_pPrinter;
}

bool CVersettaApp::HandlesCommand(int id) const { return MessageMap().Handles(id); }

bool CVersettaApp::OnCommand(int id) { return MessageMap().Dispatch(*this, id); }
