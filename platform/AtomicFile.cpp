#include "platform/AtomicFile.h"

#include <QSaveFile>

#include <algorithm>

bool WriteInPieces(QIODevice& file, const char* data, qsizetype size)
{
    for (qsizetype at = 0; at < size; at += kFileWritePiece) {
        const qsizetype length = std::min(kFileWritePiece, size - at);
        if (file.write(data + at, length) != length)
            return false;
    }
    return true;
}

bool CommitWrittenFile(QSaveFile& file, bool written, QString* pError)
{
    written = written && file.flush() && file.error() == QFileDevice::NoError;
    if (written && file.commit())
        return true;
    if (pError)
        *pError = file.errorString();
    file.cancelWriting();
    return false;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* pError)
{
    const QByteArrayView whole(bytes);
    return WriteFileAtomically(path, std::span<const QByteArrayView>(&whole, 1), pError);
}

bool WriteFileAtomically(const QString& path, std::span<const QByteArrayView> parts,
                         QString* pError)
{
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    for (const QByteArrayView part : parts)
        written = written && WriteInPieces(file, part.data(), part.size());
    return CommitWrittenFile(file, written, pError);
}
