#include "app/CGridButton.h"

#include "app/ToolbarValueText.h"
#include "dialogs/BitmapDrawing.h"
#include "platform/CNumber.h"
#include "resources/ToolBitmaps.h"

#include <QPainter>

CGridButton::CGridButton(QWidget* pParent) : CDropButton(kId, pParent)
{
    LoadBitmaps(232);
}

QSize CGridButton::sizeHint() const
{
    return {90, 22};
}

void CGridButton::OnSetGrid(const GridRecord& grid)
{
    if (grid == m_grid)
        return;
    m_grid = grid;
    update();
}

QString CGridButton::GridText() const
{
    return FormatCString("%g", m_grid.x) + ToolbarUnitSuffix(m_grid.units);
}

void CGridButton::DrawContent(QPainter& painter, const QRect& content)
{
    const QColor ink = painter.pen().color();
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(content.adjusted(2, 2, -3, -3));
    const QRect inner = content.adjusted(3, 3, -3, -3);
    DrawBitmapTransparent(painter, inner.left() + 1, inner.top() + 1, m_face, ink);
    DrawFaceText(painter, inner.left() + m_face.width() + 4, inner.top() + 1, GridText(),
                 inner.left() + m_face.width() + 45, inner.bottom() + 1);
}

void CGridButton::OnDropDown() {}
