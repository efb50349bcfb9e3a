/*
 * Derives both the dialog's filter string and the file name test from one list of extensions, so a
 * new entry in the list reaches both.
 */
#include "audio/audio_file_types.h"

#include <QCoreApplication>
#include <QFileInfo>

const QStringList& AudioFileExtensions() {
  static const QStringList extensions = {
      QStringLiteral("mp3"),  QStringLiteral("wav"), QStringLiteral("wma"),  QStringLiteral("mid"),
      QStringLiteral("midi"), QStringLiteral("avi"), QStringLiteral("asf"),  QStringLiteral("wmv"),
      QStringLiteral("mpg"),  QStringLiteral("dat"), QStringLiteral("mpeg"),
  };
  return extensions;
}

QString AudioFileFilter() {
  QStringList patterns;
  for (const QString& extension : AudioFileExtensions())
    patterns << QStringLiteral("*.") + extension;
  return QCoreApplication::translate("AudioFileTypes", "所有支持格式(%1)").arg(patterns.join(u' '));
}

bool IsAudioFileName(const QString& path) {
  // The suffix is what follows the last dot: "a.b.MP3" gives "MP3" and passes, "song" gives an
  // empty suffix and fails.
  const QString suffix = QFileInfo(path).suffix();
  return !suffix.isEmpty() && AudioFileExtensions().contains(suffix, Qt::CaseInsensitive);
}
