#include "audio/audio_analysis.h"

#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <utility>

CAudioAnalysis::CAudioAnalysis(QString program, int nStallMs, QObject* parent)
    : QObject(parent),
      m_strProgram(program.isEmpty() ? CAudioFileProbe::ProgramBesideExecutable()
                                     : std::move(program)),
      m_nStallMs(nStallMs) {}

CAudioAnalysis::~CAudioAnalysis() { StopProcess(); }

QString CAudioAnalysis::KeyOf(const QString& path, const CAudioFileProbe::SStamp& stamp) {
  return path + QLatin1Char('\n') + QString::number(stamp.nSize) + QLatin1Char('\n') +
         QString::number(stamp.nModifiedNs);
}

void CAudioAnalysis::Analyse(const QString& path) {
  StopProcess();
  m_strPath = path;
  m_current = {};
  const CAudioFileProbe::SStamp stamp = CAudioFileProbe::StampOf(path);
  m_strKey = KeyOf(path, stamp);
  if (const auto kept = m_kept.constFind(m_strKey); kept != m_kept.constEnd()) {
    m_current = *kept;
    // Said after the caller has connected whatever it connects when it asks.
    QTimer::singleShot(0, this, [this, key = m_strKey] {
      if (key != m_strKey || m_current.peaks == nullptr) return;
      emit analysisProgress(1.0);
      emit analysisReady(m_strPath, m_current);
    });
    return;
  }
  m_reply = CMediaAnalysisReply();
  m_bStalled = false;
  m_pProcess = new QProcess(this);
  m_pProcess->setProgram(m_strProgram);
  m_pProcess->setArguments({QStringLiteral("--analyse"), QStringLiteral("--"),
                            QString::fromLatin1(CAudioFileProbe::ArgumentOf(path))});
  m_pProcess->setChildProcessModifier(&CAudioFileProbe::LimitChildProcess);
  m_pProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  m_pProcess->setStandardInputFile(QProcess::nullDevice());
  m_pWatchdog = new QTimer(this);
  m_pWatchdog->setSingleShot(true);
  connect(m_pWatchdog, &QTimer::timeout, this, [this] {
    m_bStalled = true;
    if (m_pProcess != nullptr) m_pProcess->kill();
  });
  connect(m_pProcess, &QProcess::readyReadStandardOutput, this, &CAudioAnalysis::OnOutput);
  connect(m_pProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) {
      //: The program that decodes audio files, "%1", is missing or cannot start.
      Fail(tr("找不到解码音频文件的程序“%1”，或者它无法启动。").arg(m_strProgram));
    }
  });
  connect(m_pProcess, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
    OnFinished(code, status == QProcess::CrashExit);
  });
  m_pWatchdog->start(m_nStallMs);
  emit analysisProgress(-1.0);
  m_pProcess->start(QIODevice::ReadOnly);
}

void CAudioAnalysis::OnOutput() {
  if (m_pProcess == nullptr) return;
  const int progressBefore = m_reply.ProgressCount();
  const bool wasBroken = m_reply.IsBroken();
  if (!m_reply.Feed(m_pProcess->readAllStandardOutput())) {
    // Nothing more it says can be trusted. A library that aborts writes its last words on the
    // standard output too, just before the crash: the process has a moment to end, so that the
    // message names the crash.
    if (!wasBroken) m_pWatchdog->start(std::min(m_nStallMs, kGraceAfterGarbageMs));
    return;
  }
  if (m_reply.ProgressCount() == progressBefore) return;
  // Still moving: the watchdog starts over.
  m_pWatchdog->start(m_nStallMs);
  emit analysisProgress(m_reply.Fraction().value_or(-1.0));
}

void CAudioAnalysis::OnFinished(int code, bool crashed) {
  if (m_pProcess == nullptr) return;
  // What is still buffered comes first.
  m_reply.Feed(m_pProcess->readAllStandardOutput());
  const QString crash =
      //: The program decoding this file crashed (the file may be damaged or made to do so).
      tr("解码这个文件时，解读它的程序崩溃了（文件可能已损坏，或是特意构造的）。");
  // A crash of its own is the cause, whatever it wrote before.
  if (crashed && !m_bStalled) {
    Fail(crash);
    return;
  }
  if (m_reply.IsBroken()) {
    //: The program decoding this file gave a reply that cannot be read.
    Fail(tr("解码这个文件的程序给出了无法识别的结果。"));
    return;
  }
  if (m_bStalled) {
    //: Decoding this file made no progress for %1 s and was stopped.
    Fail(tr("解码这个文件时超过 %1 秒没有进展，已经停止。").arg(m_nStallMs / 1000.0, 0, 'g', 3));
    return;
  }
  if (code != 0) {
    Fail(crash);
    return;
  }
  if (!m_reply.IsComplete()) {
    //: The program decoding this file gave no whole reply.
    Fail(tr("解码这个文件的程序没有给出完整的结果。"));
    return;
  }
  if (!m_reply.Error().isEmpty()) {
    //: This file cannot be decoded: %1
    Fail(tr("无法解码这个文件：%1").arg(m_reply.Error()));
    return;
  }
  SResult result;
  result.peaks = std::make_shared<const CWaveformPeaks>(
      CWaveformPeaks::FromFinest(m_reply.TakeFinest(), m_reply.DurationMs()));
  result.onsets = std::make_shared<const COnsetList>(m_reply.OnsetsMs());
  StopProcess();
  m_reply = CMediaAnalysisReply();
  m_current = result;
  m_kept.insert(m_strKey, result);
  m_keptOrder.removeAll(m_strKey);
  m_keptOrder.append(m_strKey);
  while (m_keptOrder.size() > kKeptFiles) m_kept.remove(m_keptOrder.takeFirst());
  emit analysisProgress(1.0);
  emit analysisReady(m_strPath, result);
}

void CAudioAnalysis::Fail(const QString& reason) {
  StopProcess();
  m_reply = CMediaAnalysisReply();
  emit analysisFailed(m_strPath, reason);
}

void CAudioAnalysis::Cancel() {
  StopProcess();
  m_strPath.clear();
  m_strKey.clear();
  m_current = {};
}

void CAudioAnalysis::StopProcess() {
  if (m_pWatchdog != nullptr) {
    m_pWatchdog->stop();
    m_pWatchdog->deleteLater();
    m_pWatchdog = nullptr;
  }
  if (m_pProcess == nullptr) return;
  CAudioFileProbe::EndProcess(std::exchange(m_pProcess, nullptr), this);
}
