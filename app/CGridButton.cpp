/*
 * Shows the snap grid on a toolbar button and edits it in a popup. OnSetGrid takes the record from
 * outside and repaints when it differs; GridText formats it for both sizeHint and DrawContent, so
 * the width asked for follows the text drawn. OnDropDown copies the record into the editor and,
 * once accepted, stores it back and passes it to the view that was active when the popup opened.
 */
#include "app/CGridButton.h"

#include "app/CPopupFrame.h"
#include "app/CTavopcbApp.h"
#include "app/ToolbarValueText.h"
#include "dialogs/BitmapDrawing.h"
#include "dialogs/CDlgGridPopup.h"
#include "platform/CNumber.h"
#include "resources/ToolBitmaps.h"
#include "view/CTavopcbView.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointer>

#include <memory>

CGridButton::CGridButton(QWidget* pParent) : CDropButton(kId, pParent)
{
    LoadBitmaps(232);
}

QSize CGridButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {4 + m_face.width() + 3 + metrics.horizontalAdvance(GridText()) + kFaceEnd + kArrowWidth,
            22};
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
                 inner.right() + 1, inner.bottom() + 1);
}

void CGridButton::OnDropDown()
{
    // Only for an active board view; otherwise the button keeps its normal look.
    auto* pView = dynamic_cast<CTavopcbView*>(GetApp().GetActiveView());
    if (!pView)
        return;
    // The view, and this button too, may be destroyed while the popup runs; the QPointers then
    // read null and the steps after it skip whichever is gone.
    QPointer<CTavopcbView> view(pView);
    auto pFrame = std::make_unique<CPopupFrame>();
    pFrame->CreatePopup(this, 0);
    auto* pEditor = new CDlgGridPopup(pFrame.get());
    pEditor->m_x = m_grid.x;
    pEditor->m_y = m_grid.y;
    pEditor->m_units = m_grid.units;
    pEditor->OnInitDialog();
    QPointer<CGridButton> self(this);
    const bool accepted =
        RunPopupEditor(*pFrame, *pEditor, false, [pEditor] { return pEditor->Validate(); });
    if (accepted && self) {
        // The editor is read while the frame it was built on still exists, so this stays ahead of
        // pFrame.reset().
        m_grid = {pEditor->m_x, pEditor->m_y, pEditor->m_units};
        if (view)
            view->OnGridChanged(m_grid);
    }
    pFrame.reset();
    if (self)
        EndDropDown();
}
