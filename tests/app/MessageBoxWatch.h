#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>

// Runs the answer on the first message box that is up (and, when asked, active) from now on,
// looked for every 10 ms from whatever event loop runs then: the box's own, entered at any
// later point of the test. The answer gets a guard, since a box may go while it is answered.
class MessageBoxWatch {
public:
    using Answer = std::function<void(const QPointer<QMessageBox>&)>;

    MessageBoxWatch(Answer answer, bool active)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer = std::move(answer), active] {
            const QPointer<QMessageBox> pBox =
                qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!pBox || (active && !pBox->isActiveWindow()))
                return;
            m_timer.stop();
            m_seen = true;
            answer(pBox);
        });
        m_timer.start();
    }
    bool Seen() const { return m_seen; }

private:
    QTimer m_timer;
    bool m_seen = false;
};
