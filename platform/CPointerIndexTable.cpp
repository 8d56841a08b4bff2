/*
 * Maps addresses to indices by linear probing in one array, where a null key marks an empty slot.
 * Insert and Reserve keep at least half the slots empty, which is what lets the probe loops end.
 */
#include "platform/CPointerIndexTable.h"

#include <algorithm>
#include <bit>

namespace {

constexpr std::size_t kMinSlots = 64;

} // namespace

void CPointerIndexTable::Reserve(std::size_t count)
{
    // Room for 100 entries means 200 slots, rounded up to 256; SlotOf's mask needs a power of two.
    const std::size_t slots = std::bit_ceil(std::max(kMinSlots, 2 * count));
    if (slots > m_slots.size())
        Grow(slots);
}

std::size_t CPointerIndexTable::SlotOf(const void* p) const
{
    // Fibonacci hashing of the address; its low bits are alignment and say little.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (m_slots.size() - 1);
}

std::uint32_t CPointerIndexTable::Find(const void* p) const
{
    if (m_slots.empty())
        return 0;
    for (std::size_t i = SlotOf(p);; i = (i + 1) & (m_slots.size() - 1)) {
        const Slot& slot = m_slots[i];
        if (slot.key == p)
            return slot.index;
        if (!slot.key)
            return 0;
    }
}

void CPointerIndexTable::Insert(const void* p, std::uint32_t index)
{
    // With 64 slots the 32nd entry still fits, and the 33rd doubles the table first.
    if (2 * (m_count + 1) > m_slots.size())
        Grow(std::max(kMinSlots, 2 * m_slots.size()));
    std::size_t i = SlotOf(p);
    while (m_slots[i].key)
        i = (i + 1) & (m_slots.size() - 1);
    m_slots[i] = {p, index};
    ++m_count;
}

void CPointerIndexTable::Grow(std::size_t slots)
{
    std::vector<Slot> old(slots);
    old.swap(m_slots);
    // Insert counts each entry again as it moves over.
    m_count = 0;
    for (const Slot& slot : old)
        if (slot.key)
            Insert(slot.key, slot.index);
}
