/*
 * Lets the combo box handle each key first, then on Return or Enter moves the focus to the active
 * view if it is a scroll view.
 */
#include "app/CToolbarComboBox.h"

#include "app/CTavopcbApp.h"
#include "platform/CScrollView.h"

#include <QKeyEvent>

CToolbarComboBox::CToolbarComboBox(QWidget* pParent) : QComboBox(pParent) {}

void CToolbarComboBox::keyPressEvent(QKeyEvent* pEvent)
{
    QComboBox::keyPressEvent(pEvent); // an editable box takes the typed text first
    if (pEvent->key() != Qt::Key_Return && pEvent->key() != Qt::Key_Enter)
        return;
    if (auto* pView = dynamic_cast<CScrollView*>(GetApp().GetActiveView()))
        pView->setFocus();
    pEvent->accept();
}
