#include "view/CBandThreads.h"

#include "view/CTavopcbView.h"

CBandThreads& CBandThreads::Instance()
{
    // One for each band besides the painting thread's own.
    static CBandThreads threads(CTavopcbView::kRenderBands - 1);
    return threads;
}

CBandThreads::CBandThreads(int threads)
{
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { Work(); });
}

CBandThreads::~CBandThreads()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

bool CBandThreads::Take(int& item)
{
    const std::lock_guard lock(m_mutex);
    if (m_next >= m_count)
        return false;
    item = m_next++;
    return true;
}

void CBandThreads::Run(int count, const std::function<void(int)>& fn,
                       const std::function<void()>& first)
{
    {
        const std::lock_guard lock(m_mutex);
        m_pFn = &fn;
        m_count = count;
        m_next = 0;
        m_pending = int(m_threads.size());
        ++m_generation;
    }
    m_wake.notify_all();
    if (first)
        first();
    for (int item = 0; Take(item);)
        fn(item);
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_pending == 0; });
    m_pFn = nullptr;
}

void CBandThreads::Work()
{
    std::uint64_t seen = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
        if (m_stop)
            return;
        seen = m_generation;
        const std::function<void(int)>& fn = *m_pFn;
        lock.unlock();
        for (int item = 0; Take(item);)
            fn(item);
        lock.lock();
        if (--m_pending == 0)
            m_done.notify_all();
    }
}
