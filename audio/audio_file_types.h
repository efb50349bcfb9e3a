#pragma once

#include <QString>
#include <QStringList>

// The audio formats the program offers to open, by file name extension (lower case, no dot).
// The open-audio dialog offers these, and a bare path with one of them on the command line is
// taken for the media file.
const QStringList& AudioFileExtensions();

// The open-audio dialog's filter: every extension above.
QString AudioFileFilter();

// True when the file name of `path` ends in one of the extensions, in any case.
bool IsAudioFileName(const QString& path);
