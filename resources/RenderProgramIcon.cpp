// Writes the program's icon as the PNG files of the desktop's icon theme, one per size:
// <folder>/<size>x<size>/apps/tavopcb.png. Run by the build.
#include "resources/ProgramIcon.h"

#include <QDir>
#include <QString>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <icon theme folder>\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (const int size : kProgramIconSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(folder) ||
            !ProgramIconImage(size).save(folder + QStringLiteral("/tavopcb.png"), "PNG")) {
            std::fprintf(stderr, "cannot write the %d pixel icon into %s\n", size,
                         qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
