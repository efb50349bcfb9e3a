#include "ui/audio_lyrics_commands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <memory>
#include <utility>

#include "audio/audio_lyrics_writer.h"
#include "document/user_prompts.h"
#include "document/versetta_doc.h"
#include "ui/versetta_view.h"

namespace {

const QString kCaption = QStringLiteral("Versetta");

}  // namespace

struct CAudioLyricsCommands::SWriteResult {
  bool bWritten = false;
  QString strError;
};

CAudioLyricsCommands::CAudioLyricsCommands(CVersettaView& view, CVersettaDoc& document,
                                           CAudioFileProbe& probe, IUserPrompts& prompts,
                                           std::function<QString()> shownMessage, QObject* parent)
    : QObject(parent),
      m_view(view),
      m_document(document),
      m_probe(probe),
      m_prompts(prompts),
      m_shownMessage(std::move(shownMessage)) {
  // Connected after the view, which has taken the file as the chosen one by the time this runs.
  connect(&m_probe, &CAudioFileProbe::examined, this, &CAudioLyricsCommands::OnExamined);
  connect(&m_view, &CVersettaView::mediaSelected, this, &CAudioLyricsCommands::OnMediaSelected);
}

const CMediaProbeReport* CAudioLyricsCommands::Report() const {
  if (!m_report || m_strPath.isEmpty() || m_strPath != m_view.MediaPath()) return nullptr;
  return &*m_report;
}

CAudioLyricsCommands::~CAudioLyricsCommands() {
  // The write under way finishes: stopping it part-way could leave its copy behind.
  if (m_pWriting != nullptr) {
    m_pWriting->wait();
    delete m_pWriting;
  }
}

bool CAudioLyricsCommands::CanWrite() const {
  const CMediaProbeReport* report = Report();
  return !IsWriting() && report != nullptr &&
         report->tagFailure == CAudioTagReader::EFailure::None && report->strOpenError.empty();
}

bool CAudioLyricsCommands::CanRead() const {
  const CMediaProbeReport* report = Report();
  return report != nullptr && !report->lyrics.Empty();
}

void CAudioLyricsCommands::OnExamined(const CAudioFileProbe::SOutcome& outcome) {
  const QString written = std::exchange(m_strWritten, QString());
  // A refused file leaves the earlier choice, and what was found in it, standing.
  if (!outcome.report || outcome.strPath != m_view.MediaPath()) return;
  m_strPath = outcome.strPath;
  m_stamp = outcome.stamp;
  m_report = outcome.report;
  const QString name = QFileInfo(m_strPath).fileName();
  if (written == m_strPath) {
    emit messageNoted(tr("歌词已写入音频文件“%1”。").arg(name));
  } else if (m_report->bLyricsTooLong) {
    emit messageNoted(tr("音频文件“%1”中的歌词太长（超过 %2 KB），没有读取。")
                          .arg(name)
                          .arg(CEmbeddedLyricsTags::kMostBytes / 1024));
  } else if (!m_report->lyrics.Empty()) {
    // What else the status bar says of this file (that it is the one remembered with these
    // lyrics) stays, but the plain word that it was examined gives way.
    const QString current = m_shownMessage ? m_shownMessage() : QString();
    const QString examined =
        QCoreApplication::translate("CVersettaView", "音频文件“%1”已检查。").arg(name);
    if (current.contains(QStringLiteral("“%1”").arg(name)) && current != examined) {
      //: It carries lyrics: File › Read lyrics from the audio file loads them.
      emit messageNoted(current + u' ' + tr("它带有歌词：用“文件 › 从音频文件读取歌词”可以读入。"));
    } else {
      //: The audio file "%1" carries lyrics: File › Read lyrics from the audio file loads them.
      emit messageNoted(
          tr("音频文件“%1”带有歌词：用“文件 › 从音频文件读取歌词”可以读入。").arg(name));
    }
  }
  emit stateChanged();
}

void CAudioLyricsCommands::OnMediaSelected(const QString& path) {
  if (path != m_strPath) {
    m_report.reset();
    m_strPath.clear();
  }
  emit stateChanged();
}

void CAudioLyricsCommands::OnFileReadAudioLyrics() {
  const CMediaProbeReport* report = Report();
  if (report == nullptr || report->lyrics.Empty()) return;
  const QString text = QString::fromStdString(EmbeddedLyricsText(report->lyrics));
  const QString name = QFileInfo(m_strPath).fileName();
  if (!m_document.SaveModified()) return;
  // A new document, as 文件 › 新建 starts one; its text is the audio file's lyrics.
  m_document.SetTitle(CVersettaDoc::DefaultTitle());
  m_document.OnNewDocument();
  m_view.OnInitialUpdate();
  m_document.TakeNewText(text);
  // Told once the event loop runs again: the menu that ran the command puts the idle text
  // back when it closes, which comes after this.
  QTimer::singleShot(
      0, this, [this, name] { emit messageNoted(tr("已从音频文件“%1”读入歌词。").arg(name)); });
}

void CAudioLyricsCommands::OnFileWriteAudioLyrics() {
  QWidget* parent = m_view.window();
  if (m_probe.IsBusy() || IsWriting()) {
    m_prompts.ShowWarning(parent, kCaption, tr("音频文件还在检查或写入中，请稍后再写入。"));
    return;
  }
  const CMediaProbeReport* report = Report();
  if (!CanWrite() || report == nullptr) {
    m_prompts.ShowError(parent, kCaption,
                        tr("没有可以写入的音频文件：请先用“打开音频文件”选择一个能播放的文件。"));
    return;
  }
  const QString path = m_strPath;
  const QString shown = QDir::toNativeSeparators(path);
  const QString text = m_document.GetLyricsText();
  if (text.trimmed().isEmpty()) {
    m_prompts.ShowError(parent, kCaption, tr("没有歌词可以写入音频文件。"));
    return;
  }
  if (!report->lyrics.Empty() || report->bLyricsTooLong) {
    const IUserPrompts::Answer answer = m_prompts.AskYesNoCancel(
        parent, kCaption,
        tr("音频文件“%1”中已经带有歌词。\n要用正在编辑的歌词替换它们吗？").arg(shown));
    if (answer != IUserPrompts::Answer::Yes) return;
  }
  const EmbeddedLyrics lyrics = EmbeddedLyricsFromText(text.toStdString());
  // The probe may take up to its time limit on a hostile file; the window goes on meanwhile.
  auto result = std::make_shared<SWriteResult>();
  CAudioFileProbe* probe = &m_probe;
  const CAudioFileProbe::SStamp stamp = m_stamp;
  m_pWriting = QThread::create([probe, path, stamp, lyrics, result] {
    result->bWritten = CAudioLyricsWriter(*probe).Write(path, stamp, lyrics, &result->strError);
  });
  connect(m_pWriting, &QThread::finished, this,
          [this, path, result] { OnWritten(path, result->bWritten, result->strError); });
  const QString name = QFileInfo(path).fileName();
  // After the menu that ran the command has put the idle text back.
  QTimer::singleShot(0, this, [this, name] {
    if (IsWriting()) emit messageNoted(tr("正在把歌词写入音频文件“%1”……").arg(name));
  });
  m_pWriting->start();
  emit stateChanged();
}

void CAudioLyricsCommands::OnWritten(const QString& path, bool written, const QString& error) {
  if (m_pWriting != nullptr) {
    m_pWriting->wait();
    m_pWriting->deleteLater();
    m_pWriting = nullptr;
  }
  emit stateChanged();
  const QString name = QFileInfo(path).fileName();
  if (!written) {
    emit messageNoted(tr("没有把歌词写入音频文件“%1”。").arg(name));
    m_prompts.ShowError(m_view.window(), kCaption,
                        tr("无法把歌词写入音频文件“%1”：\n%2\n\n音频文件保持原样。")
                            .arg(QDir::toNativeSeparators(path), error));
    return;
  }
  if (path != m_view.MediaPath()) {
    emit messageNoted(tr("歌词已写入音频文件“%1”。").arg(name));
    return;
  }
  // The file changed: it is examined again, so that playback and a later write see it as it is.
  m_strWritten = path;
  m_view.SelectMedia(path);
}
