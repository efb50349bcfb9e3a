#pragma once

#include <QString>

class IUserPrompts;
class QWidget;

// The open or save dialog of the lyrics and audio files, through `prompts`. `filter` is in Qt's
// form. Returns the chosen full path, or an empty string when the user cancelled. A name
// chosen in the save dialog always ends in "." and `defaultExt`: the extension is added when
// the name lacks it, whatever dots the name holds; if the name so made is taken, the user is
// asked before it is replaced.
//
// With several filters, `selectedFilter` names the one the save dialog starts on and comes back
// as the chosen one; then the extension is that filter's ("(*.kok)"), and a name ending in
// another filter's extension gets the chosen one in its place.
QString PromptFileName(IUserPrompts& prompts, QWidget* parent, const QString& filter,
                       bool bOpenFileDialog, const QString& defaultExt, const QString& initialName,
                       const QString& initialFolder, QString* selectedFilter = nullptr);
