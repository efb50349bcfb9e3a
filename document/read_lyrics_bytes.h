#pragma once

#include <QByteArray>
#include <QString>

// Reads a whole lyrics file of at most `sizeLimit` bytes. Only a regular file is opened: a
// folder, a pipe, a device or a socket is refused before it is touched, so that reading can
// neither block nor run on without end. False with `reason` set to what the user is told.
bool ReadLyricsBytes(const QString& path, qint64 sizeLimit, QByteArray* bytes, QString* reason);
