#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The index an archive gave each object or class it met, found by address. Open addressing
// in one array: a board file names hundreds of thousands of objects, each looked up several
// times, and a node per entry would cost an allocation and a cache miss more per lookup.
class CPointerIndexTable {
public:
    // Room for count entries without growing.
    void Reserve(std::size_t count);
    // The index stored for p, or 0 (no entry; archives never hand out index 0).
    std::uint32_t Find(const void* p) const;
    // Stores index (not 0) for p, which has no entry yet.
    void Insert(const void* p, std::uint32_t index);

private:
    struct Slot {
        const void* key = nullptr;
        std::uint32_t index = 0;
    };
    std::vector<Slot> m_slots; // a power of two long, at most half full
    std::size_t m_count = 0;

    std::size_t SlotOf(const void* p) const;
    void Grow(std::size_t slots);
};
