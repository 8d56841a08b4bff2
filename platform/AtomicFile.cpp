#include "platform/AtomicFile.h"

#include <QSaveFile>

#include <algorithm>

namespace {

// The kernel takes a write of tens of megabytes at once many times slower than the same bytes
// in pieces of this size.
constexpr qsizetype kWritePiece = qsizetype(1) << 20;

} // namespace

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
    for (const QByteArrayView part : parts) {
        for (qsizetype at = 0; written && at < part.size(); at += kWritePiece) {
            const qsizetype length = std::min(kWritePiece, part.size() - at);
            written = file.write(part.data() + at, length) == length;
        }
    }
    written = written && file.flush() && file.error() == QFileDevice::NoError;
    if (written && file.commit())
        return true;
    if (pError)
        *pError = file.errorString();
    file.cancelWriting();
    return false;
}
