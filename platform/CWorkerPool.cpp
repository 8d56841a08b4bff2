#include "platform/CWorkerPool.h"

#include <algorithm>
#include <system_error>

// A run's items or a submitted task, shared by the threads that take part and the one that
// waits for it. Everything but the items' own work is read and written under the pool's lock.
struct CWorkerPool::Job {
    const std::function<void(int)>* pWork = nullptr;
    std::function<void()> task; // a submitted task's work (pWork is null then)
    int count = 0;
    int next = 0;
    int finished = 0;
    // Items of a run do the runs they ask for themselves; a task's runs use the pool.
    bool nestsInline = true;
    std::vector<std::exception_ptr> errors; // by item
};

namespace {

// The items of runs that the current thread is inside.
thread_local int t_itemDepth = 0;

struct ItemScope {
    bool counted;
    explicit ItemScope(bool nestsInline) : counted(nestsInline)
    {
        if (counted)
            ++t_itemDepth;
    }
    ~ItemScope()
    {
        if (counted)
            --t_itemDepth;
    }
    ItemScope(const ItemScope&) = delete;
    ItemScope& operator=(const ItemScope&) = delete;
};

} // namespace

CWorkerPool& CWorkerPool::Instance()
{
    static CWorkerPool pool(PieceThreads() - 1);
    return pool;
}

int CWorkerPool::PieceThreads()
{
    return std::min(kMaxThreads,
                    static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}

CWorkerPool::CWorkerPool(int workers)
{
    m_threads.reserve(static_cast<std::size_t>(std::max(workers, 0)));
    for (int i = 0; i < workers; ++i) {
        try {
            m_threads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // The runs are shared by the threads that did start.
            break;
        }
    }
}

CWorkerPool::~CWorkerPool()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

bool CWorkerPool::TakeLocked(Job& job, int& item)
{
    if (job.next >= job.count)
        return false;
    item = job.next++;
    if (job.next == job.count) {
        const auto it =
            std::find_if(m_queue.begin(), m_queue.end(),
                         [&](const std::shared_ptr<Job>& p) { return p.get() == &job; });
        if (it != m_queue.end())
            m_queue.erase(it);
    }
    return true;
}

void CWorkerPool::RunItem(Job& job, int item, std::unique_lock<std::mutex>& lock)
{
    lock.unlock();
    std::exception_ptr error;
    {
        const ItemScope scope(job.nestsInline);
        try {
            if (job.pWork)
                (*job.pWork)(item);
            else
                job.task();
        } catch (...) {
            error = std::current_exception();
        }
    }
    lock.lock();
    if (error)
        job.errors[static_cast<std::size_t>(item)] = error;
    if (++job.finished == job.count)
        m_done.notify_all();
}

void CWorkerPool::Work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        // Keeps the job alive past its removal from the queue by its last item.
        const std::shared_ptr<Job> job = m_queue.front();
        int item = 0;
        if (TakeLocked(*job, item))
            RunItem(*job, item, lock);
    }
}

void CWorkerPool::Run(int count, const std::function<void(int)>& work,
                      const std::function<void()>& first)
{
    Job job;
    job.pWork = &work;
    job.count = std::max(count, 0);
    job.errors.resize(static_cast<std::size_t>(job.count));
    std::exception_ptr firstError;
    const bool inline_ = t_itemDepth > 0 || m_threads.empty() || job.count < 2;
    // Not owned: the job lives on this stack until its last item has finished.
    std::shared_ptr<Job> shared(&job, [](Job*) {});
    if (!inline_) {
        {
            const std::lock_guard lock(m_mutex);
            m_queue.push_back(shared);
        }
        m_wake.notify_all();
    }
    if (first) {
        try {
            first();
        } catch (...) {
            firstError = std::current_exception();
        }
    }
    {
        if (inline_) {
            // On this thread alone, as it stands: a single item's own runs still use the pool.
            for (int item = 0; item < job.count; ++item) {
                try {
                    work(item);
                } catch (...) {
                    job.errors[static_cast<std::size_t>(item)] = std::current_exception();
                }
            }
        } else {
            std::unique_lock lock(m_mutex);
            for (int item = 0; TakeLocked(job, item);)
                RunItem(job, item, lock);
            m_done.wait(lock, [&] { return job.finished == job.count; });
        }
    }
    if (firstError)
        std::rethrow_exception(firstError);
    for (const std::exception_ptr& e : job.errors)
        if (e)
            std::rethrow_exception(e);
}

CWorkerPool::Task CWorkerPool::Submit(std::function<void()> fn)
{
    auto job = std::make_shared<Job>();
    job->task = std::move(fn);
    job->count = 1;
    job->nestsInline = false;
    job->errors.resize(1);
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(job);
    }
    m_wake.notify_one();
    return Task(this, std::move(job));
}

void CWorkerPool::Task::Wait()
{
    if (!m_job)
        return;
    const std::shared_ptr<Job> job = std::move(m_job);
    {
        std::unique_lock lock(m_pPool->m_mutex);
        // Not taken yet: done here.
        int item = 0;
        if (m_pPool->TakeLocked(*job, item))
            m_pPool->RunItem(*job, item, lock);
        m_pPool->m_done.wait(lock, [&] { return job->finished == job->count; });
    }
    if (job->errors.front())
        std::rethrow_exception(job->errors.front());
}

CWorkerPool::Task& CWorkerPool::Task::operator=(Task&& other) noexcept
{
    if (this != &other) {
        try {
            Wait();
        } catch (...) {
            // Dropped, as by the destructor.
        }
        m_pPool = other.m_pPool;
        m_job = std::move(other.m_job);
    }
    return *this;
}

CWorkerPool::Task::~Task()
{
    try {
        Wait();
    } catch (...) {
        // A task nobody waited for has nobody to hand its error to.
    }
}
