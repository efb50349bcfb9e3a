#pragma once

#include <QCoreApplication>
#include <QString>

#include "audio/audio_file_probe.h"
#include "core/embedded_lyrics.h"

// Puts lyrics into an audio file without risking the file. TagLib writes them into a copy beside
// it, in the probe's process, so that a file that crashes TagLib takes only the probe down; the
// probe then examines the copy whole, and only a copy that still plays and reads back the lyrics
// takes the file's place. The copy gets the file's owner, group and mode first. A symbolic link
// is followed, and the file it leads to is written; anything but a regular file with one name
// is refused, since replacing it would cut it off from its other names.
class CAudioLyricsWriter {
  Q_DECLARE_TR_FUNCTIONS(CAudioLyricsWriter)

 public:
  explicit CAudioLyricsWriter(CAudioFileProbe& probe) : m_probe(probe) {}

  // Writes into the file at `path`, which the probe examined as it was at `examined`. False
  // with the reason in the user's words in `error`; the file is then as it was.
  bool Write(const QString& path, const CAudioFileProbe::SStamp& examined,
             const EmbeddedLyrics& lyrics, QString* error);

 private:
  CAudioFileProbe& m_probe;
};
