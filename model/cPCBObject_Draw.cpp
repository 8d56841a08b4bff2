/*
 * Paints the marks of a selected object. DrawSelected puts them at the handles through
 * DrawHandleMark, or at the four rect corners if there are no handles. Board points first pass
 * dc.TransformPoint, then DrawHandleSquare maps them through the painter's transform to device
 * pixels. Mode 2 swaps in the dominant colours.
 */
#include "model/CDrawContext.h"
#include "model/cPCBObject.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace {

// A 7 x 7 pixel square (or circle) centred on the logical point, drawn in device pixels so its
// size does not depend on the zoom.
void DrawHandleSquare(QPainter& dc, CPoint logical, const QColor& fill, const QColor& outline,
                      bool round = false)
{
    const QPointF d = dc.combinedTransform().map(QPointF(logical.x, logical.y));
    const int x = CDrawContext::ToDeviceInt(d.x());
    const int y = CDrawContext::ToDeviceInt(d.y());
    dc.save();
    // The centre is already in device pixels, so a transform left in place would apply twice.
    dc.resetTransform();
    dc.setPen(QPen(outline, 0));
    dc.setBrush(fill);
    // The one-pixel outline adds a pixel to the 6 x 6 rect: with x = 100 it covers columns 97 to
    // 103.
    if (round)
        dc.drawEllipse(QRect(x - 3, y - 3, 6, 6));
    else
        dc.drawRect(QRect(x - 3, y - 3, 6, 6));
    dc.restore();
}

} // namespace

void cPCBObject::DrawHandleMark(CDrawContext& dc, CPoint board, int mode, bool round,
                                const COLORREF* pFill)
{
    QPainter* pDevice = dc.GetDevice();
    if (!pDevice)
        return;
    const QPalette palette = QGuiApplication::palette();
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor highlightText = palette.color(QPalette::HighlightedText);
    const bool dominant = mode == 2;
    // A given pFill wins over the mode's fill; the outline still follows the mode.
    const QColor fill = pFill      ? CDrawContext::ToQColor(*pFill)
                        : dominant ? CDrawContext::ToQColor(0xFF0000)
                                   : highlightText;
    dc.TransformPoint(board);
    DrawHandleSquare(*pDevice, board, fill, dominant ? highlightText : highlight, round);
}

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
        // Handles count from 1, not 0.
        for (int h = 1; h <= handles; ++h)
            DrawHandleMark(dc, GetHandlePoint(h), mode, false);
        return;
    }
    CPoint corners[4] = {{m_rect.left, m_rect.top},
                         {m_rect.right, m_rect.top},
                         {m_rect.right, m_rect.bottom},
                         {m_rect.left, m_rect.bottom}};
    // The rect is in local coordinates, so a rotated object gets its marks on its turned corners.
    LocalToWorld(corners, 4);
    for (CPoint& p : corners) {
        dc.TransformPoint(p);
        DrawHandleSquare(*pDevice, p, dominant ? CDrawContext::ToQColor(0xC0C0C0) : highlightText,
                         dominant ? highlightText : highlight);
    }
}
