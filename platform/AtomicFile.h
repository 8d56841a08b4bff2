#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <span>

// Writes the bytes to a temporary file beside path and puts it in place of path only when
// every byte reached the disk; otherwise path is left as it was and *pError (when given)
// says why. Every writer of a whole file goes through here.
//
// QSaveFile alone is not enough: a short write found while flushing (a full disk, a file-size
// limit) leaves its error state set but commit() still renames the partial file over the
// target, so the flush is checked here before committing.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* pError = nullptr);
// The same for a file made of the parts one after another.
bool WriteFileAtomically(const QString& path, std::span<const QByteArrayView> parts,
                         QString* pError = nullptr);
