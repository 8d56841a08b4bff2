#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

// The program's idle work. After input and after every change someone reports (Kick), passes
// run one per turn of the event loop, so input is still served between them, until no client
// wants more. A pass goes through the stages in order and ends at the first stage that wants
// more:
//   uiUpdates  every client runs (menu and toolbar states, status panes);
//   documents  every client runs, their answers or-ed (one connectivity step of each board);
//   panes      clients in order until one wants more (the workspace pages).
// Nothing runs while a modal dialog, a popup or one of the program's own loops is up (the
// suspend check, CIdleSuspend); the work waits for the next kick after it ends.
class CIdleScheduler : public QObject {
public:
    enum Stage { uiUpdates = 0, documents, panes };
    // idleCount counts the passes since the last kick; true: wants another pass.
    using Client = std::function<bool(int idleCount)>;
    using ClientId = std::uint32_t;

    CIdleScheduler();
    ~CIdleScheduler() override;

    ClientId AddClient(Stage stage, Client client);
    void RemoveClient(ClientId id);

    // Something changed or input arrived: passes start at the next turn of the event loop.
    void Kick();
    bool IsRunning() const { return m_timer.isActive(); }

    // One pass now; true when a client wants more.
    bool OnIdle(int idleCount);
    // Passes until nobody wants more (or maxPasses ran); returns how many ran.
    int RunUntilIdle(int maxPasses = 10000);

    // True while idle work must not run (the widget side reports modal dialogs and popups).
    void SetSuspendCheck(std::function<bool()> check) { m_suspendCheck = std::move(check); }
    bool IsSuspended() const;

    // Input events (keys, mouse, wheel) kick the scheduler once it watches the application.
    void WatchInput();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    friend class CIdleSuspend;
    struct Entry {
        ClientId id;
        Stage stage;
        Client client;
    };
    std::vector<Entry> m_clients;
    ClientId m_nextId = 1;
    int m_idleCount = 0;
    int m_suspendDepth = 0;
    bool m_inPass = false;
    std::function<bool()> m_suspendCheck;
    QTimer m_timer;

    void OnTimer();
};

// The program's scheduler.
CIdleScheduler& GetIdleScheduler();

// No idle work while it lives (the program's own message loops: popup tracking, the design-
// rule check); kicks the scheduler when the last one ends.
class CIdleSuspend {
public:
    explicit CIdleSuspend(CIdleScheduler& scheduler = GetIdleScheduler());
    ~CIdleSuspend();
    CIdleSuspend(const CIdleSuspend&) = delete;
    CIdleSuspend& operator=(const CIdleSuspend&) = delete;

private:
    CIdleScheduler& m_scheduler;
};
