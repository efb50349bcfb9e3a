#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

#include "audio/audio_file_probe.h"
#include "audio/media_device.h"
#include "document/lyrics_audio_pairs.h"
#include "document/recent_file_list.h"

class CAutosave;
class CLyricsFileWriter;
class CMainFrame;
class CPrinterSettings;
class CRecoveryStore;
class CVersettaDoc;
class IUserPrompts;
class CInterfaceTranslators;

// The services the program runs on. Each one left empty is the real one: GStreamer, the
// dialogs and message boxes, the file writer and the probe. Tests fill in their own.
struct CAppServices {
  IUserPrompts* prompts = nullptr;
  CLyricsFileWriter* writer = nullptr;
  std::unique_ptr<MediaDevice> device = nullptr;
  // The probe program every audio file passes before the window opens it; empty is the one
  // installed beside the program.
  QString probeProgram = {};
  int probeTimeoutMs = CAudioFileProbe::kDefaultTimeoutMs;
};

// The application: sets up the settings, creates the one document, main window and view,
// binds the commands, carries out the command line and handles New, About, Print Setup and
// Exit.
class CVersettaApp : public QObject {
  Q_OBJECT

 public:
  explicit CVersettaApp(CAppServices services = {});
  ~CVersettaApp() override;

  // The whole program: "--version" answers and ends; otherwise the window runs until closed.
  static int Run(int argc, char** argv);
  // The arguments after the program's name, each the system's bytes decoded as a file name
  // (see DecodeFileName), so that every name given can be opened.
  static QStringList ArgumentsFromArgv(int argc, char** argv);
  // The one application object while it exists, else nullptr.
  static CVersettaApp* Instance();
  static bool WantsVersion(const QStringList& arguments);
  // The names the settings are kept under.
  static void SetApplicationNames();

  // Everything up to the shown window. `arguments` come without the program's own name.
  // False when there is no window to run.
  bool InitInstance(const QStringList& arguments);
  // A first argument that is no option names a document to open; without one the document
  // starts new.
  bool ProcessShellCommand(const QStringList& arguments);
  // The program's own options, applied once the window shows.
  void ApplyCommandLineOptions(const QStringList& arguments);

  // Starts a new document, without the question about unsaved changes.
  bool NewDocument();

  void OnFileNew();
  void OnAppAbout();
  void OnFilePrintSetup();
  void OnAppExit();

  CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
  CVersettaDoc* GetDocument() const { return m_pDocument.get(); }
  CRecentFileList& GetRecentFileList() { return m_recentFileList; }
  CLyricsAudioPairs& GetLyricsAudioPairs() { return m_lyricsAudioPairs; }
  CAutosave* GetAutosave() const { return m_pAutosave.get(); }

 private:
  // Opens the audio file last used with the lyrics file just read, when there is one.
  void OpenRememberedAudio();
  // Remembers the audio file chosen for the lyrics file that is open, once both are known.
  void RememberAudio();
  void RememberAudioFor(const QString& lyricsPath);
  void ConnectLyricsAudioPairs();

  CRecentFileList m_recentFileList;
  CLyricsAudioPairs m_lyricsAudioPairs;
  // While the command line names the audio file, that one wins over a remembered one.
  bool m_bCommandLineMedia = false;
  std::unique_ptr<CInterfaceTranslators> m_pTranslators;
  // The real services, for those the caller did not give.
  std::unique_ptr<IUserPrompts> m_pOwnPrompts;
  std::unique_ptr<CLyricsFileWriter> m_pOwnWriter;
  std::unique_ptr<MediaDevice> m_pDevice;
  IUserPrompts* m_pPrompts = nullptr;
  CLyricsFileWriter* m_pWriter = nullptr;
  std::unique_ptr<CPrinterSettings> m_pPrinter;
  // Goes after the window, which may still wait for it.
  std::unique_ptr<CAudioFileProbe> m_pProbe;
  std::unique_ptr<CVersettaDoc> m_pDocument;
  std::unique_ptr<CMainFrame> m_pMainWnd;
  std::unique_ptr<CRecoveryStore> m_pRecoveryStore;
  // Goes before the window and the document it copies.
  std::unique_ptr<CAutosave> m_pAutosave;
};
