#include "app/command_line_options.h"

CCommandLineOptions CCommandLineOptions::Parse(const QStringList& arguments) {
  CCommandLineOptions options;
  QString optionLyricsPath;
  QString barePath;
  bool mediaSeen = false;
  bool lyricsSeen = false;

  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    if (argument == QLatin1String("-m") || argument == QLatin1String("-l")) {
      // The value belongs to the option even when it looks like a path of its own, so it is
      // consumed here and can never become the bare lyrics path.
      const bool hasValue = i + 1 < arguments.size();
      const QString value = hasValue ? arguments.at(++i) : QString();
      bool& seen = argument == QLatin1String("-m") ? mediaSeen : lyricsSeen;
      // Only the first occurrence counts; an empty value leaves the option unset.
      if (!seen) {
        (argument == QLatin1String("-m") ? options.m_strMediaPath : optionLyricsPath) = value;
        seen = true;
      }
    } else if (argument == QLatin1String("--version")) {
      options.m_bShowVersion = true;
    } else if (argument.startsWith(QLatin1Char('-'))) {
      // Unknown switches are ignored, so a launcher's extra options do no harm.
    } else if (barePath.isEmpty()) {
      barePath = argument;
    }
  }
  options.m_strLyricsPath = optionLyricsPath.isEmpty() ? barePath : optionLyricsPath;
  return options;
}
