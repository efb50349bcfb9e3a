#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

#include "document/recent_file_list.h"
#include "ui/command_target.h"

class CMainFrame;
class CVersettaDoc;
class QPrinter;
class QTranslator;

// The application: sets up the settings, creates the one document, main window and view,
// carries out the command line and handles New, About, Print Setup and Exit.
class CVersettaApp : public QObject, public CCommandTarget {
  Q_OBJECT

 public:
  CVersettaApp();
  ~CVersettaApp() override;

  // The whole program: "--version" answers and ends; otherwise the window runs until closed.
  static int Run(int argc, char** argv);
  // The arguments after the program's name, each the system's bytes decoded as a file name
  // (see DecodeFileName), so that every name given can be opened.
  static QStringList ArgumentsFromArgv(int argc, char** argv);
  // The one application object while it exists, else nullptr.
  static CVersettaApp* Instance();
  static bool WantsVersion(const QStringList& arguments);

  // Everything up to the shown window. `arguments` come without the program's own name.
  // False when there is no window to run.
  bool InitInstance(const QStringList& arguments);
  // A first argument that is no option names a document to open; without one the document
  // starts new.
  bool ProcessShellCommand(const QStringList& arguments);
  // The program's own options, applied once the window shows.
  void ApplyCommandLineOptions(const QStringList& arguments);

  // The framework's New, without the question about unsaved changes.
  bool NewDocument();
  // The framework's own open path: nothing is read, the path becomes the document's name.
  bool OpenDocumentFile(const QString& path);

  void OnFileNew();
  void OnAppAbout();
  void OnFilePrintSetup();
  void OnAppExit();

  bool HandlesCommand(int id) const override;
  bool OnCommand(int id) override;

  CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
  CVersettaDoc* GetDocument() const { return m_pDocument.get(); }
  CRecentFileList& GetRecentFileList() { return m_recentFileList; }
  // The printer settings shared by Print and Print Setup for the whole run.
  QPrinter& GetPrinter();

 private:
  CRecentFileList m_recentFileList;
  std::unique_ptr<QTranslator> m_pTranslator;
  std::unique_ptr<QPrinter> m_pPrinter;
  std::unique_ptr<CVersettaDoc> m_pDocument;
  std::unique_ptr<CMainFrame> m_pMainWnd;
};
