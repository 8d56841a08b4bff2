/*
 * Helpers for a browser of folders and library files: they classify entries, compare paths, check
 * typed names and match wildcards. Path comparison works on the text of the path alone, while
 * folder identities come from the disk and so see through links. ParseFileFilter and
 * SplitEntryName both give upper-cased halves, so a filter and an entry can be matched half by
 * half.
 */
#include "library/BrowserEntries.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

BrowserKind EntryKindOf(const QFileInfo& info)
{
    // Asked before the extension, so a folder named "old.vlb" stays a folder.
    if (info.isDir())
        return kBrowserFolder;
    if (!info.isFile())
        return kBrowserFile;
    const QString extension = info.suffix().toUpper();
    if (extension == QLatin1String("VLB"))
        return kBrowserLibrary;
    if (extension == QLatin1String("PCB"))
        return kBrowserBoard;
    return kBrowserFile;
}

namespace {

// Cleaning first makes equal paths split alike: "/a//b/../c" gives an empty component, "a" and
// "c".
QStringList Components(const QString& path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path)).split(QLatin1Char('/'));
}

} // namespace

bool PathContains(const QString& ancestor, const QString& path)
{
    if (ancestor.isEmpty() || path.isEmpty())
        return false;
    QStringList a = Components(ancestor);
    const QStringList p = Components(path);
    // The root's own split gives one empty component.
    if (a.size() == 2 && a[0].isEmpty() && a[1].isEmpty())
        a.removeLast();
    // A parent never has more components than what lies in it; this also keeps p[i] below within
    // range.
    if (a.size() > p.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != p[i])
            return false;
    return true;
}

bool IsAncestorPath(const QString& ancestor, const QString& path)
{
    // Two paths that contain each other are the same path, so the second test leaves that case
    // out.
    return PathContains(ancestor, path) && !PathContains(path, ancestor);
}

bool IsValidNewName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(0));
}

bool FolderIdentityOf(const QString& path, FolderIdentity& identity)
{
    struct stat st {};
    // stat follows links, so a link to a folder gives the identity of the folder it leads to.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // Inode numbers are unique only within one device, so both are needed.
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.inode = static_cast<std::uint64_t>(st.st_ino);
    return true;
}

std::vector<FolderIdentity> FolderChainOf(const QString& path)
{
    std::vector<FolderIdentity> chain;
    QString current = QDir::cleanPath(path);
    while (!current.isEmpty()) {
        FolderIdentity id;
        if (FolderIdentityOf(current, id))
            chain.push_back(id);
        const QString parent = QFileInfo(current).path();
        // The root is its own parent, as is "." for a relative path; without this check the loop
        // would not end.
        if (parent == current)
            break;
        current = parent;
    }
    return chain;
}

bool MatchWildcard(const QString& text, const QString& pattern, Qt::CaseSensitivity cs)
{
    qsizetype i = 0;
    for (;; ++i) {
        const bool textEnd = i >= text.size();
        const bool patternEnd = i >= pattern.size();
        // The star is tested before the end of the text, so "AB*" matches "AB" too, while "AB?"
        // does not.
        if ((textEnd && patternEnd) || (!patternEnd && pattern[i] == QLatin1Char('*')))
            return true;
        if (textEnd || patternEnd)
            return false;
        if (pattern[i] != QLatin1Char('?') &&
            QStringView(text).mid(i, 1).compare(QStringView(pattern).mid(i, 1), cs) != 0)
            return false;
    }
}

FileFilter ParseFileFilter(const QString& text)
{
    FileFilter filter;
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        // The extension keeps its default "*": "r1*" gives "R1*" and "*". A trailing dot, as in
        // "r1.", gives an empty extension instead.
        filter.name = text.toUpper();
        return filter;
    }
    filter.name = text.left(dot).toUpper();
    filter.extension = text.mid(dot + 1).toUpper();
    return filter;
}

FileFilter SplitEntryName(const QString& fileName)
{
    FileFilter parts;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    parts.name = (dot < 0 ? fileName : fileName.left(dot)).toUpper();
    // Without a dot the extension is empty, not "*" as in a filter, because this is a real name
    // and not a pattern.
    parts.extension = dot < 0 ? QString() : fileName.mid(dot + 1).toUpper();
    return parts;
}
