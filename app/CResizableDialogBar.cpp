/*
 * Keeps a dock bar's thickness within limits by constraining the client widget inside it, not the
 * bar itself. The limits depend on where the bar is, so they are worked out again when a client is
 * set, when the dock area changes and when the bar is floated or docked.
 */
#include "app/CResizableDialogBar.h"

#include <QMainWindow>

CResizableDialogBar::CResizableDialogBar(const QString& title, const QString& objectName,
                                         QWidget* pParent)
    : QDockWidget(title, pParent)
{
    setObjectName(objectName);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    QObject::connect(this, &QDockWidget::dockLocationChanged, this, [this] { ApplySizeLimits(); });
    QObject::connect(this, &QDockWidget::topLevelChanged, this, [this] { ApplySizeLimits(); });
}

void CResizableDialogBar::SetClient(QWidget* pClient)
{
    setWidget(pClient);
    ApplySizeLimits();
}

void CResizableDialogBar::ApplySizeLimits()
{
    QWidget* pClient = widget();
    if (!pClient)
        return;
    // Clears the limits of the previous place first; otherwise a bar moved from the left edge to
    // the top would keep its width capped at 500 pixels.
    pClient->setMinimumSize(0, 0);
    pClient->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (isFloating())
        return;
    const auto* pFrame = qobject_cast<QMainWindow*>(parentWidget());
    const Qt::DockWidgetArea area = pFrame ? pFrame->dockWidgetArea(this) : Qt::NoDockWidgetArea;
    if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) {
        pClient->setMinimumWidth(kMinSize);
        pClient->setMaximumWidth(kMaxSize);
    } else if (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea) {
        pClient->setMinimumHeight(kMinSize);
        pClient->setMaximumHeight(kMaxSize);
    }
}
