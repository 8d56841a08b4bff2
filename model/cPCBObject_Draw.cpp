#include "model/cPCBObject.h"

#include "model/CDrawContext.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <cmath>

namespace {

// A 7 x 7 pixel square centred on the logical point, drawn in device pixels so its size does
// not depend on the zoom.
void DrawHandleSquare(QPainter& dc, CPoint logical, const QColor& fill, const QColor& outline)
{
    const QPointF d = dc.combinedTransform().map(QPointF(logical.x, logical.y));
    const int x = static_cast<int>(std::floor(d.x() + 0.5));
    const int y = static_cast<int>(std::floor(d.y() + 0.5));
    dc.save();
    dc.resetTransform();
    dc.setPen(QPen(outline, 0));
    dc.setBrush(fill);
    dc.drawRect(QRect(x - 3, y - 3, 6, 6));
    dc.restore();
}

} // namespace

void cPCBObject::DrawSelected(CDrawContext& dc, int mode)
{
    QPainter* pDevice = dc.GetDevice();
    if (mode == 0 || (m_flags & kFlagHidden) || !pDevice)
        return;
    const QPalette palette = QGuiApplication::palette();
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor highlightText = palette.color(QPalette::HighlightedText);
    const bool dominant = mode == 2;
    const int handles = GetHandleCount();
    if (handles > 0) {
        for (int h = 1; h <= handles; ++h) {
            CPoint p = GetHandlePoint(h);
            dc.TransformPoint(p);
            DrawHandleSquare(*pDevice, p, dominant ? CDrawContext::ToQColor(0xFF0000) : highlightText,
                             dominant ? highlightText : highlight);
        }
        return;
    }
    CPoint corners[4] = {{m_rect.left, m_rect.top},
                         {m_rect.right, m_rect.top},
                         {m_rect.right, m_rect.bottom},
                         {m_rect.left, m_rect.bottom}};
    LocalToWorld(corners, 4);
    for (CPoint& p : corners) {
        dc.TransformPoint(p);
        DrawHandleSquare(*pDevice, p, dominant ? CDrawContext::ToQColor(0xC0C0C0) : highlightText,
                         dominant ? highlightText : highlight);
    }
}
