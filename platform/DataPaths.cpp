/*
 * Finds the data folders from the program's own folder, preferring the installed share folder when
 * it exists as a directory.
 */
#include "platform/DataPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString InstalledDataDir(const QString& programDir)
{
    // A programDir of /opt/app/bin leads to a folder under /opt/app/share; cleanPath removes the
    // ".." by text alone.
    const QString installed =
        QDir::cleanPath(QDir(programDir).absoluteFilePath(QStringLiteral("../share/tavopcb")));
    return QFileInfo(installed).isDir() ? installed : QString();
}

} // namespace

QString ProgramDataDirFor(const QString& programDir)
{
    const QString installed = InstalledDataDir(programDir);
    return installed.isEmpty() ? programDir : installed;
}

QString ProgramDataDir()
{
    return ProgramDataDirFor(QCoreApplication::applicationDirPath());
}

QString ProgramFontDir()
{
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString installed = InstalledDataDir(programDir);
    return installed.isEmpty() ? programDir : installed + QStringLiteral("/Fonts");
}
