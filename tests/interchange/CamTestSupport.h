#pragma once

#include "interchange/CGerberWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

// Readable failure output.
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << '"';
}

// The lines of a file split at CR LF; a line ending in a bare LF stays joined to the next.
inline QList<QByteArray> CrLfLines(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

// Collects what a writer reports.
struct CMessages {
    QStringList lines;
    CamMessageSink Sink()
    {
        return [this](const QString& text) { lines << text; };
    }
    QString All() const { return lines.join(QString()); }
};
