#include "view/CBandThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

// An item that throws does not stop the others; the run ends with every item done and hands
// on the first error by item, and the threads serve the next run.
TEST(BandThreads, AnItemThatThrowsEndsTheRunAsTheOthersDo)
{
    CBandThreads threads(3);
    std::vector<std::atomic<int>> runs(16);
    try {
        threads.Run(16, [&](int item) {
            ++runs[static_cast<std::size_t>(item)];
            if (item == 5 || item == 11)
                throw std::runtime_error(item == 5 ? "five" : "eleven");
        });
        FAIL() << "the error was not handed on";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "five");
    }
    for (const auto& r : runs)
        EXPECT_EQ(r.load(), 1);
    std::atomic<int> next{0};
    threads.Run(8, [&](int) { ++next; });
    EXPECT_EQ(next.load(), 8);
}
