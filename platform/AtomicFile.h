#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <span>

// A file written under a temporary name beside its target and put in place of it only once
// every byte reached the disk; until then, and whenever something fails, the target is left as
// it was. Every writer of a whole file goes through here, WriteFileAtomically or
// CAtomicFileWriter. A target that is a symbolic link keeps the link: the file it names is
// replaced. Errors are the system's own words, a full disk "Destination disk drive is full."
class CStagedFile {
public:
    explicit CStagedFile(const QString& path);
    // Removes the temporary file unless it was put in place.
    ~CStagedFile();
    CStagedFile(const CStagedFile&) = delete;
    CStagedFile& operator=(const CStagedFile&) = delete;

    // Creates the temporary file, with the permissions of the target when it exists.
    bool Open(QString* pError);
    // Appends the bytes; false, and the file is given up, at the first write that fails.
    bool Write(const char* data, qsizetype size, QString* pError);
    // Appends the parts one after another, as Write does, each piece handed on to the disk as
    // it is written. Short parts are gathered into pieces first: a file of a hundred thousand
    // lines written as they lie took as many calls of the system, which cost more than the
    // bytes.
    bool Write(std::span<const QByteArrayView> parts, QString* pError);
    // Has the system start putting the last size bytes written on the disk (only a start: the
    // commit still waits until every byte is there).
    void StartToDisk(qint64 size);
    // Waits until every byte is on the disk and closes the file, ready to be put in place.
    bool Finish(QString* pError);
    // Finish, then the file replaces the target and the folder's new entry is made lasting.
    bool Commit(QString* pError);
    // Removes the temporary file; the target stays as it was.
    void Cancel();

    // The finished files replace their targets, each one or none: should a move fail, those
    // moved before it are put back as they were (on file systems that can swap two names; on
    // others the files moved before stay). *pFailed, when given, is the target that failed.
    static bool CommitAll(std::span<CStagedFile* const> files, QString* pError,
                          QString* pFailed = nullptr);

private:
    QString m_target;
    QString m_temporary;
    int m_fd = -1;
    qint64 m_written = 0;
    bool m_finished = false;
};

// Writes the bytes through a CStagedFile put in place of path; otherwise path is left as it
// was and *pError (when given) says why.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* pError = nullptr);
// The same for a file made of the parts one after another.
bool WriteFileAtomically(const QString& path, std::span<const QByteArrayView> parts,
                         QString* pError = nullptr);

// The size of the pieces whole files are written in: the kernel takes a write of tens of
// megabytes at once many times slower than the same bytes in pieces of this size.
inline constexpr qsizetype kFileWritePiece = qsizetype(1) << 20;

// The words for a system error number: "Destination disk drive is full." for a full disk or
// quota, the system's own text for any other.
QString FileErrorReason(int error);

// A write past the process's file-size limit fails with an error instead of ending the
// program. Once per process; the program calls it at start-up.
void IgnoreFileSizeSignal();
