#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Which audio file went with each lyrics file, for the last `nSize` lyrics files used with
// one, newest first. Kept in the settings under "Lyrics Audio Files" as an array of
// "Lyrics" and "Audio" entries, written at every change.
class CLyricsAudioPairs {
 public:
  explicit CLyricsAudioPairs(int nSize = 50,
                             QString strSection = QStringLiteral("Lyrics Audio Files"));

  int GetSize() const { return m_nSize; }

  // Puts the pair in front; an older pair of the same lyrics file goes. Empty paths are
  // ignored.
  void Remember(const QString& lyricsPath, const QString& audioPath);
  // The audio file last used with `lyricsPath`, or an empty string.
  QString AudioFor(const QString& lyricsPath) const;
  // The lyrics files, newest first.
  QStringList LyricsFiles() const;

  void ReadList();
  void WriteList() const;

 private:
  struct Pair {
    QString lyrics;
    QString audio;
  };

  int m_nSize;
  QString m_strSection;
  QVector<Pair> m_pairs;
};
