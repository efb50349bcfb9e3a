#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

#include "audio/audio_file_probe.h"
#include "audio/media_analysis_reply.h"
#include "core/onset_list.h"
#include "core/waveform_peaks.h"

class QProcess;
class QTimer;

// The song's outline for the window: has the probe program decode the chosen audio file to
// peaks and onsets in a process of its own, under the probe's address-space limit, and keeps
// what comes back for the rest of the session, per file as it was on disk (path, size and time
// of the last change). There is no time limit for the whole decode, since an hour's song takes
// a while; instead the probe must keep reporting progress, and is killed when it falls silent.
// One file at a time: a new request drops the one under way.
class CAudioAnalysis : public QObject {
  Q_OBJECT

 public:
  // How long the probe may go without reporting progress.
  static constexpr int kDefaultStallMs = 10000;
  // The outlines of this many files are kept; an hour's song takes some 6 MB.
  static constexpr int kKeptFiles = 8;
  // How long a probe whose reply went wrong has to end by itself before it is killed.
  static constexpr int kGraceAfterGarbageMs = 1000;

  struct SResult {
    std::shared_ptr<const CWaveformPeaks> peaks;
    std::shared_ptr<const COnsetList> onsets;
  };

  // `program` is the probe's executable; an empty one is the probe installed beside the
  // running program.
  explicit CAudioAnalysis(QString program = QString(), int nStallMs = kDefaultStallMs,
                          QObject* parent = nullptr);
  ~CAudioAnalysis() override;

  // Starts on `path` and returns at once; analysisProgress() follows, then analysisReady() or
  // analysisFailed(). A file kept from earlier in the session is ready at once.
  void Analyse(const QString& path);
  // Drops the request under way, and the current file: no signal comes for it.
  void Cancel();
  bool IsBusy() const { return m_pProcess != nullptr; }

  // The file the last Analyse was for, and its outline once ready (empty pointers until then).
  const QString& CurrentPath() const { return m_strPath; }
  const SResult& Current() const { return m_current; }

 signals:
  // From 0 to 1; -1 while the probe has not said how long the song is.
  void analysisProgress(double fraction);
  void analysisReady(const QString& path, const CAudioAnalysis::SResult& result);
  // In words for the user.
  void analysisFailed(const QString& path, const QString& reason);

 private:
  void OnOutput();
  void OnFinished(int code, bool crashed);
  void Fail(const QString& reason);
  void StopProcess();
  static QString KeyOf(const QString& path, const CAudioFileProbe::SStamp& stamp);

  QString m_strProgram;
  int m_nStallMs;
  QProcess* m_pProcess = nullptr;
  QTimer* m_pWatchdog = nullptr;
  bool m_bStalled = false;
  CMediaAnalysisReply m_reply;
  QString m_strPath;
  QString m_strKey;
  SResult m_current;
  QHash<QString, SResult> m_kept;
  QList<QString> m_keptOrder;
};
