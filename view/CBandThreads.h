#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A few threads kept for drawing the parts of a picture side by side. Every thread takes a
// share of each run, so that a run has wholly ended, on every thread, when Run returns.
class CBandThreads {
public:
    // The threads of the program's pictures, made on first use.
    static CBandThreads& Instance();

    explicit CBandThreads(int threads);
    ~CBandThreads();
    CBandThreads(const CBandThreads&) = delete;
    CBandThreads& operator=(const CBandThreads&) = delete;

    int GetThreadCount() const { return int(m_threads.size()); }
    // fn(0) .. fn(count - 1), each once, on the threads and the calling one, which first
    // runs first() (when given) and then waits until all are done.
    void Run(int count, const std::function<void(int)>& fn,
             const std::function<void()>& first = {});

private:
    void Work();
    // The items of the current run not yet taken: count, then the next, under the mutex.
    bool Take(int& item);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(int)>* m_pFn = nullptr;
    int m_count = 0;
    int m_next = 0;
    // Runs started; the threads that have not yet finished their share of the current one.
    std::uint64_t m_generation = 0;
    int m_pending = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};
