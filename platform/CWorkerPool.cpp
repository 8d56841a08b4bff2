#include "platform/CWorkerPool.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <new>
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

// Qt's pool shares a fill among this many threads at most; the program's own pictures do not
// use it, and every thread it keeps is one fewer for the program's pool under a thread limit.
constexpr int kQtPoolThreads = 2;
// A started thread runs its first work at once; one that has not after this long was refused.
constexpr int kQtThreadStartMs = 10000;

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
    static CWorkerPool pool((KeepQtPoolThreads(), PieceThreads() - 1));
    return pool;
}

int CWorkerPool::PieceThreads()
{
    return std::min(kMaxThreads,
                    static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}

CWorkerPool::CWorkerPool(int maxWorkers) : m_maxWorkers(std::max(maxWorkers, 0))
{
    m_threads.reserve(static_cast<std::size_t>(m_maxWorkers));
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

int CWorkerPool::Workers() const
{
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(m_threads.size());
}

void CWorkerPool::StartWorkersLocked(int wanted)
{
    int free = static_cast<int>(m_threads.size()) - m_busy;
    while (free < wanted && static_cast<int>(m_threads.size()) < m_maxWorkers) {
        try {
            // Reserved for every worker: the vector never grows here.
            m_threads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // The run is shared by the threads there are.
            return;
        } catch (const std::bad_alloc&) {
            return;
        }
        ++free;
    }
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
        if (TakeLocked(*job, item)) {
            ++m_busy;
            RunItem(*job, item, lock);
            --m_busy;
        }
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
    bool inline_ = t_itemDepth > 0 || m_maxWorkers == 0 || job.count < 2;
    // Not owned: the job lives on this stack until its last item has finished.
    std::shared_ptr<Job> shared(&job, [](Job*) {});
    if (!inline_) {
        {
            const std::lock_guard lock(m_mutex);
            StartWorkersLocked(job.count - 1);
            inline_ = m_threads.empty();
            if (!inline_)
                m_queue.push_front(shared);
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

CWorkerPool::Task CWorkerPool::Submit(std::function<void()> fn, bool ahead)
{
    auto job = std::make_shared<Job>();
    job->task = std::move(fn);
    job->count = 1;
    job->nestsInline = false;
    job->errors.resize(1);
    {
        const std::lock_guard lock(m_mutex);
        StartWorkersLocked(1);
        if (ahead)
            m_queue.push_front(job);
        else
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

void KeepQtPoolThreads()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QThreadPool* pPool = QThreadPool::globalInstance();
        pPool->setExpiryTimeout(-1);
        // Each thread is held by its first work until all have started, so that the next one
        // is a new thread. A thread the system refuses never runs its work, which Qt's pool
        // then waits for to the end (the program's last wait included): a thread of the
        // program's own is tried first, and Qt's pool is asked only when that one started.
        struct Gate {
            QSemaphore started;
            QSemaphore open;
        };
        // Static, since the threads still hold it after this returns; it is asked only inside
        // Qt's code, so that the thread checker, which cannot see Qt's own locks, sees no access.
        static Gate gate;
        const int wanted = std::min(kQtPoolThreads, std::max(1, QThread::idealThreadCount()));
        const auto canStart = [] {
            try {
                std::thread([] {}).join();
                return true;
            } catch (const std::system_error&) {
                return false;
            }
        };
        int threads = 0;
        bool refused = false;
        while (threads < wanted && !refused && canStart()) {
            pPool->start([] {
                gate.started.release();
                gate.open.acquire();
            });
            refused = !gate.started.tryAcquire(1, kQtThreadStartMs);
            if (!refused)
                ++threads;
        }
        // Counted as busy forever, a refused thread takes no place of a working one. With no
        // thread at all, Qt's pool is left to ask again when it needs one.
        if (threads > 0)
            pPool->setMaxThreadCount(threads + (refused ? 1 : 0));
        gate.open.release(wanted);
    });
}
