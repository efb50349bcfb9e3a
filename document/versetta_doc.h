#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <string>

#include "ui/command_target.h"

class CMainFrame;
class CRecentFileList;
class CVersettaView;

// The one lyrics document of the run: header fields, precise mode, the body text and the file
// path, plus the framework part every document has (modified flag, title, path name).
// All texts are GBK byte strings; only the path is a native QString.
class CVersettaDoc : public QObject, public CCommandTarget {
  Q_OBJECT

 public:
  explicit CVersettaDoc(QObject* parent = nullptr);
  ~CVersettaDoc() override;

  // The title a document has before it has a file.
  static QString DefaultTitle();

  bool IsModified() const { return m_bModified; }
  void SetModifiedFlag(bool bModified = true);

  const QString& GetTitle() const { return m_strDocTitle; }
  void SetTitle(const QString& title);
  const QString& GetPathName() const { return m_strPathName; }
  // Makes the path absolute, titles the document with the file's name and, unless told not
  // to, puts the path at the top of the recent-file list.
  void SetPathName(const QString& path, bool bAddToMRU = true);

  // Empties the body, the path and the view; the header fields and precise mode carry over.
  bool OnNewDocument();
  // Reads nothing: only ReadLyricsFile reads lyrics files.
  bool OnOpenDocument(const QString& path);
  // Asks whether to save unsaved changes. False when the user cancelled or the save did not
  // go through, so the caller must not go on.
  bool SaveModified();
  void UpdateAllViews();

  void AddView(CVersettaView* view);
  CVersettaView* GetFirstView() const { return m_pView; }
  // The window the document's view sits in; nullptr before there is a view.
  CMainFrame* GetMainFrame() const;
  void SetRecentFileList(CRecentFileList* list) { m_pRecentFileList = list; }

  // Lyrics files and the header bar.
  // False when the file could not be read; the user has been told and nothing changed.
  bool ReadLyricsFile(QString path);
  void PullHeaderFields();
  void SetHeaderArtist(std::string artist);
  void SetHeaderTitle(std::string title);
  void SetHeaderAlbum(std::string album);

  // Command handlers.
  void OnFileOpen();
  void OnFileSave();
  void OnFileSaveAs();
  void OnTagShiftPlus();
  void OnTagShiftMinus();
  void OnTagDeleteAll();

  bool HandlesCommand(int id) const override;
  bool OnCommand(int id) override;

  // Whether the last Save or Save As wrote the file; cancelled dialogs and errors give false.
  bool DoFileSave();
  bool DoFileSaveAs();

  std::string m_strArtist;
  std::string m_strTitle;
  std::string m_strAlbum;
  std::string m_strEditor;
  bool m_bPrecise = false;
  std::string m_strLyrics;
  QString m_strFilePath;

 signals:
  void titleChanged(const QString& title);
  void modifiedChanged(bool modified);

 private:
  void PushHeaderField(int id, const std::string& value);
  std::string PullHeaderField(int id, const std::string& current) const;
  bool PathMatchesMode() const;
  void RewriteAllTags(void (*rewrite)(std::string&));

  bool m_bModified = false;
  QString m_strDocTitle;
  QString m_strPathName;
  QPointer<CVersettaView> m_pView;
  CRecentFileList* m_pRecentFileList = nullptr;
};
