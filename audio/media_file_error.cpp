#include "audio/media_file_error.h"

#include <glib.h>
#include <sys/stat.h>

#include <utility>

namespace {

// Any bytes, shown as UTF-8: a name that is not valid UTF-8 still reads as itself, escaped.
std::string DisplayName(const std::string& path) {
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
  if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return CMediaFileError(Kind::NotRegularFile, path);
}

std::string CMediaFileError::Text() const {
  const std::string name = "“" + DisplayName(m_strPath) + "”";
  std::string text;
  switch (m_kind) {
    case Kind::NotFound:
      text = "找不到文件" + name + "。";
      break;
    case Kind::NotRegularFile:
      text = name + "不是普通文件，不能作为音频打开。";
      break;
    case Kind::Unreadable:
      text = "无法读取文件" + name + "。";
      break;
    case Kind::NotAudio:
      text = name + "不是音频文件。";
      break;
    case Kind::MissingDecoder:
      text = "无法播放" + name + "：缺少解码这种格式所需的 GStreamer 插件。";
      break;
    case Kind::NoAudioStream:
      text = name + "里没有声音，无法播放。";
      break;
    case Kind::NotReady:
      text = name + "在限定的时间内没有准备好，无法播放。";
      break;
    case Kind::Other:
      text = "无法播放" + name + "。";
      break;
  }
  if (!m_strDetail.empty()) {
    text += "\n\n" + m_strDetail;
  }
  return text;
}
