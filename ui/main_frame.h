#pragma once

#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "document/document_host.h"
#include "ui/clock_label.h"
#include "ui/interface_language.h"

class CAudioLyricsCommands;
class CCommandTable;
class CHeaderBar;
class CMessageLog;
class CSliderRouter;
class CSliderToolBar;
class CStatusIndicators;
class CSyncPreview;
class CWaveformStrip;
class CTextViewerDlg;
class CVersettaDoc;
class CTagCommands;
class CVersettaView;
struct CViewServices;
class IUserPrompts;
class QAction;
class QLabel;
class QMenu;
class QSlider;
class QStatusBar;
class QToolBar;

// The main window: menu, the two toolbars, the lyrics view, the header bar and the status bar.
// It creates one action per command; whoever owns a command connects the action to its slot.
// The document sees the window only as its host.
class CMainFrame : public QMainWindow, public IDocumentHost {
  Q_OBJECT

 public:
  CMainFrame(CVersettaDoc* pDocument, const CViewServices& services, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // "<title> - Mirelo歌词编辑器"; a document without a title is called untitled.
  static QString ComposeTitle(const QString& docTitle);
  // The window's size at the first start on a screen with `available` room.
  static QSize FirstStartSize(const QSize& available);

  CVersettaView* GetActiveView() const { return m_pView; }
  // 从音频文件读取歌词 and 写入音频文件.
  CAudioLyricsCommands* AudioLyrics() const { return m_pAudioLyrics; }
  CTagCommands& TagCommands() const { return *m_pTagCommands; }
  CVersettaDoc* GetActiveDocument() const;

  // Shows a position and a length (milliseconds) on the clock label and, when asked, on the
  // slider. The label is only set when its text changes.
  void ShowPosition(std::uint32_t dwPos, std::uint32_t dwLen, bool bUpdateSlider);
  // The clock and the slider as they stand before any file is known.
  void ShowIdleClock();
  // The playback speed beside the clock, as "×0.75".
  void ShowRate(double rate);
  // The status bar's message pane.
  void SetMessageText(const QString& text);
  // A lasting note about playback in the status bar, such as "no sound device"; empty hides it.
  void SetPlaybackNote(const QString& text);
  // Names the audio file that playback will open, in the status bar; empty hides it.
  void SetMediaNote(const QString& path);
  QString GetMessageText() const;

  const CCommandTable& Commands() const { return *m_pCommands; }
  QAction* Action(int id) const;
  const std::vector<QMenu*>& Menus() const { return m_menus; }
  CStatusIndicators* Indicators() const { return m_pIndicators; }
  // The pane that names the encoding the next Save writes.
  QLabel* EncodingPane() const { return m_wndEncoding; }

  void OnViewToolBar();
  void OnViewStatusBar();
  void OnHelpTips();
  // 查看 › 同步预览; the choice is kept in the settings.
  void OnViewSyncPreview();
  // 查看 › 同步预览 › 大/中/小 (one of ID_VIEW_PREVIEW_LARGE..SMALL); kept in the settings.
  void OnViewPreviewSize(int id);
  // 查看 › 快捷键...: the keys of every command; OK puts them on the commands and in the settings.
  void OnViewShortcuts();
  // Gives the commands in `keys` those keys, and keeps them for the next start.
  void ApplyShortcuts(const std::map<int, QList<QKeySequence>>& keys);
  // 查看 › 波形; the choice is kept in the settings.
  void OnViewWaveform();
  // 查看 › 语言: the choice is kept in the settings for the next start, and the user is told so.
  void OnViewLanguage(CInterfaceLanguage::Choice choice);
  // Opens the text file `path` with the desktop's program for text files, or in a window of
  // its own where there is none.
  void ShowUsageTips(const QString& path);

  void SetHeaderFieldText(HeaderField field, const QString& text) override;
  QWidget* DialogParent() const override;

  // No menu to hide the bars: the View menu is the one place for that.
  QMenu* createPopupMenu() override;

  QStatusBar* m_wndStatusBar = nullptr;
  QToolBar* m_wndToolBar = nullptr;
  CSliderToolBar* m_wndPlayBar = nullptr;
  QSlider* m_wndSlider = nullptr;
  CClockLabel* m_wndClock = nullptr;
  QLabel* m_wndRate = nullptr;
  QFont m_fontClock;
  CHeaderBar* m_wndHeaderBar = nullptr;
  CSyncPreview* m_wndSyncPreview = nullptr;
  CWaveformStrip* m_wndWaveform = nullptr;
  QLabel* m_wndReactionOffset = nullptr;

 signals:
  // The clock label was given a new text.
  void clockTextSet(const QString& text);

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void OnCreate();
  void CreateToolBar();
  void CreatePlayBar();
  void CreatePlayBarControls();
  void CreateStatusBar();
  void ConnectMenus();
  void CreateSyncPreview(QWidget* client);
  void ShowPreviewSize(int id);
  void CreateWaveformStrip(QWidget* client);
  void OnMenuClosed();
  // Size, place, toolbars and status bar as the last run left them; the first start fits
  // the screen.
  void RestoreWindowLayout();
  void SaveWindowLayout() const;

  CVersettaDoc* m_pDocument = nullptr;
  IUserPrompts& m_prompts;
  CVersettaView* m_pView = nullptr;
  CAudioLyricsCommands* m_pAudioLyrics = nullptr;
  CTagCommands* m_pTagCommands = nullptr;
  std::unique_ptr<CCommandTable> m_pCommands;
  std::vector<QMenu*> m_menus;
  QLabel* m_wndMessage = nullptr;
  // The last prompt a menu item or button put in the message pane.
  QString m_strMenuTip;
  // What the message pane says while a medium is being opened.
  QString m_strOpeningNote;
  QLabel* m_wndPlaybackNote = nullptr;
  QLabel* m_wndMediaNote = nullptr;
  QLabel* m_wndEncoding = nullptr;
  CSliderRouter* m_pSliderRouter = nullptr;
  CStatusIndicators* m_pIndicators = nullptr;
  std::unique_ptr<CMessageLog> m_pMessageLog;
  QPointer<CTextViewerDlg> m_pTipsViewer;
  // True while the document fills the header bar, which it need not be told of.
  bool m_bFillingHeader = false;
};
