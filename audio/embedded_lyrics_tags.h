#pragma once

#include <cstddef>
#include <string>

#include "core/embedded_lyrics.h"

namespace TagLib {
class File;
}

// The lyrics in an audio file's tags, through TagLib, both ways: ID3v2 USLT and SYLT frames (MP3
// and the other ID3v2 files), LYRICS or UNSYNCEDLYRICS in Vorbis comments (FLAC, Ogg), MP4's
// ©lyr item and the Lyrics item of an APE tag (Monkey's Audio, WavPack, Musepack, and MP3
// without ID3v2 lyrics). TagLib decodes the frames' Latin-1, UTF-16 and UTF-8 text.
class CEmbeddedLyricsTags {
 public:
  // Far beyond any song's lyrics; a file that claims more is hostile or broken, and its lyrics
  // are not read at all rather than cut short.
  static constexpr std::size_t kMostBytes = 1u << 20;
  static constexpr std::size_t kMostTimedLines = 20000;

  struct SRead {
    EmbeddedLyrics lyrics;
    // The file holds more than the limits above; `lyrics` is then empty.
    bool bTooLong = false;
  };
  static SRead Read(TagLib::File* file);

  enum class EWriteFailure {
    None,
    // TagLib knows no lyrics tag for this kind of file, or does not know the file at all.
    UnknownFormat,
    // The file could not be opened for writing.
    ReadOnly,
    // TagLib could not save the tag.
    SaveFailed,
    // What reads back from the saved file is not what was written.
    ReadBackDiffers,
  };
  // Puts `lyrics` into the file at `nativePath` (the system's bytes) in place of any it holds:
  // the text everywhere, the timed lines where the format has a place for them (ID3v2).
  static EWriteFailure Write(const std::string& nativePath, const EmbeddedLyrics& lyrics);
  // Whether files of this kind keep the timed lines.
  static bool KeepsTimedLines(TagLib::File* file);
};
