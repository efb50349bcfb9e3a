#pragma once

#include <optional>
#include <string>

// What went wrong with a media file, in the words the user sees: the file's name, the trouble
// in Chinese and, where the player said more, its own text as detail.
class CMediaFileError {
 public:
  enum class Kind {
    NotFound,
    // A folder, a FIFO, a device: opening a FIFO waits for a writer forever, and a device
    // may never end.
    NotRegularFile,
    Unreadable,
    // Not a media file at all, or a playlist that would fetch other files.
    NotAudio,
    MissingDecoder,
    NoAudioStream,
    NotReady,
    Other,
  };

  // `path` in native bytes; `detail` UTF-8.
  CMediaFileError(Kind kind, std::string path, std::string detail = {});

  // NotRegularFile for anything that exists and is not a regular file, after following links;
  // nothing otherwise. A path that does not exist is left to the reader, which says so.
  static std::optional<CMediaFileError> CheckRegularFile(const std::string& path);

  Kind GetKind() const { return m_kind; }
  const std::string& GetDetail() const { return m_strDetail; }
  // UTF-8: one sentence that names the file, then the detail after a blank line.
  std::string Text() const;

 private:
  Kind m_kind;
  std::string m_strPath;
  std::string m_strDetail;
};
