#pragma once

#include <cstdint>
#include <memory>
#include <span>

class CObject;
class cNet;
class cPCBObject;

// One link between board objects, recorded by the object that breaks and restores it. What
// kind, target and extra mean depends on the object's class (track ends, pad attachments and
// net membership, footprint labels). Neither pointer is owned. Position is the object's place
// in the target's list when the link was collected (-1: the link is appended), so that a
// restored link takes its old place and a board saved after an undo keeps its bytes.
struct LinkRecord {
    cPCBObject* pObject = nullptr;
    std::int32_t kind = 0;
    CObject* pTarget = nullptr;
    CObject* pExtra = nullptr;
    std::int32_t position = -1;
};

// A snapshot of links that are cut before a set of objects is detached, copied or written
// and re-made afterwards. Records keep the order the objects produced them in.
class CLinkArray {
public:
    // growBy: how many records the capacity grows by at a time; must not be 0.
    explicit CLinkArray(std::int32_t growBy = 10);
    CLinkArray(const CLinkArray&) = delete;
    CLinkArray& operator=(const CLinkArray&) = delete;

    void Add(const LinkRecord& record);
    // Empties the array; the capacity stays.
    void Clear() { m_count = 0; }
    void Append(const CLinkArray& other);

    // Sets or clears the scratch mark of every object of the list.
    static void SetMarks(std::span<cPCBObject* const> objects, bool on);
    // Every link of the listed objects; a link between two listed objects is recorded once,
    // by the one that comes first.
    void Collect(std::span<cPCBObject* const> objects);
    // Only the links from listed objects to objects outside the list.
    void CollectExternal(std::span<cPCBObject* const> objects);
    // CollectExternal, then each record's link is broken.
    void CollectAndBreak(std::span<cPCBObject* const> objects);
    // One record {pad, 2 (net), net} for every pad in the net's pad list.
    void AddNetPads(cNet& net);
    void BreakAll();
    // Links without a position first, in record order; then those with one, in rising order
    // of position, so that each list gets its entries back at the places they were collected
    // from (all collected before any was broken).
    void RestoreAll();

    std::int32_t GetCount() const { return m_count; }
    std::int32_t GetCapacity() const { return m_capacity; }
    const LinkRecord& operator[](std::int32_t i) const { return m_items[i]; }
    const LinkRecord* begin() const { return m_items.get(); }
    const LinkRecord* end() const { return m_items.get() + m_count; }

    class ScopedBreak;

private:
    std::int32_t m_count = 0;
    std::int32_t m_capacity = 0;
    std::int32_t m_growBy;
    std::unique_ptr<LinkRecord[]> m_items;
};

// Cuts the external links of a set for the lifetime of the guard and restores them when it
// ends, also when the work in between fails with an exception.
class CLinkArray::ScopedBreak {
public:
    explicit ScopedBreak(std::span<cPCBObject* const> objects);
    ~ScopedBreak();
    ScopedBreak(const ScopedBreak&) = delete;
    ScopedBreak& operator=(const ScopedBreak&) = delete;
    const CLinkArray& Links() const { return m_links; }

private:
    CLinkArray m_links;
};
