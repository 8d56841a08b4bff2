/*
 * Turns stored lengths into toolbar text and paints such text. Number and suffix are separate
 * strings, and the x that a drawing call returns can serve as the start of the next piece.
 */
#include "app/ToolbarValueText.h"

#include "model/DisplayUnits.h"
#include "platform/CNumber.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

QString ToolbarUnitSuffix(std::int32_t units)
{
    switch (units) {
    case kUnitsMil:
        return QStringLiteral("mil");
    case kUnitsInch:
        return QStringLiteral("\"");
    default:
        return QStringLiteral("mm");
    }
}

QString ToolbarLengthText(std::int32_t micrometres, std::int32_t units)
{
    const double v = ToDisplayUnits(micrometres * 0.01, units);
    // Scaling, adding a half and flooring rounds halves upward: 0.125 mm gives 12.5, then 13, so
    // 0.13, while -0.125 gives -0.12.
    const double scale = units == kUnitsMil ? 10.0 : units == kUnitsInch ? 1000.0 : 100.0;
    return FormatCString("%g", std::floor(v * scale + 0.5) / scale);
}

int DrawFaceText(QPainter& painter, int x, int y, const QString& text, int right, int bottom)
{
    const QFontMetrics metrics(painter.font());
    if (right < 0) {
        const int width = metrics.horizontalAdvance(text);
        painter.drawText(QRect(x, y, width + 1, metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        return x + width;
    }
    // QRect's corner points are inclusive, so right and bottom themselves stay outside the box.
    const QRect box(QPoint(x, y), QPoint(right - 1, bottom - 1));
    const QString shown = metrics.elidedText(text, Qt::ElideRight, box.width());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    return x + metrics.horizontalAdvance(shown);
}
