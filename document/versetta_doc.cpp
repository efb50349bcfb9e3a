#include "document/versetta_doc.h"

#include <QFileInfo>

#include "document/recent_file_list.h"
#include "ui/command_ids.h"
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

void CVersettaDoc::ReadLyricsFile(QString /*path*/) {
  // does nothing yet
}

void CVersettaDoc::PullHeaderFields() {
  // does nothing yet
}

void CVersettaDoc::SetHeaderArtist(std::string /*artist*/) {
  // does nothing yet
}

void CVersettaDoc::SetHeaderTitle(std::string /*title*/) {
  // does nothing yet
}

void CVersettaDoc::SetHeaderAlbum(std::string /*album*/) {
  // does nothing yet
}

void CVersettaDoc::OnFileOpen() {
  // does nothing yet
}

void CVersettaDoc::OnFileSave() {
  // does nothing yet
}

void CVersettaDoc::OnFileSaveAs() {
  // does nothing yet
}

void CVersettaDoc::OnTagShiftPlus() {
  // does nothing yet
}

void CVersettaDoc::OnTagShiftMinus() {
  // does nothing yet
}

void CVersettaDoc::OnTagDeleteAll() {
  // does nothing yet
}

bool CVersettaDoc::HandlesCommand(int id) const { return MessageMap().Handles(id); }

bool CVersettaDoc::OnCommand(int id) { return MessageMap().Dispatch(*this, id); }
