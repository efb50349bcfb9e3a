#include "app/autosave.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <unistd.h>

#include <utility>

#include "document/recovery_record.h"
#include "document/recovery_store.h"
#include "document/user_prompts.h"
#include "document/versetta_doc.h"
#include "text/file_name_codec.h"
#include "ui/versetta_view.h"

namespace {

const QString kCaption = QStringLiteral("Versetta");
// Far more than the longest text the editor opens, in any encoding, with its line ends.
constexpr qint64 kLargestRecoveryFile = qint64{256} * 1024 * 1024;

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

int CAutosave::IntervalSecondsSetting() {
  bool ok = false;
  const int seconds =
      QSettings()
          .value(QStringLiteral("Autosave/IntervalSeconds"), kDefaultIntervalSeconds)
          .toInt(&ok);
  return ok && seconds >= 0 ? seconds : kDefaultIntervalSeconds;
}

CAutosave::CAutosave(CVersettaDoc& document, CVersettaView& view, CRecoveryStore& store,
                     IUserPrompts& prompts, int intervalSeconds, QObject* parent)
    : QObject(parent),
      m_document(document),
      m_view(view),
      m_store(store),
      m_prompts(prompts),
      m_nIntervalSeconds(intervalSeconds) {
  m_timer.setInterval(std::chrono::seconds(intervalSeconds));
  connect(&m_timer, &QTimer::timeout, this, &CAutosave::SaveNow);
  connect(&m_document, &CVersettaDoc::modifiedChanged, this, &CAutosave::OnModifiedChanged);
  connect(&m_writer, &CRecoveryWriter::writeFailed, this,
          [this](const QString& path, const QString& reason) {
            if (m_bFailureTold) return;
            m_bFailureTold = true;
            //: Cannot autosave to "%1": %2
            emit message(tr("无法自动保存到“%1”：%2").arg(Shown(path), reason));
          });
  connect(&m_writer, &CRecoveryWriter::written, this, [this] { m_bFailureTold = false; });
  if (m_document.IsModified()) OnModifiedChanged(true);
}

CAutosave::~CAutosave() = default;

void CAutosave::OnModifiedChanged(bool modified) {
  if (!modified) {
    // Saved, or started anew: there is nothing left to lose.
    m_timer.stop();
    m_writer.Remove(m_store.OwnFile());
    return;
  }
  if (m_nIntervalSeconds > 0 && m_store.IsOpen()) m_timer.start();
}

void CAutosave::SaveNow() {
  if (!m_document.IsModified() || !m_store.IsOpen()) return;
  // Only the copy of the text is made here; hashing and writing it happen on the writer's
  // thread.
  CRecoveryRecord record = m_document.RecoveryRecord();
  record.savedAt = QDateTime::currentDateTimeUtc();
  record.audioPath = m_view.MediaPath();
  m_writer.Write(m_store.OwnFile(), std::move(record));
}

void CAutosave::Finish() {
  m_timer.stop();
  if (m_store.IsOpen()) m_writer.Remove(m_store.OwnFile());
  m_writer.Flush();
}

void CAutosave::OfferRestore(QWidget* parent) {
  if (!m_store.IsOpen()) return;
  const QStringList files = m_store.ClaimOrphans();
  for (qsizetype i = 0; i < files.size(); ++i) {
    if (!Offer(parent, files[i])) continue;
    // One document at a time: the others are offered at the next start.
    for (qsizetype j = i + 1; j < files.size(); ++j) m_store.Release(files[j]);
    return;
  }
}

bool CAutosave::Offer(QWidget* parent, const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) {
    // Left where it is for the next start, which may be able to read it.
    m_prompts.ShowError(parent, kCaption,
                        //: Cannot read the autosaved file "%1": %2
                        tr("无法读取自动保存的文件“%1”：%2").arg(Shown(file), in.errorString()));
    m_store.Release(file);
    return false;
  }
  if (in.size() > kLargestRecoveryFile) {
    in.close();
    //: The file is far too large to be an autosaved lyrics text.
    Reject(parent, file, tr("文件太大，不是自动保存的歌词。"));
    return false;
  }
  const QByteArray bytes = in.readAll();
  in.close();
  CRecoveryRecord record;
  switch (CRecoveryRecord::Parse(bytes, &record)) {
    case CRecoveryRecord::EReadResult::Ok:
      break;
    case CRecoveryRecord::EReadResult::Corrupt:
      //: The file is damaged or incomplete.
      Reject(parent, file, tr("文件已损坏或不完整。"));
      return false;
    case CRecoveryRecord::EReadResult::NewerVersion:
      //: It was written by a newer version of Versetta, which this version cannot read.
      Reject(parent, file, tr("它由更新版本的 Versetta 写成，这个版本读不了。"));
      return false;
  }

  const QString belongsTo =
      record.pathName.isEmpty() ? CVersettaDoc::DefaultTitle() : Shown(record.pathName);
  const QString when = record.savedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  const IUserPrompts::Answer answer = m_prompts.AskRestore(
      parent, kCaption,
      //: Versetta did not end normally last time. Its autosaved lyrics can be restored.
      //:
      //: File: %1
      //: Saved at: %2
      //:
      //: "Decide later" asks again at the next start.
      tr("Versetta 上次没有正常退出，它自动保存的歌词可以恢复。\n\n"
         "所属文件：%1\n保存时间：%2\n\n"
         "选“以后再说”则下次启动时再问。")
          .arg(belongsTo, when));
  switch (answer) {
    case IUserPrompts::Answer::Yes:
      break;
    case IUserPrompts::Answer::No:
      m_store.Discard(file);
      return false;
    case IUserPrompts::Answer::Cancel:
      // Kept locked while this program runs, so that another one started meanwhile does not
      // offer it too.
      return false;
  }

  m_document.RestoreRecovery(record);
  // A song chosen at this start (-m, or the one last used with -l's file) stays. The name is
  // looked up by its own bytes, which Qt cannot reach for a name that is not UTF-8.
  const bool songChosen = !m_view.MediaPath().isEmpty() || m_view.IsExaminingMedia();
  if (!songChosen && !record.audioPath.isEmpty() &&
      ::access(EncodeFileName(record.audioPath).constData(), F_OK) == 0) {
    m_view.SelectMedia(record.audioPath);
  }
  // The old copy goes only once this program's own holds the text.
  SaveNow();
  m_writer.Flush();
  if (QFileInfo::exists(m_store.OwnFile())) {
    m_store.Discard(file);
  } else {
    m_store.Release(file);
  }
  return true;
}

void CAutosave::Reject(QWidget* parent, const QString& file, const QString& why) {
  QString error;
  const QString aside = m_store.SetAside(file, &error);
  const QString where = aside.isEmpty()
                            //: It stays where it is: %1
                            ? tr("它留在原处：%1").arg(error)
                            //: It has been moved to "%1", not deleted.
                            : tr("它已移到“%1”，没有删除。").arg(Shown(aside));
  m_prompts.ShowError(parent, kCaption,
                      //: The autosaved file "%1" cannot be restored: %2
                      tr("自动保存的文件“%1”无法恢复：%2\n%3").arg(Shown(file), why, where));
  if (aside.isEmpty()) m_store.Release(file);
}
