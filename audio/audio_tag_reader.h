#pragma once

#include <QString>

#include "audio/embedded_lyrics_tags.h"

// Artist, title and album of an audio file, for the empty header fields of a lyrics file.
//
// They come from the file's rich tags through TagLib: ID3v2 (2.2 to 2.4) and APE in MP3,
// Vorbis comments in Ogg and FLAC, MP4 and ASF tags, and the like. A field that none of them
// holds comes from the ID3v1 tag, read by CMp3Info and taken as GBK, because that is how the
// players that write ID3v1 here fill it; TagLib would take those bytes as Latin-1.
class CAudioTagReader {
 public:
  enum class EFailure {
    None,
    Missing,
    // A folder, a FIFO or a device: never opened, since reading a FIFO would wait for a writer.
    NotRegularFile,
    Unreadable,
  };

  struct STags {
    QString artist;
    QString title;
    QString album;
  };

  struct SResult {
    EFailure failure = EFailure::None;
    // Empty fields where no tag holds one; all empty when the file is not read.
    STags tags;
    // The lyrics in the file's tags, if any.
    CEmbeddedLyricsTags::SRead lyrics;
  };

  // A file of a kind TagLib does not know, or that is no audio at all, is read without a
  // failure: it simply has no tags.
  static SResult Read(const QString& path);
};
