#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>

// Runs the answer on the next modal window of the type once it is active, looked for every
// 10 ms from whatever event loop runs then, so that a wait of the test's own before the window
// opens (for the focus, say) does not use the look up; a window that does not come within the
// time fails the test, and another one that is up then is closed.
template <class T> void WhenModal(std::function<void(T&)> answer, int milliseconds = 10000)
{
    auto* pTimer = new QTimer(qApp);
    pTimer->setInterval(10);
    QObject::connect(pTimer, &QTimer::timeout,
                     [pTimer, answer = std::move(answer), deadline = QDeadlineTimer(milliseconds)] {
                         T* pModal = qobject_cast<T*>(QApplication::activeModalWidget());
                         const bool found = pModal && pModal->isActiveWindow();
                         if (!found && !deadline.hasExpired())
                             return;
                         pTimer->stop();
                         pTimer->deleteLater();
                         if (found) {
                             answer(*pModal);
                             return;
                         }
                         QWidget* pOther = QApplication::activeModalWidget();
                         ADD_FAILURE() << "no active " << T::staticMetaObject.className() << " but "
                                       << (pOther ? pOther->metaObject()->className() : "nothing");
                         if (pOther)
                             pOther->close();
                     });
    pTimer->start();
}
