/*
 * Turns the OK and Cancel buttons of a drop-down editor into Enter and Esc key presses for its
 * parent widget, so the parent decides how the editor closes.
 */
#include "dialogs/CToolPopupDlg.h"

#include "dialogs/CHotBitmapButton.h"

#include <QCoreApplication>
#include <QKeyEvent>

CToolPopupDlg::CToolPopupDlg(QWidget* pParent) : QWidget(pParent) {}

void CToolPopupDlg::OnOK()
{
    // The event queue owns and deletes a posted event, and the click handler returns before the
    // parent sees the key.
    if (parentWidget())
        QCoreApplication::postEvent(
            parentWidget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
}

void CToolPopupDlg::OnCancel()
{
    if (parentWidget())
        QCoreApplication::postEvent(
            parentWidget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
}

void CToolPopupDlg::SetUpOkCancel(QAbstractButton* pOk, QAbstractButton* pCancel)
{
    if (auto* p = qobject_cast<CHotBitmapButton*>(pOk))
        p->SetBitmap(230);
    if (auto* p = qobject_cast<CHotBitmapButton*>(pCancel))
        p->SetBitmap(231);
    // Both buttons must exist; one that is not a CHotBitmapButton merely keeps its own picture.
    pOk->setToolTip(QStringLiteral("Close, saving changes"));
    pCancel->setToolTip(QStringLiteral("Close, discarding changes"));
    connect(pOk, &QAbstractButton::clicked, this, [this] { OnOK(); });
    connect(pCancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
}

void CToolPopupDlg::SetToolTips(std::initializer_list<std::pair<QWidget*, const char*>> tips)
{
    for (const auto& [pWidget, text] : tips)
        pWidget->setToolTip(QString::fromLatin1(text));
}
