#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class QFileInfo;

// The kinds of entries the library browser lists (low 4 bits of the kind flags). Library
// items are the record type + 5; 0 means the entry is not shown.
enum BrowserKind : std::int32_t {
    kBrowserHidden = 0,
    kBrowserFile = 1,
    kBrowserFolder = 2,
    kBrowserBoard = 3,
    kBrowserLibrary = 4,
    kBrowserPad = 9,
    kBrowserFootprint = 10,
    kBrowserFragment = 11,
};
constexpr std::int32_t kBrowserKindMask = 0xF;
// Flag beside the kind: the folder holds sub-folders or libraries.
constexpr std::int32_t kBrowserHasSubFolders = 0x10000;

constexpr bool IsLibraryItemKind(std::int32_t kind)
{
    return kind >= kBrowserPad && kind <= kBrowserFragment;
}

// The kind of a file-system entry: a folder (a link to one too), a library (".VLB") or a
// board (".PCB") when it is a regular file, else another file. The extension is compared
// upper-cased. Nothing is opened, so links that lead nowhere and pipes are only looked at.
BrowserKind EntryKindOf(const QFileInfo& info);

// True when ancestor is path or one of its parents, compared component by component
// ("/lib" does not contain "/library").
bool PathContains(const QString& ancestor, const QString& path);
// True when ancestor contains path and is not path itself.
bool IsAncestorPath(const QString& ancestor, const QString& path);

// A name the user typed for a file, folder or item: not empty, no separator, no NUL, not "."
// or "..", so a rename never leaves the entry's folder.
bool IsValidNewName(const QString& name);

// A folder's identity on disk (device and inode), so a walk can tell a link back into a
// folder it is already in.
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};
// False when the folder cannot be looked at.
bool FolderIdentityOf(const QString& path, FolderIdentity& identity);
// The identities of path and each of its parents up to the root; folders that cannot be
// looked at are left out.
std::vector<FolderIdentity> FolderChainOf(const QString& path);

// Wildcard match from the start: "*" matches whatever follows (the rest of the pattern is not
// looked at), "?" exactly one character.
bool MatchWildcard(const QString& text, const QString& pattern,
                   Qt::CaseSensitivity cs = Qt::CaseSensitive);

// A filter the user typed, split at its last "." and upper-cased; without a dot the extension
// is "*".
struct FileFilter {
    QString name = QStringLiteral("*");
    QString extension = QStringLiteral("*");
};
FileFilter ParseFileFilter(const QString& text);
// An entry name upper-cased and split at its last dot (the extension without the dot).
FileFilter SplitEntryName(const QString& fileName);
