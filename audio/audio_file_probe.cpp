/*
 * Runs a separate probe program on an audio file and turns its exit and standard output into
 * either a parsed report or a refusal text. Examine works asynchronously: a timer and the
 * process's signals lead to Finish, which reads the output, clears the request through Cancel and
 * then emits examined. WriteLyrics instead blocks on a process of its own and leaves the request
 * members alone. Both start the child under the same resource limits, which, like EndProcess, are
 * also open to other classes.
 */
#include "audio/audio_file_probe.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTimer>

#include <sys/resource.h>
#include <sys/stat.h>

#include <utility>

#include "text/file_name_codec.h"

namespace {

constexpr char kProgramName[] = "versetta-probe";

// Runs in the child between fork and exec, so only calls that are safe there.
void LimitChild() {
  // AddressSanitizer reserves terabytes of address space for its shadow memory: a sanitizer
  // build keeps only the time limit.
#if !defined(__SANITIZE_ADDRESS__)
  const rlimit memory{CAudioFileProbe::kMemoryLimitBytes, CAudioFileProbe::kMemoryLimitBytes};
  // Soft and hard limit are the same, and both survive exec, so the probe program itself starts
  // with them in place.
  setrlimit(RLIMIT_AS, &memory);
#endif
  // A crash on a hostile file is expected; it leaves no core file behind.
  const rlimit core{0, 0};
  setrlimit(RLIMIT_CORE, &core);
}

}  // namespace

CAudioFileProbe::CAudioFileProbe(QString program, int nTimeoutMs, QObject* parent)
    : QObject(parent),
      m_strProgram(program.isEmpty() ? ProgramBesideExecutable() : std::move(program)),
      m_nTimeoutMs(nTimeoutMs) {}

CAudioFileProbe::~CAudioFileProbe() { Cancel(); }

void CAudioFileProbe::LimitChildProcess() { LimitChild(); }

QString CAudioFileProbe::ProgramBesideExecutable() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kProgramName));
}

CAudioFileProbe::SStamp CAudioFileProbe::StampOf(const QString& path) {
  struct stat status {};
  // A file that cannot be read this way gets the default stamp, whose size of -1 no real file has.
  if (::stat(EncodeFileName(path).constData(), &status) != 0) return {};
  // Seconds and nanoseconds become one number: 5 s and 20 ns give 5000000020.
  return SStamp{
      static_cast<long long>(status.st_size),
      static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec};
}

QByteArray CAudioFileProbe::ArgumentOf(const QString& path) {
  // The result is plain ASCII, so the callers' fromLatin1 loses nothing; a space becomes %20.
  return EncodeFileName(path).toPercentEncoding("/");
}

void CAudioFileProbe::Examine(const QString& path) {
  Cancel();
  m_strPath = path;
  // Taken before the probe starts, so a change made while it runs shows as a different stamp
  // later.
  m_stamp = StampOf(path);
  m_bTimedOut = false;
  m_pProcess = new QProcess(this);
  m_pProcess->setProgram(m_strProgram);
  // "--" first: a file named like an option is still a file.
  m_pProcess->setArguments({QStringLiteral("--"), QString::fromLatin1(ArgumentOf(path))});
  m_pProcess->setChildProcessModifier(LimitChild);
  // GStreamer's and the probe's own complaints go where the program's go.
  m_pProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  m_pProcess->setStandardInputFile(QProcess::nullDevice());
  m_pTimer = new QTimer(this);
  m_pTimer->setSingleShot(true);
  connect(m_pTimer, &QTimer::timeout, this, [this] {
    m_bTimedOut = true;
    if (m_pProcess != nullptr) m_pProcess->kill();
  });
  // Qt sends no finished() for a program that never started, so that case must end here. Other
  // errors are left to the handlers below.
  connect(m_pProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) {
      Finish(tr("找不到检查音频文件的程序“%1”，或者它无法启动。")
                 .arg(QDir::toNativeSeparators(m_strProgram)));
    }
  });
  connect(m_pProcess, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
    // Asked first, because the timer's kill also ends the process as a CrashExit and would be
    // reported as a crash.
    if (m_bTimedOut) {
      Finish(tr("检查这个文件超过了 %1 秒还没有结束，它可能会让播放卡住。")
                 .arg(m_nTimeoutMs / 1000.0, 0, 'g', 3));
      return;
    }
    if (status == QProcess::CrashExit || code != 0) {
      Finish(tr("检查这个文件时，解读它的程序崩溃了（文件可能已损坏，或是特意构造的）。"));
      return;
    }
    Finish(QString());
  });
  // Started before the process, since a failed start may call Finish, which stops and clears this
  // timer.
  m_pTimer->start(m_nTimeoutMs);
  m_pProcess->start(QIODevice::ReadOnly);
}

std::optional<CMediaProbeReport> CAudioFileProbe::WriteLyrics(const QString& copyPath,
                                                              const EmbeddedLyrics& lyrics,
                                                              QString* refusal) {
  CMediaProbeReport request;
  request.lyrics = lyrics;
  QProcess process;
  process.setProgram(m_strProgram);
  process.setArguments({QStringLiteral("--write-lyrics"), QStringLiteral("--"),
                        QString::fromLatin1(ArgumentOf(copyPath))});
  process.setChildProcessModifier(LimitChild);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(QIODevice::ReadWrite);
  // Each wait has the full limit to itself, so with 30000 ms the caller can be held for about 60
  // s, plus 2 s after a kill.
  if (!process.waitForStarted(m_nTimeoutMs)) {
    *refusal = tr("找不到检查音频文件的程序“%1”，或者它无法启动。")
                   .arg(QDir::toNativeSeparators(m_strProgram));
    return std::nullopt;
  }
  process.write(request.Serialize());
  // Ends the probe's input once the request is written, so that it can read to the end.
  process.closeWriteChannel();
  if (!process.waitForFinished(m_nTimeoutMs)) {
    process.kill();
    process.waitForFinished(2000);
    *refusal = tr("写入歌词超过了 %1 秒还没有结束。").arg(m_nTimeoutMs / 1000.0, 0, 'g', 3);
    return std::nullopt;
  }
  if (process.exitStatus() == QProcess::CrashExit || process.exitCode() != 0) {
    *refusal = tr("写入歌词时，处理音频文件的程序崩溃了（文件可能已损坏，或是特意构造的）。");
    return std::nullopt;
  }
  std::optional<CMediaProbeReport> report =
      CMediaProbeReport::Parse(process.readAllStandardOutput());
  if (!report) *refusal = tr("检查这个文件的程序没有给出完整的结果。");
  return report;
}

void CAudioFileProbe::Finish(QString refusal) {
  if (m_pProcess == nullptr) return;
  SOutcome outcome;
  outcome.strPath = m_strPath;
  outcome.stamp = m_stamp;
  if (refusal.isEmpty()) {
    // Read before Cancel below lets go of the process.
    outcome.report = CMediaProbeReport::Parse(m_pProcess->readAllStandardOutput());
    if (!outcome.report) refusal = tr("检查这个文件的程序没有给出完整的结果。");
  }
  outcome.strRefusal = std::move(refusal);
  // Cleared before the signal, so a listener finds IsBusy() false and may call Examine at once.
  Cancel();
  emit examined(outcome);
}

void CAudioFileProbe::Cancel() {
  if (m_pTimer != nullptr) {
    m_pTimer->stop();
    m_pTimer->deleteLater();
    m_pTimer = nullptr;
  }
  if (m_pProcess == nullptr) return;
  EndProcess(std::exchange(m_pProcess, nullptr), this);
}

void CAudioFileProbe::EndProcess(QProcess* process, QObject* listener) {
  // Comes before the kill, whose finished() would otherwise still reach the listener during the
  // wait.
  process->disconnect(listener);
  if (process->state() != QProcess::NotRunning) {
    process->kill();
    process->waitForFinished(2000);
  }
  // Not deleted directly, because this can run inside one of the process's own signals.
  process->deleteLater();
}
