#include "platform/CIdleScheduler.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <new>

CIdleScheduler::CIdleScheduler()
{
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

CIdleScheduler::~CIdleScheduler()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

CIdleScheduler::ClientId CIdleScheduler::AddClient(Stage stage, Client client)
{
    const ClientId id = m_nextId++;
    // Stable by stage: clients of one stage run in the order they were added.
    const auto at = std::find_if(m_clients.begin(), m_clients.end(),
                                 [stage](const Entry& e) { return e.stage > stage; });
    m_clients.insert(at, Entry{id, stage, std::move(client)});
    return id;
}

void CIdleScheduler::RemoveClient(ClientId id)
{
    m_clients.erase(std::remove_if(m_clients.begin(), m_clients.end(),
                                   [id](const Entry& e) { return e.id == id; }),
                    m_clients.end());
}

void CIdleScheduler::Kick()
{
    if (!QCoreApplication::instance())
        return;
    if (!m_timer.isActive()) {
        m_idleCount = 0;
        m_timer.start();
    }
}

bool CIdleScheduler::IsSuspended() const
{
    return m_suspendDepth > 0 || (m_suspendCheck && m_suspendCheck());
}

bool CIdleScheduler::OnIdle(int idleCount)
{
    if (m_inPass)
        return false; // a client's nested event loop must not start a pass inside a pass
    m_inPass = true;
    // However the pass ends, a client's error included.
    struct PassScope {
        bool& inPass;
        ~PassScope() { inPass = false; }
    } scope{m_inPass};
    // Copied: a client may add or remove clients.
    const std::vector<Entry> clients = m_clients;
    bool more = false;
    for (Stage stage : {uiUpdates, documents, panes}) {
        for (const Entry& e : clients) {
            if (e.stage != stage)
                continue;
            if (e.client(idleCount)) {
                more = true;
                if (stage == panes)
                    break;
            }
        }
        if (more)
            break;
    }
    return more;
}

void CIdleScheduler::OnTimer()
{
    if (IsSuspended()) {
        m_timer.stop(); // the end of the modal state brings input, which kicks again
        return;
    }
    bool more = false;
    try {
        more = OnIdle(m_idleCount++);
    } catch (const std::bad_alloc&) {
        // The work waits for the next kick, which may find the memory: a message at every turn
        // of the event loop would leave the user no way on.
    }
    if (!more)
        m_timer.stop();
}

int CIdleScheduler::RunUntilIdle(int maxPasses)
{
    m_timer.stop();
    int passes = 0;
    while (passes < maxPasses) {
        const bool more = OnIdle(passes);
        ++passes;
        if (!more)
            break;
    }
    return passes;
}

void CIdleScheduler::WatchInput()
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool CIdleScheduler::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    switch (pEvent->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
        Kick();
        break;
    default:
        break;
    }
    return QObject::eventFilter(pWatched, pEvent);
}

namespace {
CIdleScheduler* g_pScheduler = nullptr;
}

CIdleScheduler& GetIdleScheduler()
{
    // Lives as long as the application object: its timer needs the event loop.
    if (!g_pScheduler) {
        g_pScheduler = new CIdleScheduler;
        qAddPostRoutine([] {
            delete g_pScheduler;
            g_pScheduler = nullptr;
        });
    }
    return *g_pScheduler;
}

CIdleSuspend::CIdleSuspend(CIdleScheduler& scheduler) : m_scheduler(scheduler)
{
    ++m_scheduler.m_suspendDepth;
}

CIdleSuspend::~CIdleSuspend()
{
    if (--m_scheduler.m_suspendDepth == 0)
        m_scheduler.Kick();
}
