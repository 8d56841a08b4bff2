#pragma once

#include "platform/CObject.h"

#include <atomic>
#include <cstdint>

// An object shared by counted references (connectivity groups, pad stacks). Holders call
// AddRef when they take it and Release when they let go; the last Release deletes it.
// A new object has no holders, so whoever creates it must AddRef it (or delete it). The
// count is atomic: the pads that share a group let go of it on several threads at once after
// a load.
class CReferencedObject : public CObject {
    TAVO_DECLARE_DYNAMIC(CReferencedObject)
public:
    CReferencedObject() = default;
    CReferencedObject(const CReferencedObject&) = delete;
    CReferencedObject& operator=(const CReferencedObject&) = delete;
    ~CReferencedObject() override = default;

    void AddRef() { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the object when the count reaches 0; the caller must not touch it afterwards.
    void Release()
    {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) <= 1)
            delete this;
    }
    std::int32_t GetRefCount() const { return m_refCount.load(std::memory_order_relaxed); }

private:
    std::atomic<std::int32_t> m_refCount{0};
};

// Points a holder's slot at p: the new reference is taken before the old one is let go, so
// assigning the object the slot already holds keeps it alive.
template <class T> void AssignReference(T*& slot, T* p)
{
    if (p)
        p->AddRef();
    T* pOld = slot;
    slot = p;
    if (pOld)
        pOld->Release();
}
