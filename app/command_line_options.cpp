#include "app/command_line_options.h"

#include "audio/audio_file_types.h"

namespace {

const QLatin1String kMediaOption("-m");
const QLatin1String kLyricsOption("-l");
const QLatin1String kVersionOption("--version");

bool IsOption(const QString& argument) {
  return argument == kMediaOption || argument == kLyricsOption || argument == kVersionOption;
}

// Only the first occurrence of an option counts; an empty value leaves the option unset.
void TakeFirst(const QString& value, bool* seen, QString* path) {
  if (*seen) return;
  *path = value;
  *seen = true;
}

}  // namespace

CCommandLineOptions CCommandLineOptions::Parse(const QStringList& arguments) {
  CCommandLineOptions options;
  QString optionMediaPath;
  QString optionLyricsPath;
  QString bareMediaPath;
  QString bareLyricsPath;
  bool mediaSeen = false;
  bool lyricsSeen = false;

  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    if (argument == kMediaOption || argument == kLyricsOption) {
      // The value belongs to the option even when it looks like a path of its own, so it is
      // consumed here and can never become a bare path. Another option in its place means the
      // value is missing, as at the end of the line; that option still counts.
      const bool hasValue = i + 1 < arguments.size() && !IsOption(arguments.at(i + 1));
      const QString value = hasValue ? arguments.at(++i) : QString();
      if (argument == kMediaOption) {
        TakeFirst(value, &mediaSeen, &optionMediaPath);
      } else {
        TakeFirst(value, &lyricsSeen, &optionLyricsPath);
      }
    } else if (argument == kVersionOption) {
      options.m_bShowVersion = true;
    } else if (argument.startsWith(QLatin1Char('-'))) {
      // Unknown switches are ignored, so a launcher's extra options do no harm.
    } else if (IsAudioFileName(argument)) {
      // A song given by itself is what playback opens, never text for the editor.
      if (bareMediaPath.isEmpty()) bareMediaPath = argument;
    } else if (bareLyricsPath.isEmpty()) {
      bareLyricsPath = argument;
    }
  }
  options.m_strMediaPath = optionMediaPath.isEmpty() ? bareMediaPath : optionMediaPath;
  options.m_strLyricsPath = optionLyricsPath.isEmpty() ? bareLyricsPath : optionLyricsPath;
  return options;
}
