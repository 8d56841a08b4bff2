#pragma once

#include <QDeadlineTimer>
#include <QTest>

#include <functional>

// Handles events until the condition holds; false when it still does not after the time,
// for the caller to fail with what it waited for. What a window manager, a timer or another
// process brings about is waited for this way, never for a fixed time: a loaded machine can
// take many times longer than an idle one. QTest's QTRY_ macros report to QTest, which
// GoogleTest does not hear.
inline bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 5000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}
