/*
 * Replaces whole files so that the target's name leads to either the old contents or the complete
 * new ones. The constructor settles which file is meant, Open creates a temporary file beside it,
 * Write fills it, Finish syncs and closes it, and CommitAll renames it into place and syncs the
 * folder. The descriptor is held from Open to Finish; m_finished then marks a file as ready for
 * CommitAll. A failed write or sync goes through Cancel, after which the object is as if never
 * opened.
 */
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A chain of links longer than this is taken as it stands (the system refuses it anyway).
constexpr int kMaxLinks = 32;

QString SetError(QString* pError, int error)
{
    const QString reason = FileErrorReason(error);
    if (pError)
        *pError = reason;
    return reason;
}

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// Makes the folder's entries lasting: a rename is kept by a power cut only once its folder is.
void SyncFolder(const QString& folder)
{
    const int fd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// 0: nothing there; EISDIR: a folder, which a file cannot replace; else 1.
int Occupant(const QByteArray& path)
{
    // lstat looks at the name itself and follows no link, because a rename replaces the name. A
    // failed lookup counts as nothing there, and the rename that follows then reports its own
    // error.
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return 0;
    return S_ISDIR(st.st_mode) ? EISDIR : 1;
}

} // namespace

QString FileErrorReason(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("Destination disk drive is full.");
    return qt_error_string(error);
}

void IgnoreFileSizeSignal()
{
    // With the signal ignored, the write call returns EFBIG, which Write reports like other
    // errors.
    std::signal(SIGXFSZ, SIG_IGN);
}

// The path is made absolute once, so that a later change of the working directory does not move
// the target or its temporary file.
CStagedFile::CStagedFile(const QString& path) : m_target(QFileInfo(path).absoluteFilePath())
{
    for (int links = 0; links < kMaxLinks; ++links) {
        const QFileInfo info(m_target);
        if (!info.isSymLink())
            break;
        // One link is followed per turn: for a link a to a link b to a file c, two turns reach c
        // and the third stops. Renaming over a itself would destroy the link.
        m_target = info.symLinkTarget();
    }
}

CStagedFile::~CStagedFile()
{
    Cancel();
}

bool CStagedFile::Open(QString* pError)
{
    // Opening again first drops a temporary file left from an earlier Open.
    Cancel();
    struct stat target {};
    const bool existing = ::stat(Native(m_target).constData(), &target) == 0;
    if (existing && S_ISDIR(target.st_mode)) {
        SetError(pError, EISDIR);
        return false;
    }
    for (;;) {
        // The suffix is eight hex digits, so a draw of 0x1a2b makes "name.00001a2b". Staying in
        // the target's folder keeps both names on one file system, which rename requires. O_EXCL
        // refuses a name already in use, and the loop then draws another.
        m_temporary = m_target + QStringLiteral(".%1").arg(QRandomGenerator::global()->generate(),
                                                           8, 16, QLatin1Char('0'));
        // The permissions a new file gets, the user's mask applied by the system.
        m_fd =
            ::open(Native(m_temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0 || errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        SetError(pError, errno);
        // The name is forgotten so that Cancel does not unlink a file this object did not create.
        m_temporary.clear();
        return false;
    }
    if (existing)
        ::fchmod(m_fd, target.st_mode & 07777);
    // StartToDisk works out its file offsets from this count, so it starts at zero with the new
    // file.
    m_written = 0;
    m_finished = false;
    return true;
}

bool CStagedFile::Write(const char* data, qsizetype size, QString* pError)
{
    if (m_fd < 0) {
        SetError(pError, EBADF);
        return false;
    }
    // The system may take fewer bytes than asked, so the loop moves on by what was really taken. A
    // size of zero writes nothing and succeeds.
    while (size > 0) {
        const ssize_t count =
            ::write(m_fd, data, static_cast<std::size_t>(std::min(size, kFileWritePiece)));
        // The call was interrupted before it took a byte; the same bytes are offered again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // A write that takes nothing without an error has no other reason.
            SetError(pError, count < 0 ? errno : ENOSPC);
            // Cancel comes after the reason is recorded, since its close and unlink may change
            // errno.
            Cancel();
            return false;
        }
        data += count;
        size -= count;
        m_written += count;
    }
    return true;
}

bool CStagedFile::Write(std::span<const QByteArrayView> parts, QString* pError)
{
    // Each piece is handed on to the disk as soon as it is written, while the next are.
    const auto write = [&](const char* data, qsizetype size) {
        // A part of 2.5 MiB goes out as 1, 1 and 0.5 MiB. Write has already moved m_written past
        // the piece when StartToDisk counts back from it.
        for (qsizetype at = 0; at < size; at += kFileWritePiece) {
            const qsizetype piece = std::min(kFileWritePiece, size - at);
            if (!Write(data + at, piece, pError))
                return false;
            StartToDisk(piece);
        }
        return true;
    };
    QByteArray gathered;
    const auto flush = [&] {
        const bool written = write(gathered.constData(), gathered.size());
        // resize(0) keeps the allocation for the next short parts.
        gathered.resize(0);
        return written;
    };
    for (const QByteArrayView part : parts) {
        // With 600 KiB gathered, a part of 500 KiB would pass 1 MiB, so the 600 go out first. This
        // also keeps the order of the bytes when a long part bypasses the buffer.
        if (gathered.size() + part.size() > kFileWritePiece && !flush())
            return false;
        if (part.size() >= kFileWritePiece) {
            if (!write(part.data(), part.size()))
                return false;
        } else {
            if (gathered.capacity() < kFileWritePiece)
                gathered.reserve(kFileWritePiece);
            gathered.append(part);
        }
    }
    return flush();
}

void CStagedFile::StartToDisk(qint64 size)
{
    // With 3 MiB written and a size of 1 MiB, the range starts at 2 MiB. The result is ignored
    // because the fsync in Finish is what decides.
    if (m_fd >= 0 && size > 0)
        ::sync_file_range(m_fd, m_written - size, size, SYNC_FILE_RANGE_WRITE);
}

bool CStagedFile::Finish(QString* pError)
{
    // A file already finished passes, so Commit may follow a separate Finish.
    if (m_finished)
        return true;
    if (m_fd < 0) {
        SetError(pError, EBADF);
        return false;
    }
    const bool synced = ::fsync(m_fd) == 0;
    // errno is kept at once, as the close, which is made even after a failed sync, may overwrite
    // it.
    const int syncError = errno;
    const bool closed = ::close(m_fd) == 0;
    const int closeError = errno;
    // Reset before Cancel, which would otherwise close the same number a second time.
    m_fd = -1;
    if (!synced || !closed) {
        SetError(pError, !synced ? syncError : closeError);
        Cancel();
        return false;
    }
    m_finished = true;
    return true;
}

bool CStagedFile::Commit(QString* pError)
{
    CStagedFile* const self = this;
    return Finish(pError) && CommitAll(std::span<CStagedFile* const>(&self, 1), pError);
}

void CStagedFile::Cancel()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(Native(m_temporary).constData());
    m_temporary.clear();
    m_finished = false;
}

// Works in two passes: the first moves the files and can still be undone, the second deletes the
// old ones once the last move has succeeded. The files must have been finished before.
bool CStagedFile::CommitAll(std::span<CStagedFile* const> files, QString* pError, QString* pFailed)
{
    // How each file was put in place, to be undone should a later one fail: swapped with the
    // old file (which then has the temporary name), moved where there was none, or moved over
    // the old one where the file system cannot swap.
    enum class Moved { swapped, created, replaced };
    std::vector<Moved> moved;
    moved.reserve(files.size());
    const auto undo = [&] {
        // Goes backwards over the moves that succeeded. A second swap reverses the first; a
        // created target goes back to its temporary name.
        for (std::size_t i = moved.size(); i-- > 0;) {
            const QByteArray temporary = Native(files[i]->m_temporary);
            const QByteArray target = Native(files[i]->m_target);
            if (moved[i] == Moved::swapped)
                ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(),
                            RENAME_EXCHANGE);
            else if (moved[i] == Moved::created)
                ::rename(target.constData(), temporary.constData());
        }
    };
    // The error arrives by value, so the renames in undo cannot change it.
    const auto fail = [&](const CStagedFile& file, int error) {
        SetError(pError, error);
        undo();
        if (pFailed)
            *pFailed = file.m_target;
        return false;
    };
    for (CStagedFile* pFile : files) {
        const QByteArray temporary = Native(pFile->m_temporary);
        const QByteArray target = Native(pFile->m_target);
        const int occupant = Occupant(target);
        // A swap would exchange a file with a folder without complaint, so a folder is refused
        // beforehand.
        if (!pFile->m_finished || occupant == EISDIR)
            return fail(*pFile, occupant == EISDIR ? EISDIR : EBADF);
        Moved how = Moved::created;
        int result = -1;
        if (occupant) {
            how = Moved::swapped;
            result = ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(),
                                 RENAME_EXCHANGE);
            // These two errors mean that the file system or the kernel cannot swap; others are
            // reported as they are.
            if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
                how = Moved::replaced;
                result = ::rename(temporary.constData(), target.constData());
            }
        } else {
            result = ::rename(temporary.constData(), target.constData());
        }
        if (result != 0)
            return fail(*pFile, errno);
        moved.push_back(how);
    }
    // The old files now have the temporary names.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (moved[i] == Moved::swapped)
            ::unlink(Native(files[i]->m_temporary).constData());
        // Cleared so that the destructor does not unlink a name this object no longer owns.
        files[i]->m_temporary.clear();
        files[i]->m_finished = false;
    }
    // Files sharing a folder need one sync between them, made after the old files are unlinked.
    QStringList folders;
    for (CStagedFile* pFile : files)
        if (const QString folder = QFileInfo(pFile->m_target).absolutePath();
            !folders.contains(folder))
            folders << folder;
    for (const QString& folder : folders)
        SyncFolder(folder);
    return true;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* pError)
{
    const QByteArrayView whole(bytes);
    return WriteFileAtomically(path, std::span<const QByteArrayView>(&whole, 1), pError);
}

bool WriteFileAtomically(const QString& path, std::span<const QByteArrayView> parts,
                         QString* pError)
{
    CStagedFile file(path);
    // The chain stops at the first failure, so *pError keeps the first reason; the destructor then
    // removes the temporary file.
    return file.Open(pError) && file.Write(parts, pError) && file.Commit(pError);
}
