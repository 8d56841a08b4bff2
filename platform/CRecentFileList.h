#pragma once

#include <QString>
#include <QStringList>

// The recent-file list of the File menu: most recent first, no duplicates, at most Size()
// entries. Kept in the settings section "Recent File List" as "File1".."Filen".
class CRecentFileList {
public:
    explicit CRecentFileList(int size = 4);

    int Size() const { return m_size; }
    const QStringList& Files() const { return m_files; }
    // Moves or inserts the path at the front, dropping the oldest entry beyond the size.
    void Add(const QString& path);
    void Remove(int index);

    void ReadList();
    void WriteList() const;

private:
    int m_size;
    QStringList m_files;
};
