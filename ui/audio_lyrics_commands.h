#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "audio/audio_file_probe.h"

class QThread;
class CVersettaDoc;
class CVersettaView;
class IUserPrompts;

// 文件 › 从音频文件读取歌词 and 写入音频文件: the lyrics in the chosen audio file's tags. The
// probe reads them with the file's other tags when the file is chosen; the status bar then
// says the file carries lyrics, and reading loads them as a new document. Writing puts the
// document's text into the file through CAudioLyricsWriter, only into a file the probe has read
// without harm, and the file is examined again afterwards.
class CAudioLyricsCommands : public QObject {
  Q_OBJECT

 public:
  // `shownMessage` gives what the status bar says now, which a note about the file's lyrics
  // may add to.
  CAudioLyricsCommands(CVersettaView& view, CVersettaDoc& document, CAudioFileProbe& probe,
                       IUserPrompts& prompts, std::function<QString()> shownMessage,
                       QObject* parent = nullptr);
  ~CAudioLyricsCommands() override;

  void OnFileReadAudioLyrics();
  void OnFileWriteAudioLyrics();
  // The chosen audio file carries lyrics that can be read.
  bool CanRead() const;
  // An audio file is chosen that the probe has read without harm, and no write is under way.
  bool CanWrite() const;
  // A write runs in a thread of its own, which waits for the probe; the window goes on.
  bool IsWriting() const { return m_pWriting != nullptr; }

 signals:
  // CanRead or CanWrite may have changed.
  void stateChanged();
  // What the status bar should say about the file's lyrics.
  void messageNoted(const QString& text);

 private:
  void OnExamined(const CAudioFileProbe::SOutcome& outcome);
  void OnMediaSelected(const QString& path);
  struct SWriteResult;
  void OnWritten(const QString& path, bool written, const QString& error);
  // What the probe found in the chosen file, when it is the one chosen.
  const CMediaProbeReport* Report() const;

  CVersettaView& m_view;
  CVersettaDoc& m_document;
  CAudioFileProbe& m_probe;
  IUserPrompts& m_prompts;
  std::function<QString()> m_shownMessage;
  // The file the probe came back on last, as it was then, and what it found.
  QString m_strPath;
  CAudioFileProbe::SStamp m_stamp;
  std::optional<CMediaProbeReport> m_report;
  // The file just written, for the status bar once it is examined again.
  QString m_strWritten;
  QThread* m_pWriting = nullptr;
};
