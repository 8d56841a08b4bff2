#pragma once

#include "interchange/CGerberWriter.h"
#include "model/Matrix.h"
#include "tests/model/PadTestSupport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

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

// A pad of the kind and shape centred on (cx, cy), with a hole of its own width and height.
inline std::unique_ptr<cPad> Pad(std::int32_t kind, PadShape shape, std::int32_t cx,
                                 std::int32_t cy, std::int32_t w, std::int32_t h,
                                 std::int32_t holeW = 800, std::int32_t holeH = 800,
                                 std::int32_t layer = 0)
{
    auto p = MakePad(kind, shape, cx, cy, w, h, holeW, layer);
    p->SetHoleSize(holeW, holeH);
    return p;
}

// A rotation about the point, as objects carry it.
inline Matrix RotationAbout(std::int32_t angle, std::int32_t cx, std::int32_t cy)
{
    Matrix to, back;
    to.tx = cx, to.ty = cy;
    back.tx = -cx, back.ty = -cy;
    return Matrix::Multiply(to, Matrix::Multiply(Matrix::Rotation(angle), back));
}
