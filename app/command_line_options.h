#pragma once

#include <QString>
#include <QStringList>

// What the program was asked to do at start-up. On Linux the shell has already split the
// arguments, so the option values are read from the argument list, never from a quoted line.
// An option whose value is missing (at the end, or with another option in its place) is given
// with an empty value.
class CCommandLineOptions {
 public:
  // `arguments` without the program's own name.
  static CCommandLineOptions Parse(const QStringList& arguments);

  // "-m PATH", or else the first bare path to an audio file: the media file playback will open;
  // empty when absent.
  QString m_strMediaPath;
  // "-l PATH", or else the first other bare argument: the lyrics file read at start-up.
  QString m_strLyricsPath;
  // "--version": print the version and quit.
  bool m_bShowVersion = false;
};
