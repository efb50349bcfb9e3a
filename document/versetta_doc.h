#pragma once

#include <QObject>
#include <QString>
#include <QTextDocument>

#include <optional>
#include <string>
#include <vector>

#include "core/text_encoding_kind.h"
#include "document/document_host.h"
#include "document/editor_bytes.h"
#include "text/line_end.h"
#include "text/text_encoding.h"

class CLyricsFileWriter;
class CRecentFileList;
struct CRecoveryRecord;
class IUserPrompts;

// The one lyrics document of the run: header fields, precise mode, the body text and the file
// path, plus what every document has (modified flag, title, path name).
// The body and the header fields are byte strings of the file's encoding: GBK (GB18030), or
// UTF-8 for UTF-8 and UTF-16 files, so that a byte of the file that forms no character stays
// the byte it was; the body has CR LF line ends. The body lives in the one QTextDocument that
// the editor shows, so whatever is typed there is the document's text at once. The paths are
// native QStrings. It reaches the window through an IDocumentHost, asks and tells the user through
// `prompts` and writes through `writer`.
class CVersettaDoc : public QObject {
  Q_OBJECT

 public:
  CVersettaDoc(IUserPrompts& prompts, CLyricsFileWriter& writer, QObject* parent = nullptr);
  ~CVersettaDoc() override;

  // The title a document has before it has a file.
  static QString DefaultTitle();

  // The window that shows the document; nullptr while there is none.
  void SetHost(IDocumentHost* host) { m_pHost = host; }
  void SetRecentFileList(CRecentFileList* list) { m_pRecentFileList = list; }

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
  // Asks whether to save unsaved changes. False when the user cancelled or the save did not
  // go through, so the caller must not go on.
  bool SaveModified();

  // The header fields as the header bar shows them, in the bytes of the body's encoding.
  const std::string& GetHeaderArtist() const { return m_strArtist; }
  const std::string& GetHeaderTitle() const { return m_strTitle; }
  const std::string& GetHeaderAlbum() const { return m_strAlbum; }
  const std::string& GetHeaderEditor() const { return m_strEditor; }
  // The body, as bytes of the document's encoding with CR LF line ends.
  const std::string& GetLyrics() const { return m_bytes.WindowText(); }
  // Replaces the whole body. This is no edit: the modified flag stays, and nothing is left to
  // undo.
  void SetLyrics(const std::string& lyrics);
  // The body as the editor shows and edits it, and its byte view.
  QTextDocument& Text() { return m_text; }
  CEditorBytes& Bytes() { return m_bytes; }
  // True while the document itself replaces the body, which is no user edit.
  bool IsReplacingText() const { return m_bReplacingText; }
  // The lyrics file that Save writes; empty until there is one.
  const QString& GetFilePath() const { return m_strFilePath; }
  void SetFilePath(const QString& path) { m_strFilePath = path; }
  // The encoding and line-end style the next Save writes: the file's own, CR LF and GBK for a
  // new document.
  ETextEncoding GetEncoding() const { return m_encoding; }
  void SetEncoding(ETextEncoding encoding);
  // How the body's bytes form characters.
  TextEncodingKind GetEncodingKind() const;
  ELineEnd GetLineEnd() const { return m_lineEnd; }
  bool IsPrecise() const { return m_bPrecise; }
  // Precise mode changes through here, so that its check mark follows.
  void SetPrecise(bool bPrecise);
  // Precise, timed with word tags "<mm:ss.xx>" behind each line tag (Enhanced LRC), as an .lrc
  // file that holds word tags is opened.
  bool IsWordTagged() const { return m_bPrecise && m_bWordTags; }

  // The body as text.
  QString GetLyricsText() const { return TextOf(GetLyrics()); }
  // After OnNewDocument: takes `text` (an LRC text, header lines and all, or plain lyrics) as
  // the new document's, as unsaved changes. The document is GBK when GBK holds every
  // character, else UTF-8. Header lines set their fields; the others carry over.
  void TakeNewText(QString text);

  // Lyrics files and the header bar.
  // False when the file could not be read; the user has been told and nothing changed.
  bool ReadLyricsFile(QString path);
  // Takes a header field's text as the header bar has it now.
  void SetHeaderFieldFromBar(HeaderField field, const QString& text);
  void SetHeaderArtist(const QString& artist);
  void SetHeaderTitle(const QString& title);
  void SetHeaderAlbum(const QString& album);

  // Command handlers.
  void OnFileOpen();
  // Opens entry `index` of the recent-file list as Open does; an entry whose file is gone is
  // taken off the list.
  void OnFileMruFile(int index);
  void OnFileSave();
  void OnFileSaveAs();
  void OnTagShiftPlus();
  void OnTagShiftMinus();
  void OnTagDeleteAll();
  // The timed lines as subtitles, into a file the user names.
  void OnFileExportSrt();
  void OnFileExportAss();

  // What an autosave keeps of the document; the time and the audio file are the caller's to
  // fill in.
  CRecoveryRecord RecoveryRecord() const;
  // Puts an autosaved document in the place of this one, unsaved: Save writes the file it
  // belongs to, in the encoding and mode it had.
  void RestoreRecovery(const CRecoveryRecord& record);

  // Whether the last Save or Save As wrote the file; cancelled dialogs and errors give false.
  bool DoFileSave();
  bool DoFileSaveAs();

 signals:
  void titleChanged(const QString& title);
  void modifiedChanged(bool modified);
  void preciseChanged(bool precise);
  void encodingChanged(ETextEncoding encoding);
  // A lyrics file's text took the place of what the editor held.
  void lyricsLoaded();
  // Save or Save As wrote the file at `path`, made absolute as GetPathName is.
  void saved(const QString& path);
  // The document replaced its whole body (SetLyrics, a file read, a rewrite of every tag).
  void textReplaced();

 private:
  void PushHeaderField(HeaderField field, const std::string& value);
  bool PathMatchesMode() const;
  // The header fields, held in the bytes of `before`, in those of the document's encoding.
  void RecodeHeaderFields(TextEncodingKind before);
  // The body's and the header fields' bytes as text, and back, in the document's encoding.
  QString TextOf(const std::string& bytes) const;
  std::string BytesOf(const QString& text) const;
  void RewriteAllTags(void (*rewrite)(std::string&, TextEncodingKind));
  QWidget* DialogParent() const;
  // The whole file as Save writes it; nullopt when the user declined to save text the file's
  // encoding cannot hold.
  std::optional<std::string> FileBytes();
  // The text of `bytes` (the body's or a header field's encoding) in UTF-8, as the file
  // formats of other programs want it.
  std::string Utf8Of(const std::string& bytes) const;
  enum class ESubtitleFormat { Srt, Ass };
  void ExportSubtitles(ESubtitleFormat format);

  IUserPrompts& m_prompts;
  CLyricsFileWriter& m_writer;
  IDocumentHost* m_pHost = nullptr;
  CRecentFileList* m_pRecentFileList = nullptr;

  std::string m_strArtist;
  std::string m_strTitle;
  std::string m_strAlbum;
  std::string m_strEditor;
  bool m_bPrecise = false;
  bool m_bWordTags = false;
  QTextDocument m_text;
  CEditorBytes m_bytes{m_text};
  bool m_bReplacingText = false;
  QString m_strFilePath;
  ETextEncoding m_encoding = ETextEncoding::Gbk;
  ELineEnd m_lineEnd = ELineEnd::CrLf;
  // The line end of each of the body's lines as the file had them.
  std::vector<ELineEnd> m_bodyLineEnds;

  bool m_bModified = false;
  QString m_strDocTitle;
  QString m_strPathName;
};
