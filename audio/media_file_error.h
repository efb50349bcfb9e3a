#pragma once

#include <string>

// What went wrong with a media file, in the words the user sees: the file's name, the trouble
// in Chinese and, where the player said more, its own text as detail.
class CMediaFileError {
 public:
  enum class Kind {
    NotFound,
    Unreadable,
    // Not a media file at all.
    NotAudio,
    MissingDecoder,
    NoAudioStream,
    NotReady,
    Other,
  };

  // `path` in native bytes; `detail` UTF-8.
  CMediaFileError(Kind kind, std::string path, std::string detail = {});

  Kind GetKind() const { return m_kind; }
  const std::string& GetDetail() const { return m_strDetail; }
  // UTF-8: one sentence that names the file, then the detail after a blank line.
  std::string Text() const;

 private:
  Kind m_kind;
  std::string m_strPath;
  std::string m_strDetail;
};
