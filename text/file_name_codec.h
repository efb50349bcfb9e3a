#pragma once

#include <QByteArray>
#include <QString>

// File names cross between the system, which keeps them as bytes, and Qt, which reads those
// bytes as UTF-8 and replaces what is not: a name written on a system that used another
// encoding (a GBK name from a Chinese Windows machine) could not be reached again. Here each byte
// that is not part of valid UTF-8 is carried as one of U+DC80..U+DCFF, the stand-ins the GBK
// codec uses for raw bytes, and comes back as that byte. A valid UTF-8 name decodes exactly as
// QFile::decodeName decodes it.
QString DecodeFileName(const QByteArray& bytes);
QByteArray EncodeFileName(const QString& name);

// True when `name` carries such a byte: Qt's own file classes cannot reach a file by it.
bool HoldsRawFileNameBytes(const QString& name);
