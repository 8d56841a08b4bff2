#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// What the library browser asks of the desktop for file-system entries: pictures, opening
// with the default program and deleting to the trash.

// The desktop's icon for the entry (folders, files by type), cached by the icon provider.
QIcon ShellIcon(const QString& path);
// The desktop's type name of a file, as the tooltip of entries that have no description.
QString ShellTypeName(const QString& path);
// Opens the entry with the desktop's default program; false when the desktop refused.
bool ShellOpenItem(const QString& path);
// Asks once whether the entries go to the trash and moves them there; false when the user
// declined or an entry could not be moved (that one stays, with a message).
bool ShellDeleteItems(const QStringList& paths);
// Renames the entry to the new name within its folder. A name holding a separator, NUL, "."
// or "..", a name that exists, or a failed move shows "Cannot rename %s\nReason: " with the
// shown name and gives false.
bool RenamePath(const QString& path, const QString& shownName, const QString& newName);
// Creates "New Folder" in the folder, or "New Folder (2)", (3) ... when the name exists; the
// name made, or empty after showing "Cannot create folder %s\nReason: ".
QString CreateNewFolder(const QString& folder);
