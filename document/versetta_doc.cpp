#include "document/versetta_doc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/lyrics_file.h"
#include "core/tag_rewrite.h"
#include "document/lyrics_file_writer.h"
#include "document/prompt_file_name.h"

#include "document/recent_file_list.h"
#include "ui/command_ids.h"
#include "ui/file_name_codec.h"
#include "ui/gbk_codec.h"
#include "ui/header_bar.h"
#include "ui/main_frame.h"
#include "ui/message_map.h"
#include "ui/user_prompts.h"
#include "ui/versetta_view.h"

namespace {

const CMessageMap<CVersettaDoc>& MessageMap() {
  static const CMessageMap<CVersettaDoc> map(
      {
          {ID_FILE_SAVE_AS, &CVersettaDoc::OnFileSaveAs},
          {ID_FILE_SAVE, &CVersettaDoc::OnFileSave},
          {ID_FILE_OPEN, &CVersettaDoc::OnFileOpen},
          {ID_TAG_SHIFT_PLUS, &CVersettaDoc::OnTagShiftPlus},
          {ID_TAG_SHIFT_MINUS, &CVersettaDoc::OnTagShiftMinus},
          {ID_TAG_DELETE_ALL, &CVersettaDoc::OnTagDeleteAll},
      },
      {});
  return map;
}

}  // namespace

CVersettaDoc::CVersettaDoc(QObject* parent) : QObject(parent) {}

CVersettaDoc::~CVersettaDoc() = default;

QString CVersettaDoc::DefaultTitle() { return QStringLiteral("无标题"); }

void CVersettaDoc::SetModifiedFlag(bool bModified) {
  if (m_bModified == bModified) return;
  m_bModified = bModified;
  emit modifiedChanged(m_bModified);
}

void CVersettaDoc::SetTitle(const QString& title) {
  m_strDocTitle = title;
  emit titleChanged(m_strDocTitle);
}

void CVersettaDoc::SetPathName(const QString& path, bool bAddToMRU) {
  const QFileInfo info(path);
  m_strPathName = info.absoluteFilePath();
  SetTitle(info.fileName());
  if (bAddToMRU && m_pRecentFileList != nullptr) m_pRecentFileList->Add(m_strPathName);
}

bool CVersettaDoc::OnNewDocument() {
  m_strPathName.clear();
  SetModifiedFlag(false);
  m_strLyrics.clear();
  // Without a file path the next Save asks for a name.
  m_strFilePath.clear();
  if (m_pView != nullptr) m_pView->SetWindowText(std::string());
  return true;
}

bool CVersettaDoc::OnOpenDocument(const QString& /*path*/) { return true; }

bool CVersettaDoc::SaveModified() {
  if (!IsModified()) return true;
  const QString name = m_strDocTitle.isEmpty() ? DefaultTitle() : m_strDocTitle;
  const auto answer =
      UserPrompts().AskYesNoCancel(GetMainFrame(), QStringLiteral("Versetta"),
                                   QStringLiteral("是否保存对“%1”的修改？").arg(name));
  switch (answer) {
    case IUserPrompts::Answer::Yes:
      OnFileSave();
      // A save that wrote nothing leaves the flag set; then the user's work must stay.
      return !IsModified();
    case IUserPrompts::Answer::No:
      return true;
    case IUserPrompts::Answer::Cancel:
      break;
  }
  return false;
}

void CVersettaDoc::UpdateAllViews() {
  if (m_pView != nullptr) m_pView->OnUpdate();
}

void CVersettaDoc::AddView(CVersettaView* view) { m_pView = view; }

CMainFrame* CVersettaDoc::GetMainFrame() const {
  return m_pView != nullptr ? qobject_cast<CMainFrame*>(m_pView->window()) : nullptr;
}

namespace {

const QString kCaption = QStringLiteral("Versetta");
// Lyrics files are a few kilobytes; anything this large is no lyrics file, and the editor
// would take minutes to lay it out.
constexpr qint64 kLargestLyricsFile = 8 * 1024 * 1024;

const QString kOpenFilter = QStringLiteral("歌词文件(*.lrc *.kok)");
const QString kLrcFilter = QStringLiteral("普通歌词文件(*.lrc)");
const QString kKokFilter = QStringLiteral("精确歌词文件(*.kok)");

// The extension tests look at the path's own bytes.
std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString ShownPath(const QString& path) { return QDir::toNativeSeparators(path); }

// The folder a dialog starts in: the folder of `path` when it names one.
QString FolderOf(const QString& path) {
  if (path.isEmpty() || !path.contains(QLatin1Char('/'))) return QString();
  return QFileInfo(path).path();
}

// Opens the file by the bytes the system keeps for its name, which Qt cannot do for a name that
// is not UTF-8.
bool OpenForReading(QFile& file, const QString& path, QString* reason) {
  const int fd = ::open(EncodeFileName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    *reason = file.errorString();
    ::close(fd);
    return false;
  }
  return true;
}

bool ReadWholeFile(const QString& path, QByteArray* bytes, QString* reason) {
  const QFileInfo info(path);
  if (info.isDir()) {
    *reason = QStringLiteral("这是一个文件夹，不是歌词文件。");
    return false;
  }
  QFile file;
  if (!OpenForReading(file, path, reason)) return false;
  if (file.size() > kLargestLyricsFile) {
    *reason = QStringLiteral("文件太大（%1 MB），不像是歌词文件。")
                  .arg(static_cast<double>(file.size()) / (1024.0 * 1024.0), 0, 'f', 1);
    return false;
  }
  *bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    *reason = file.errorString();
    return false;
  }
  return true;
}

}  // namespace

void CVersettaDoc::ReadLyricsFile(QString path) {
  QByteArray bytes;
  QString reason;
  // A file that cannot be read changes nothing, not even the path: the next Save must not
  // overwrite a file whose contents the user never saw.
  if (!ReadWholeFile(path, &bytes, &reason)) {
    UserPrompts().ShowError(
        GetMainFrame(), kCaption,
        QStringLiteral("无法读取歌词文件“%1”：\n%2").arg(ShownPath(path), reason));
    return;
  }
  const LyricsFileContent content =
      ParseLyricsFile(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));

  m_strFilePath = path;
  m_strLyrics = content.body;
  if (content.artist) m_strArtist = *content.artist;
  if (content.title) m_strTitle = *content.title;
  if (content.album) m_strAlbum = *content.album;
  if (content.editor) m_strEditor = *content.editor;
  PushHeaderField(IDC_ARTIST, m_strArtist);
  PushHeaderField(IDC_TITLE, m_strTitle);
  PushHeaderField(IDC_ALBUM, m_strAlbum);
  PushHeaderField(IDC_EDITOR, m_strEditor);
  m_bPrecise = !HasLrcExtension(PathBytes(m_strFilePath));
  SetTitle(m_strFilePath);
  // A name that Qt cannot reach would come back from the recent list as another file.
  const bool rawName = HoldsRawFileNameBytes(path);
  SetPathName(m_strFilePath, !rawName);
  UpdateAllViews();
  if (rawName) {
    // Saving goes through Qt, which would write a file of another name: Save asks for one.
    m_strFilePath.clear();
    UserPrompts().ShowWarning(
        GetMainFrame(), kCaption,
        QStringLiteral("歌词文件的名字“%1”不是 UTF-8 编码，不能按这个名字保存。\n"
                       "为了不写到别的文件里，保存时会询问新的文件名。")
            .arg(ShownPath(path)));
  }

  if (content.cutAtNul) {
    // The editor cannot hold what follows a NUL byte. Forgetting the path makes the next Save
    // ask for a name, so the file on disk keeps its full contents.
    m_strFilePath.clear();
    UserPrompts().ShowWarning(
        GetMainFrame(), kCaption,
        QStringLiteral("歌词文件“%1”含有空字符（NUL），从第 %2 个字节起的内容没有读入。\n"
                       "为了不覆盖原文件，保存时会询问新的文件名。")
            .arg(ShownPath(path))
            .arg(content.body.size() + 1));
  } else if (HasInvalidGbk(content.body)) {
    UserPrompts().ShowWarning(
        GetMainFrame(), kCaption,
        QStringLiteral("歌词文件“%1”含有不是 GBK 编码的字节，它们显示为方框。\n"
                       "这些字节保存时按原样写回。")
            .arg(ShownPath(path)));
  }
}

void CVersettaDoc::PushHeaderField(int id, const std::string& value) {
  if (CMainFrame* frame = GetMainFrame(); frame != nullptr && frame->m_wndHeaderBar != nullptr) {
    frame->m_wndHeaderBar->SetDlgItemText(id, GbkToQString(value));
  }
}

std::string CVersettaDoc::PullHeaderField(int id, const std::string& current) const {
  const CMainFrame* frame = GetMainFrame();
  if (frame == nullptr || frame->m_wndHeaderBar == nullptr) return current;
  return QStringToGbk(frame->m_wndHeaderBar->GetDlgItemText(id));
}

void CVersettaDoc::PullHeaderFields() {
  m_strArtist = PullHeaderField(IDC_ARTIST, m_strArtist);
  m_strTitle = PullHeaderField(IDC_TITLE, m_strTitle);
  m_strAlbum = PullHeaderField(IDC_ALBUM, m_strAlbum);
  m_strEditor = PullHeaderField(IDC_EDITOR, m_strEditor);
}

void CVersettaDoc::SetHeaderArtist(std::string artist) {
  m_strArtist = std::move(artist);
  PushHeaderField(IDC_ARTIST, m_strArtist);
}

void CVersettaDoc::SetHeaderTitle(std::string title) {
  m_strTitle = std::move(title);
  PushHeaderField(IDC_TITLE, m_strTitle);
}

void CVersettaDoc::SetHeaderAlbum(std::string album) {
  m_strAlbum = std::move(album);
  PushHeaderField(IDC_ALBUM, m_strAlbum);
}

void CVersettaDoc::OnFileOpen() {
  const QString chosen =
      PromptFileName(kOpenFilter, true, QString(), QString(), FolderOf(m_strFilePath));
  // A cancelled dialog leaves the document, its path included, as it was.
  if (chosen.isEmpty()) return;
  // Reading replaces the text, so unsaved work is settled first, as before New.
  if (!SaveModified()) return;
  SetModifiedFlag(false);
  ReadLyricsFile(chosen);
}

bool CVersettaDoc::PathMatchesMode() const {
  const std::string path = PathBytes(m_strFilePath);
  return m_bPrecise ? HasKokExtension(path) : HasLrcExtension(path);
}

bool CVersettaDoc::DoFileSave() {
  if (CVersettaView* view = GetFirstView(); view != nullptr) m_strLyrics = view->GetWindowText();
  // A new document, or one whose extension no longer fits the mode, gets a name first.
  if (m_strFilePath.isEmpty() || !PathMatchesMode()) return DoFileSaveAs();
  PullHeaderFields();
  const std::string bytes =
      FormatHeaderBlock(m_strArtist, m_strTitle, m_strAlbum, m_strEditor) + m_strLyrics;
  QString reason;
  if (!LyricsFileWriter().Write(m_strFilePath, bytes, &reason)) {
    UserPrompts().ShowError(GetMainFrame(), kCaption,
                            QStringLiteral("无法保存歌词文件“%1”：\n%2\n\n原来的文件没有改动。")
                                .arg(ShownPath(m_strFilePath), reason));
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

bool CVersettaDoc::DoFileSaveAs() {
  QString folder;
  QString name;
  if (!m_strFilePath.isEmpty() && m_strFilePath.contains(QLatin1Char('/'))) {
    const QFileInfo info(m_strFilePath);
    folder = info.path();
    name = info.fileName();
    if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0) name.truncate(dot);
  }
  const QString chosen =
      PromptFileName(m_bPrecise ? kKokFilter : kLrcFilter, false,
                     m_bPrecise ? QStringLiteral("kok") : QStringLiteral("lrc"), name, folder);
  // Cancel is no failure: nothing is written and nothing is reported.
  if (chosen.isEmpty()) return false;
  const QString previousPath = m_strFilePath;
  m_strFilePath = chosen;
  if (!DoFileSave()) {
    m_strFilePath = previousPath;
    return false;
  }
  SetTitle(m_strFilePath);
  SetPathName(m_strFilePath, true);
  return true;
}

void CVersettaDoc::OnFileSave() { DoFileSave(); }

void CVersettaDoc::OnFileSaveAs() { DoFileSaveAs(); }

void CVersettaDoc::RewriteAllTags(void (*rewrite)(std::string&)) {
  // What was typed since the last tag command takes part.
  if (CVersettaView* view = GetFirstView(); view != nullptr) m_strLyrics = view->GetWindowText();
  rewrite(m_strLyrics);
  SetModifiedFlag(true);
  UpdateAllViews();
}

void CVersettaDoc::OnTagShiftPlus() {
  RewriteAllTags([](std::string& text) { ShiftTimeTags(text, TAG_SHIFT_STEP); });
}

void CVersettaDoc::OnTagShiftMinus() {
  RewriteAllTags([](std::string& text) { ShiftTimeTags(text, -TAG_SHIFT_STEP); });
}

void CVersettaDoc::OnTagDeleteAll() { RewriteAllTags(StripTimeTags); }

bool CVersettaDoc::HandlesCommand(int id) const { return MessageMap().Handles(id); }

bool CVersettaDoc::OnCommand(int id) { return MessageMap().Dispatch(*this, id); }
