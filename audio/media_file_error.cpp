/*
 * Turns a kind of failure, a path and an optional detail into a translated message for the user,
 * and checks up front whether a path names something other than a regular file. Text picks the
 * sentence by kind and puts the quoted, displayable file name into it.
 */
#include "audio/media_file_error.h"

#include <glib.h>
#include <sys/stat.h>

#include <utility>

#include <QCoreApplication>
#include <QString>

namespace {

// Any bytes, shown as UTF-8: a name that is not valid UTF-8 still reads as itself, escaped.
std::string DisplayName(const std::string& path) {
  // GLib allocates the returned name, so it is copied into the string before being freed.
  gchar* name = g_filename_display_name(path.c_str());
  std::string text = name != nullptr ? name : path;
  g_free(name);
  return text;
}

}  // namespace

CMediaFileError::CMediaFileError(Kind kind, std::string path, std::string detail)
    : m_kind(kind), m_strPath(std::move(path)), m_strDetail(std::move(detail)) {}

std::optional<CMediaFileError> CMediaFileError::CheckRegularFile(const std::string& path) {
  struct stat info {};
  // A set result means refusal. stat follows symbolic links, so a link to a regular file passes,
  // while a directory or a pipe does not. A path that stat cannot examine also gives nothing here,
  // leaving that failure to whoever opens the file.
  if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return CMediaFileError(Kind::NotRegularFile, path);
}

namespace {

// The translated sentence with the file's name put in its place.
std::string Fill(const char* sentence, const std::string& name) {
  // The context must equal the one in the QT_TRANSLATE_NOOP marks below, or the lookup finds no
  // translation. The name goes in after translating, so a translation may move %1.
  return QCoreApplication::translate("CMediaFileError", sentence)
      .arg(QString::fromStdString(name))
      .toStdString();
}

}  // namespace

std::string CMediaFileError::Text() const {
  const std::string name = "“" + DisplayName(m_strPath) + "”";
  std::string text;
  switch (m_kind) {
    case Kind::NotFound:
      text = Fill(QT_TRANSLATE_NOOP("CMediaFileError", "找不到文件%1。"), name);
      break;
    case Kind::NotRegularFile:
      text = Fill(QT_TRANSLATE_NOOP("CMediaFileError", "%1不是普通文件，不能作为音频打开。"), name);
      break;
    case Kind::Unreadable:
      text = Fill(QT_TRANSLATE_NOOP("CMediaFileError", "无法读取文件%1。"), name);
      break;
    case Kind::NotAudio:
      text = Fill(QT_TRANSLATE_NOOP("CMediaFileError", "%1不是音频文件。"), name);
      break;
    case Kind::MissingDecoder:
      text = Fill(QT_TRANSLATE_NOOP("CMediaFileError",
                                    "无法播放%1：缺少解码这种格式所需的 GStreamer 插件。"),
                  name);
      break;
    case Kind::NoAudioStream:
      text = Fill(QT_TRANSLATE_NOOP("CMediaFileError", "%1里没有声音，无法播放。"), name);
      break;
    case Kind::NotReady:
      text = Fill(QT_TRANSLATE_NOOP("CMediaFileError", "%1在限定的时间内没有准备好，无法播放。"),
                  name);
      break;
    case Kind::Other:
      text = Fill(QT_TRANSLATE_NOOP("CMediaFileError", "无法播放%1。"), name);
      break;
  }
  if (!m_strDetail.empty()) {
    // The detail follows as a paragraph of its own, exactly as it was given and untranslated.
    text += "\n\n" + m_strDetail;
  }
  return text;
}
