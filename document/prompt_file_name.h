#pragma once

#include <QString>

// The open or save dialog of the lyrics and audio files. `filter` is in Qt's form. Returns the
// chosen full path, or an empty string when the user cancelled.
QString PromptFileName(const QString& filter, bool bOpenFileDialog, const QString& defaultExt,
                       const QString& initialName, const QString& initialFolder);
