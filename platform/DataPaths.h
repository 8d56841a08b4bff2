#pragma once

#include <QString>

// Where the program's installed data live: share/tavopcb beside the bin folder of the install
// prefix, found from the program's own folder so any prefix works. A program run from its
// build folder has no such folder and finds its data (fonts, standard libraries, templates)
// in the build folder itself.
QString ProgramDataDir();
// The same for a program in programDir.
QString ProgramDataDirFor(const QString& programDir);
// The stroke fonts: Fonts under the installed data, else the build folder.
QString ProgramFontDir();
