/*
 * Hands the scheduler a check that asks Qt for an active modal or popup widget.
 */
#include "platform/CWidgetIdleGuard.h"

#include "platform/CIdleScheduler.h"

#include <QApplication>

void InstallWidgetIdleGuard(CIdleScheduler& scheduler)
{
    scheduler.SetSuspendCheck(
        [] { return QApplication::activeModalWidget() || QApplication::activePopupWidget(); });
    scheduler.WatchInput();
}
