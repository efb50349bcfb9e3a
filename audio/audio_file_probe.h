#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

#include "audio/media_probe_report.h"

class QProcess;
class QTimer;

// Runs the probe program on an audio file before the window's own process touches it, so a
// file that crashes GStreamer or TagLib, or makes them hang or eat memory, takes only the
// probe down. The probe runs as a process of its own under a time limit (it is killed when the
// limit passes) and an address-space limit, and hands back its report on its standard output.
// One file at a time: a new request drops the one still under way.
class CAudioFileProbe : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDefaultTimeoutMs = 30000;
  // Far above what a file that plays needs (a MIDI file with its sound font: some 200 MB),
  // far below what a runaway allocation would take from the machine.
  static constexpr unsigned long long kMemoryLimitBytes = 2ull << 30;

  // Size and time of the last change: a file changed after the probe looked at it must be
  // looked at again before it is opened.
  struct SStamp {
    long long nSize = -1;
    long long nModifiedNs = 0;
    bool operator==(const SStamp&) const = default;
  };

  struct SOutcome {
    QString strPath;
    // The report when the probe came back with one; nothing when it crashed, ran out of time
    // or could not be started.
    std::optional<CMediaProbeReport> report;
    // Why there is no report, in words for the user.
    QString strRefusal;
    // The file as it was when the probe started on it.
    SStamp stamp;
  };

  // `program` is the probe's executable; an empty one is the probe installed beside the
  // running program.
  explicit CAudioFileProbe(QString program = QString(), int nTimeoutMs = kDefaultTimeoutMs,
                           QObject* parent = nullptr);
  ~CAudioFileProbe() override;

  // Starts the probe on `path` and returns at once; examined() follows.
  void Examine(const QString& path);
  // Drops the request under way, if any: no examined() comes for it.
  void Cancel();
  bool IsBusy() const { return m_pProcess != nullptr; }
  // Runs the probe's write mode on `copyPath`, a copy of an audio file it has examined: the
  // lyrics go into the copy, which is then examined as a whole. Waits for the probe, under the
  // same limits. The report says whether the write went through; nothing when the probe
  // crashed, ran out of time or did not start, and `refusal` says which.
  std::optional<CMediaProbeReport> WriteLyrics(const QString& copyPath,
                                               const EmbeddedLyrics& lyrics, QString* refusal);
  const QString& PathUnderWay() const { return m_strPath; }
  const QString& Program() const { return m_strProgram; }

  static SStamp StampOf(const QString& path);
  // The path as the probe's argument: the file name's own bytes, percent-encoded but for the
  // slashes, so that a name that is no UTF-8 reaches the probe as it is.
  static QByteArray ArgumentOf(const QString& path);
  static QString ProgramBesideExecutable();
  // The limits a probe process runs under, set in the child before it starts the program.
  static void LimitChildProcess();
  // Ends a probe that is no longer wanted: nothing it still says reaches `listener`, and it is
  // killed if it is still running.
  static void EndProcess(QProcess* process, QObject* listener);

 signals:
  void examined(const CAudioFileProbe::SOutcome& outcome);

 private:
  void Finish(QString refusal);

  QString m_strProgram;
  int m_nTimeoutMs;
  QProcess* m_pProcess = nullptr;
  QTimer* m_pTimer = nullptr;
  QString m_strPath;
  SStamp m_stamp;
  bool m_bTimedOut = false;
};
