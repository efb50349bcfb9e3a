#pragma once

#include <QString>

class IUserPrompts;
class QWidget;

// The open or save dialog of the lyrics and audio files, through `prompts`. `filter` is in Qt's
// form. Returns the chosen full path, or an empty string when the user cancelled.
QString PromptFileName(IUserPrompts& prompts, QWidget* parent, const QString& filter,
                       bool bOpenFileDialog, const QString& defaultExt, const QString& initialName,
                       const QString& initialFolder);
