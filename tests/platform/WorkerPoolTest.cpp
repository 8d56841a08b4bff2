#include "platform/CWorkerPool.h"
#include "tests/common/LimitedChild.h"
#include "tests/common/ThreadLimit.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Pools of no workers (every thread refused), one and several: an item that throws does not
// stop the others, the run ends with every item done and hands on first()'s error, else the
// first by item, and the pool serves the next run.
TEST(WorkerPool, AnItemThatThrowsEndsTheRunAsTheOthersDoWhateverThreadsStarted)
{
    for (const int workers : {0, 1, 3}) {
        SCOPED_TRACE(workers);
        CWorkerPool pool(workers);
        std::vector<std::atomic<int>> runs(16);
        try {
            pool.Run(16, [&](int item) {
                ++runs[static_cast<std::size_t>(item)];
                if (item == 5 || item == 11)
                    throw std::runtime_error(item == 5 ? "five" : "eleven");
            });
            ADD_FAILURE() << "the error was not handed on";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "five");
        }
        for (const auto& r : runs)
            EXPECT_EQ(r.load(), 1);
        std::atomic<int> done{0};
        EXPECT_THROW(pool.Run(
                         8, [&](int) { ++done; }, [] { throw std::logic_error("first"); }),
                     std::logic_error);
        EXPECT_EQ(done.load(), 8);
    }
}

// A run asked for inside an item is done by the thread of that item, so it never waits for
// workers that are all inside the outer run; runs asked for at once by unrelated threads
// (the painting thread and a background task) share the workers.
TEST(WorkerPool, NestedAndSideBySideRunsEnd)
{
    CWorkerPool pool(3);
    std::atomic<int> inner{0};
    std::atomic<int> foreign{0};
    pool.Run(8, [&](int) {
        const std::thread::id outer = std::this_thread::get_id();
        pool.Run(8, [&](int) {
            if (std::this_thread::get_id() != outer)
                ++foreign;
            ++inner;
        });
    });
    EXPECT_EQ(inner.load(), 64);
    EXPECT_EQ(foreign.load(), 0);

    std::atomic<int> total{0};
    CWorkerPool::Task task = pool.Submit([&] {
        for (int i = 0; i < 20; ++i)
            pool.Run(4, [&](int) { ++total; });
    });
    for (int i = 0; i < 20; ++i)
        pool.Run(4, [&](int) { ++total; });
    task.Wait();
    EXPECT_EQ(total.load(), 160);
}

// A task no worker can take (none started, or all busy) is done by the thread that waits for
// it; its error is thrown there. The handle waits for a task left unwaited.
TEST(WorkerPool, ATaskIsDoneByItsWaiterWhenNoWorkerTookIt)
{
    CWorkerPool none(0);
    bool ran = false;
    CWorkerPool::Task task = none.Submit([&] { ran = true; });
    EXPECT_FALSE(ran);
    task.Wait();
    EXPECT_TRUE(ran);
    CWorkerPool::Task failing = none.Submit([] { throw std::runtime_error("task"); });
    EXPECT_THROW(failing.Wait(), std::runtime_error);

    CWorkerPool one(1);
    std::atomic<int> count{0};
    {
        const CWorkerPool::Task a = one.Submit([&] { ++count; });
        const CWorkerPool::Task b = one.Submit([&] { ++count; });
    }
    EXPECT_EQ(count.load(), 2);
}

namespace {

// Whether condition came true within ten seconds (this folder's tests run without Qt's event
// loop).
bool Within10s(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace

// A run's items and a task ahead go before the tasks queued, so that a run waited for now is
// not kept behind work that can wait: a worker freed in the middle of a run takes its next
// item, then the task ahead, then the others in order.
TEST(WorkerPool, RunsAndTasksAheadGoBeforeTheQueuedTasks)
{
    CWorkerPool pool(1);
    std::mutex mutex;
    std::vector<std::string> byWorker;
    std::thread::id worker;
    const auto record = [&](const std::string& what) {
        const std::lock_guard lock(mutex);
        if (std::this_thread::get_id() == worker)
            byWorker.push_back(what);
    };
    const auto recorded = [&](std::size_t count) {
        return Within10s([&] {
            const std::lock_guard lock(mutex);
            return byWorker.size() >= count;
        });
    };
    std::atomic<bool> started{false}, open{false};
    CWorkerPool::Task busy = pool.Submit([&] {
        {
            const std::lock_guard lock(mutex);
            worker = std::this_thread::get_id();
        }
        started = true;
        ASSERT_TRUE(Within10s([&] { return open.load(); })) << "the run never let the task go on";
        record("busy");
    });
    ASSERT_TRUE(Within10s([&] { return started.load(); })) << "no worker took the task";
    CWorkerPool::Task later = pool.Submit([&] { record("later"); });
    CWorkerPool::Task ahead = pool.Submit([&] { record("ahead"); }, true);
    pool.Run(2, [&](int item) {
        record("run");
        if (item == 0 && std::this_thread::get_id() != worker) {
            open = true;
            EXPECT_TRUE(recorded(2)) << "the worker took nothing after its task";
        }
    });
    ASSERT_TRUE(recorded(4)) << "the worker did not take every task";
    EXPECT_EQ(byWorker, (std::vector<std::string>{"busy", "run", "ahead", "later"}));
}

// The pool took all its threads when made, the system's limit or not, and left none for the
// threads that start later (Qt's painting waited forever for one). It starts a worker when a
// run or task finds none free, up to its maximum; one the system refuses is left out and asked
// for again by a later run, the work being done by the threads there are.
TEST(WorkerPool, WorkersStartAsRunsNeedThemAndThoseRefusedAreLeftOut)
{
    const int before = limited::ThreadCount();
    CWorkerPool pool(3);
    EXPECT_EQ(pool.Workers(), 0);
    EXPECT_EQ(limited::ThreadCount(), before);

    threadlimit::SetLimit(before);
    std::atomic<int> done{0};
    pool.Run(16, [&](int) { ++done; });
    CWorkerPool::Task task = pool.Submit([&] { ++done; });
    task.Wait();
    EXPECT_EQ(done.load(), 17);
    EXPECT_EQ(pool.Workers(), 0);

    // One thread more may start.
    threadlimit::SetLimit(before + 1);
    pool.Run(16, [&](int) { ++done; });
    EXPECT_EQ(pool.Workers(), 1);

    threadlimit::SetLimit(-1);
    pool.Run(16, [&](int) { ++done; });
    EXPECT_GE(pool.Workers(), 1);
    EXPECT_LE(pool.Workers(), 3);
}
