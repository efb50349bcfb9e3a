#pragma once

#include <QString>

// Where the usage tips are read from, for a program that lies in `programDir`: the file
// `fileName` (Readme.txt, or Readme_en.txt in English) beside the program when there is one
// (the build tree, a copied folder), else the one installed among the program's shared data
// (/usr/share/versetta beside /usr/bin). When neither exists, the path beside the program, so
// that the message names where it was looked for first.
QString UsageTipsFile(const QString& programDir,
                      const QString& fileName = QStringLiteral("Readme.txt"));
