#include "app/CWorkspacePane.h"

#include <QKeyEvent>

CWorkspacePane::CWorkspacePane(QWidget* pParent) : QWidget(pParent) {}

bool CWorkspacePane::OnUpdatePane(int)
{
    return false;
}

void CWorkspacePane::OnDocumentChanged(int) {}

void CWorkspacePane::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    RecalcLayout();
}

void CWorkspacePane::keyPressEvent(QKeyEvent* pEvent)
{
    // Keys a control left alone stop here instead of reaching a dialog or the frame.
    switch (pEvent->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pEvent->accept();
        return;
    default:
        QWidget::keyPressEvent(pEvent);
    }
}
