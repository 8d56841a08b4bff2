#include "platform/HeapSettings.h"

#include "tests/common/Sanitizers.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <malloc.h>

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
