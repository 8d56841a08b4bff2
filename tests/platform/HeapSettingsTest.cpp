#include "platform/HeapSettings.h"

#include "tests/common/Sanitizers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <thread>
#include <unistd.h>

// A block of a large board's fill (some 48 MB) comes from the heap once the settings are made,
// not from a mapping of its own that the system fills page by page each time.
TEST(HeapSettingsTest, AFillSizedBlockComesFromTheHeap)
{
    if (UnderSanitizer())
        GTEST_SKIP() << "the sanitizers bring their own heap";
    constexpr std::size_t kBytes = 48u << 20;
    const auto mapped = [] { return mallinfo2().hblkhd; };
    void* pBefore = std::malloc(kBytes);
    ASSERT_NE(pBefore, nullptr);
    const std::size_t mappedWithDefaults = mapped();
    std::free(pBefore);
    EXPECT_GE(mappedWithDefaults, kBytes) << "the library's defaults map such a block";

    ApplyHeapSettings();
    const std::size_t before = mapped();
    void* p = std::malloc(kBytes);
    ASSERT_NE(p, nullptr);
    std::memset(p, 1, 4096);
    EXPECT_EQ(mapped(), before);
    std::free(p);
}

namespace {

// The process's resident memory in bytes, read without taking anything from the heap.
std::size_t ResidentBytes()
{
    char text[128] = {};
    const int fd = open("/proc/self/statm", O_RDONLY);
    if (fd < 0)
        return 0;
    const ssize_t length = read(fd, text, sizeof text - 1);
    close(fd);
    unsigned long long size = 0, resident = 0;
    if (length <= 0 || std::sscanf(text, "%llu %llu", &size, &resident) != 2)
        return 0;
    return resident * std::size_t(sysconf(_SC_PAGESIZE));
}

} // namespace

// A worker's heap kept up to 64 MB free at its top, where no other thread's blocks come from,
// beside the memory a large board's triangulation takes next. A block of 32 MB, the first
// that a thread of its own takes, written through and freed there.
TEST(HeapSettingsTest, WhatAThreadFreesAtTheTopOfItsHeapGoesBack)
{
    if (UnderSanitizer())
        GTEST_SKIP() << "the sanitizers bring their own heap";
    constexpr std::size_t kBytes = 32u << 20;
    ApplyHeapSettings();
    std::size_t written = 0, freed = 0;
    std::thread([&] {
        void* p = std::malloc(kBytes);
        ASSERT_NE(p, nullptr);
        std::memset(p, 1, kBytes);
        written = ResidentBytes();
        std::free(p);
        freed = ResidentBytes();
    }).join();
    EXPECT_GT(written, freed + kBytes / 2)
        << "resident " << written << " bytes written, " << freed << " freed";
}
