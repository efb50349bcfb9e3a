#pragma once

#include <QString>
#include <QStringList>

// What the program was asked to do at start-up. On Linux the shell has already split the
// arguments, so the option values are read from the argument list, never from a quoted line.
// An option whose value is missing (at the end, or with another option in its place) is given
// with an empty value. "--" ends the options: every argument after it is a path, even one that
// starts with a dash.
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
  // Arguments before "--" that start with a dash and are no option, in their order. The
  // program does not start with them: a file so named is meant, or a mistyped option.
  QStringList m_unknownOptions;

  // What the program says about the unknown options and how it is called; empty when there
  // are none.
  QString UnknownOptionsText() const;
};
