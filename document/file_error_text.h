#pragma once

#include <QString>

// The reason a file could not be read or written, as the user is told it: the common system
// errors in plain words, anything else in the system's own text. `systemError` is the errno
// value of the failed call, 0 when it is not known; `systemText` is what Qt reported
// (QFileDevice::errorString()) and is used when the number says nothing.
QString FileErrorText(int systemError, const QString& systemText);
