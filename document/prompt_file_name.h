#pragma once

#include <QString>

class IUserPrompts;
class QWidget;

// The open or save dialog of the lyrics and audio files, through `prompts`. `filter` is in Qt's
// form. Returns the chosen full path, or an empty string when the user cancelled. A name
// chosen in the save dialog always ends in "." and `defaultExt`: the extension is added when
// the name lacks it, whatever dots the name holds; if the name so made is taken, the user is
// asked before it is replaced.
QString PromptFileName(IUserPrompts& prompts, QWidget* parent, const QString& filter,
                       bool bOpenFileDialog, const QString& defaultExt, const QString& initialName,
                       const QString& initialFolder);
