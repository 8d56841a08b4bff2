#include "view/CBandThreads.h"

#include "model/RunPieces.h"

#include <algorithm>
#include <exception>
#include <vector>

CBandThreads& CBandThreads::Instance()
{
    // As many as the pieces of other work run on, besides the painting thread.
    static CBandThreads threads(polymath::PieceThreads() - 1);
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

bool CBandThreads::Take(std::uint64_t generation, int& item)
{
    const std::lock_guard lock(m_mutex);
    if (generation != m_generation || m_next >= m_count)
        return false;
    item = m_next++;
    return true;
}

void CBandThreads::Finish()
{
    const std::lock_guard lock(m_mutex);
    if (++m_finished == m_count)
        m_done.notify_all();
}

void CBandThreads::Run(int count, const std::function<void(int)>& work,
                       const std::function<void()>& first)
{
    // An item that throws ends as the others do; the first error by item is thrown again
    // once the run is over.
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(std::max(count, 0)));
    const std::function<void(int)> fn = [&](int item) {
        try {
            work(item);
        } catch (...) {
            errors[static_cast<std::size_t>(item)] = std::current_exception();
        }
    };
    std::uint64_t generation = 0;
    {
        const std::lock_guard lock(m_mutex);
        m_pFn = &fn;
        m_count = count;
        m_next = 0;
        m_finished = 0;
        generation = ++m_generation;
    }
    m_wake.notify_all();
    std::exception_ptr firstError;
    if (first) {
        try {
            first();
        } catch (...) {
            firstError = std::current_exception();
        }
    }
    for (int item = 0; Take(generation, item);) {
        fn(item);
        Finish();
    }
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_finished == m_count; });
        m_pFn = nullptr;
    }
    if (firstError)
        std::rethrow_exception(firstError);
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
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
        // A run that has ended already leaves no function behind.
        const std::function<void(int)>* pFn = m_pFn;
        if (!pFn)
            continue;
        lock.unlock();
        // The function lives while an item of its run is unfinished.
        for (int item = 0; Take(seen, item);) {
            (*pFn)(item);
            Finish();
        }
        lock.lock();
    }
}
