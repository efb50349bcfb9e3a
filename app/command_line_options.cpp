#include "app/command_line_options.h"

#include <QCoreApplication>

#include "audio/audio_file_types.h"

namespace {

const QLatin1String kMediaOption("-m");
const QLatin1String kLyricsOption("-l");
const QLatin1String kVersionOption("--version");
const QLatin1String kEndOfOptions("--");

bool IsOption(const QString& argument) {
  return argument == kMediaOption || argument == kLyricsOption || argument == kVersionOption ||
         argument == kEndOfOptions;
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
  bool optionsEnded = false;

  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    // After "--" every argument is a path, whatever it starts with.
    if (!optionsEnded) {
      if (argument == kEndOfOptions) {
        optionsEnded = true;
        continue;
      }
      if (argument == kMediaOption || argument == kLyricsOption) {
        // The value belongs to the option even when it looks like a path of its own, so it is
        // consumed here and can never become a bare path. Another option in its place means
        // the value is missing, as at the end of the line; that option still counts.
        const bool hasValue = i + 1 < arguments.size() && !IsOption(arguments.at(i + 1));
        const QString value = hasValue ? arguments.at(++i) : QString();
        if (argument == kMediaOption) {
          TakeFirst(value, &mediaSeen, &optionMediaPath);
        } else {
          TakeFirst(value, &lyricsSeen, &optionLyricsPath);
        }
        continue;
      }
      if (argument == kVersionOption) {
        options.m_bShowVersion = true;
        continue;
      }
      if (argument.startsWith(QLatin1Char('-'))) {
        // Taken for a path, "-dash.lrc" would open a file the user may not have meant; skipped,
        // a file the user did mean would silently not open. So it is told instead.
        options.m_unknownOptions.append(argument);
        continue;
      }
    }
    if (IsAudioFileName(argument)) {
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

QString CCommandLineOptions::UnknownOptionsText() const {
  if (m_unknownOptions.isEmpty()) return QString();
  QString text;
  for (const QString& option : m_unknownOptions) {
    text += QCoreApplication::translate("CCommandLineOptions", "versetta：未知的选项“%1”\n")
                .arg(option);
  }
  text += QCoreApplication::translate(
              "CCommandLineOptions",
              "用法：versetta [-m 音频文件] [-l 歌词文件] [--version] [--] [歌词文件或音频文件]\n"
              "名字以“-”开头的文件请写在“--”之后，例如：versetta -- %1\n")
              .arg(m_unknownOptions.front());
  return text;
}
