#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A few threads kept for drawing the parts of a picture side by side. A run ends when its
// last item is done, whichever threads took part: one that wakes late finds nothing left.
class CBandThreads {
public:
    // The threads of the program's pictures, made on first use.
    static CBandThreads& Instance();

    explicit CBandThreads(int threads);
    ~CBandThreads();
    CBandThreads(const CBandThreads&) = delete;
    CBandThreads& operator=(const CBandThreads&) = delete;

    // work(0) .. work(count - 1), each once, on the threads and the calling one, which first
    // runs first() (when given) and then waits until all are done. What first() or an item
    // throws is thrown again here once every item has ended (first()'s, then by item).
    void Run(int count, const std::function<void(int)>& work,
             const std::function<void()>& first = {});

private:
    void Work();
    // The next item of the run, while the run is still the one of the generation.
    bool Take(std::uint64_t generation, int& item);
    void Finish();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(int)>* m_pFn = nullptr;
    int m_count = 0;
    int m_next = 0;
    int m_finished = 0;
    // Runs started.
    std::uint64_t m_generation = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};
