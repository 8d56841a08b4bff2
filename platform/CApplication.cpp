/*
 * Delivers events through QApplication and stops a std::bad_alloc from a handler before it reaches
 * Qt's event loop.
 */
#include "platform/CApplication.h"

#include "platform/CUiServices.h"
#include "platform/OutOfMemory.h"

#include <QEvent>

#include <new>

CApplication::CApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CApplication::notify(QObject* pReceiver, QEvent* pEvent)
{
    // Read before delivery, so that the catch does not depend on the event still existing.
    const QEvent::Type type = pEvent->type();
    try {
        return QApplication::notify(pReceiver, pEvent);
    } catch (const std::bad_alloc&) {
        if (type != QEvent::Paint && !m_reporting) {
            m_reporting = true;
            GetUiServices().MessageBox(OutOfMemoryText(QStringLiteral("The last action")),
                                       MsgButtons::Ok, MsgIcon::Warning);
            m_reporting = false;
        }
        return true;
    }
}
