/*
 * Queues calls and runs them in order from a timer that polls every 50 ms and stops once the queue
 * is empty.
 */
#include "app/CHeldCalls.h"

#include <QApplication>
#include <QThread>

CHeldCalls::CHeldCalls()
{
    m_timer.setInterval(50);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { RunHeld(); });
}

bool CHeldCalls::InNestedLoop()
{
    return QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
           QThread::currentThread()->loopLevel() > 1;
}

void CHeldCalls::Hold(std::function<void()> call)
{
    m_calls.push_back(std::move(call));
    m_timer.start();
}

void CHeldCalls::RunHeld()
{
    while (!m_calls.empty() && !InNestedLoop()) {
        // Taken off the queue before it runs, so that a call that uses Hold cannot disturb the
        // entry being run.
        const std::function<void()> call = std::move(m_calls.front());
        m_calls.pop_front();
        call();
    }
    if (m_calls.empty())
        m_timer.stop();
}
