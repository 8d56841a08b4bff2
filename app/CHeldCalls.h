#pragma once

#include <QTimer>

#include <deque>
#include <functional>

// Calls from outside the program (the session bus) that must not run inside a nested loop:
// while a modal dialog, a popup or another loop of its own runs, they wait, and once it has
// ended they run in the order they came, from the event loop.
class CHeldCalls {
public:
    CHeldCalls();

    // Whether the program runs a loop inside its event loop now.
    static bool InNestedLoop();

    // Runs the call from the event loop, after the calls held before it, once no nested loop
    // runs.
    void Hold(std::function<void()> call);
    bool IsEmpty() const { return m_calls.empty(); }

private:
    void RunHeld();

    std::deque<std::function<void()>> m_calls;
    QTimer m_timer;
};
