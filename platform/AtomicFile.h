#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <span>

class QIODevice;
class QSaveFile;

// Writes the bytes to a temporary file beside path and puts it in place of path only when
// every byte reached the disk; otherwise path is left as it was and *pError (when given)
// says why. Every writer of a whole file goes through here or through CAtomicFileWriter.
//
// QSaveFile alone is not enough: a short write found while flushing (a full disk, a file-size
// limit) leaves its error state set but commit() still renames the partial file over the
// target, so the flush is checked here before committing.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* pError = nullptr);
// The same for a file made of the parts one after another.
bool WriteFileAtomically(const QString& path, std::span<const QByteArrayView> parts,
                         QString* pError = nullptr);

// The size of the pieces whole files are written in: the kernel takes a write of tens of
// megabytes at once many times slower than the same bytes in pieces of this size.
inline constexpr qsizetype kFileWritePiece = qsizetype(1) << 20;

// Writes size bytes in pieces of kFileWritePiece; false at the first write that falls short.
bool WriteInPieces(QIODevice& file, const char* data, qsizetype size);

// The last step of WriteFileAtomically for a file opened and written (written: every write
// succeeded) through file: its temporary file replaces the target when the flush succeeds as
// well, and is removed otherwise, *pError (when given) saying why.
bool CommitWrittenFile(QSaveFile& file, bool written, QString* pError);
