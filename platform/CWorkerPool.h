#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The program's worker threads, kept for its whole life: every piece of work done side by side
// (drawing, checks, loading, manufacturing output) runs on them and on the thread that asks.
// A run ends when its last item is done, whichever threads took part, so the threads that
// could not be started are never waited for: with none at all, every run is done by its
// caller. A run asked for inside an item of another run is done by the thread that asks.
class CWorkerPool {
public:
    struct Job;

    // Work handed to the pool to be done beside the thread that submitted it. The task is
    // taken by a worker when one is free; Wait does it on the waiting thread when none has
    // taken it yet, so waiting always ends. A task left without Wait is waited for (and its
    // error dropped) when its handle is destroyed.
    class Task {
    public:
        Task() = default;
        Task(Task&&) noexcept = default;
        Task& operator=(Task&& other) noexcept;
        ~Task();
        // Returns once the task has run, throwing on what it threw. Nothing when empty.
        void Wait();
        bool Valid() const { return m_job != nullptr; }

    private:
        friend class CWorkerPool;
        Task(CWorkerPool* pPool, std::shared_ptr<Job> job) : m_pPool(pPool), m_job(std::move(job))
        {
        }
        CWorkerPool* m_pPool = nullptr;
        std::shared_ptr<Job> m_job;
    };

    // The program's pool: up to as many workers as PieceThreads gives besides the thread that
    // asks, started as runs and tasks need them (fewer when the system refuses some). Qt's own
    // pool gets its threads before the first (KeepQtPoolThreads).
    static CWorkerPool& Instance();
    // The number of threads a run of enough items is shared by, the caller's included, when
    // every worker starts: hardware threads, at most kMaxThreads.
    static int PieceThreads();
    // Enough to pay on a desktop machine, few enough to leave it room for everything else.
    static constexpr int kMaxThreads = 8;

    // A pool of at most maxWorkers threads, none started yet: a run or task that finds no
    // free worker starts one; a thread the system refuses is left out, and asked for again by
    // a later run.
    explicit CWorkerPool(int maxWorkers);
    ~CWorkerPool();
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    // The threads started so far.
    int Workers() const;

    // work(0) .. work(count - 1), each once, on the workers and the calling thread, which
    // first runs first() (when given) and then takes items until none are left, and returns
    // when all are done. An item or first() that throws ends as the others do; first()'s
    // error, else the first by item, is thrown again here once the run is over.
    void Run(int count, const std::function<void(int)>& work,
             const std::function<void()>& first = {});
    // Hands fn to a worker and returns at once; see Task. A run's items and a task ahead are
    // taken before the other tasks queued, the latest first: their callers wait for them now
    // or soon, while the other tasks are work for the threads left idle.
    Task Submit(std::function<void()> fn, bool ahead = false);

private:
    void Work();
    // Under the lock: starts workers until wanted of them are free or none more may start.
    void StartWorkersLocked(int wanted);
    // Runs item of job on this thread and counts it done.
    void RunItem(Job& job, int item, std::unique_lock<std::mutex>& lock);
    // The next item of job for the calling thread, under the lock; false when none is left.
    bool TakeLocked(Job& job, int& item);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    // Jobs with items nobody has taken: the runs and tasks ahead, latest first, then the other
    // tasks, oldest first.
    std::deque<std::shared_ptr<Job>> m_queue;
    bool m_stop = false;
    int m_maxWorkers = 0;
    int m_busy = 0; // workers inside an item
    std::vector<std::thread> m_threads;
};

// Qt's raster engine hands large fills and image conversions to Qt's global thread pool and
// waits for them, and a pool thread the system refuses never runs what it was handed: the
// painter would wait forever. So Qt's pool takes its few threads once, before the program's
// own pool starts any, keeps them, and never asks the system for more. Once per process;
// the program calls it at start-up, the pool before its first worker.
void KeepQtPoolThreads();
