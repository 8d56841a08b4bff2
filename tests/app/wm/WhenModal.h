#pragma once

#include "tests/common/WaitUntil.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs the answer on the next modal window of the type once it is active; a window that never
// comes fails the test, another one is closed.
template <class T> void WhenModal(std::function<void(T&)> answer)
{
    QTimer::singleShot(0, [answer] {
        T* pModal = nullptr;
        if (!WaitUntil([&] {
                pModal = qobject_cast<T*>(QApplication::activeModalWidget());
                return pModal && pModal->isActiveWindow();
            })) {
            QWidget* pOther = QApplication::activeModalWidget();
            ADD_FAILURE() << "no active " << T::staticMetaObject.className() << " but "
                          << (pOther ? pOther->metaObject()->className() : "nothing");
            if (pOther)
                pOther->close();
            return;
        }
        answer(*pModal);
    });
}
