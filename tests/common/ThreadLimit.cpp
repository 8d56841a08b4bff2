/*
 * Stands in front of the C library's pthread_create, counting the threads in /proc/self/status
 * before each creation and comparing them with one atomic limit.
 */
#include "tests/common/ThreadLimit.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

std::atomic<int> g_limit{-1};

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

// The threads of this process, read without allocating: the callers may be short of memory.
int Threads()
{
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[4096];
    const ssize_t size = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (size <= 0)
        return -1;
    text[size] = '\0';
    // The newline in the pattern ties the match to the start of a line, and 9 is the pattern's
    // length: "\nThreads:\t12" gives 12.
    const char* pLine = std::strstr(text, "\nThreads:");
    return pLine ? std::atoi(pLine + 9) : -1;
}

} // namespace

void threadlimit::SetLimit(int threads)
{
    g_limit = threads;
}

extern "C" int pthread_create(pthread_t* pThread, const pthread_attr_t* pAttributes,
                              void* (*start)(void*), void* pArgument)
{
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    const int limit = g_limit.load();
    // A count that cannot be read is -1, below any limit, so the thread is then created as usual.
    if (limit >= 0 && Threads() >= limit)
        return EAGAIN;
    return real(pThread, pAttributes, start, pArgument);
}
