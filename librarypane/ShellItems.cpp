/*
 * Gives the library pane its file operations: icons, type names, opening, moving to the trash,
 * renaming and creating folders. The operations that change the disk report their own failures to
 * the user, so a caller only needs the result to decide what to do next.
 */
#include "librarypane/ShellItems.h"

#include "library/BrowserEntries.h"
#include "librarypane/PaneText.h"
#include "platform/CUiServices.h"

#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Built at the first call rather than during static initialisation, before the application object
// exists.
QFileIconProvider& IconProvider()
{
    static QFileIconProvider provider;
    return provider;
}

} // namespace

QIcon ShellIcon(const QString& path)
{
    return IconProvider().icon(QFileInfo(path));
}

QString ShellTypeName(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("Folder");
    static const QMimeDatabase database;
    // Matching goes by the file name alone, so listing a folder does not read the contents of its
    // files.
    return database.mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
}

bool ShellOpenItem(const QString& path)
{
    return GetUiServices().OpenWithDefaultProgram(path);
}

// False for an empty list, a declined question or at least one failure. A failure does not stop
// the loop, so other items may have been moved even when the result is false.
bool ShellDeleteItems(const QStringList& paths)
{
    if (paths.isEmpty())
        return false;
    const QString question =
        paths.size() == 1
            ? QStringLiteral("Are you sure you want to move \"%1\" to the trash?")
                  .arg(QFileInfo(paths.front()).fileName())
            : QStringLiteral("Are you sure you want to move these %1 items to the trash?")
                  .arg(paths.size());
    if (GetUiServices().MessageBox(question, MsgButtons::YesNo, MsgIcon::Warning) != MsgResult::Yes)
        return false;
    // The trash lives in the user's data folder; Qt makes only its last level, and without the
    // folder it would put the trash in the current folder.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    bool all = true;
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.moveToTrash()) {
            GetUiServices().MessageBox(QStringLiteral("Cannot delete %1\nReason: %2")
                                           .arg(QFileInfo(path).fileName(), file.errorString()),
                                       MsgButtons::Ok, MsgIcon::Warning);
            all = false;
        }
    }
    return all;
}

// The new name is placed in the folder of the old path, so the entry stays where it is. The shown
// name is used only in messages.
bool RenamePath(const QString& path, const QString& shownName, const QString& newName)
{
    const char* const pattern = "Cannot rename %s\nReason: ";
    if (!IsValidNewName(newName)) {
        ShowFileError(pattern, shownName, EINVAL);
        return false;
    }
    const QString target = QFileInfo(path).dir().filePath(newName);
    // The move would replace an existing entry of that name.
    if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) {
        ShowFileError(pattern, shownName, EEXIST);
        return false;
    }
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) !=
        0) {
        ShowFileError(pattern, shownName, errno);
        return false;
    }
    return true;
}

// Returns the bare name of the new folder, not its path, or an empty string after reporting an
// error.
QString CreateNewFolder(const QString& folder)
{
    const QDir dir(folder);
    const QString base = QStringLiteral("New Folder");
    QString name = base;
    for (int n = 2;; ++n) {
        // Creating the folder is itself the test for a free name; only EEXIST leads to another
        // try. If "New Folder" and "New Folder (2)" exist, the third try makes "New Folder (3)".
        if (::mkdir(QFile::encodeName(dir.filePath(name)).constData(), 0777) == 0)
            return name;
        if (errno != EEXIST) {
            ShowFileError("Cannot create folder %s\nReason: ", name, errno);
            return {};
        }
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    }
}
