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
    QSaveFile file(path);
    const bool written =
        file.open(QIODevice::WriteOnly) && WriteInPieces(file, bytes.constData(), bytes.size());
    return CommitWrittenFile(file, written, pError);
}
