#pragma once

#include <QStringView>

// The line-end style of a lyrics file. The program writes its header block and the line breaks
// the user types in the file's own style.
enum class ELineEnd { CrLf, Lf, Cr };

// The style most of the text's line ends have; a tie goes to the style met first. A tool that
// put a few lines of its own in front of a file does not decide the style for the rest. Text
// without a line end is CR LF, the style of new files.
ELineEnd DetectLineEnd(QStringView text);

// "\r\n", "\n" or "\r".
QStringView LineEndText(ELineEnd lineEnd);
