#pragma once

#include "platform/CReferencedObject.h"

#include <cstdint>

class cNet;

// A connectivity group: a set of copper objects that are electrically joined. Every board
// object holding it, and the document's group array, hold one counted reference each.
// Groups are derived data and are never stored.
class CGroup : public CReferencedObject {
    TAVO_DECLARE_DYNAMIC(CGroup)
public:
    // Bit of m_flags: processed in the current connectivity pass.
    static constexpr std::int32_t kProcessed = 0x1;

    CGroup() = default;
    ~CGroup() override;

    // The union-find root: the group itself when it has no parent.
    CGroup* Root();
    // Unites the sets of a and b: a's root gets b's root as parent. The net of a's root
    // passes to b's root, or, when a's root has none, b's root's net to a's root.
    static void Union(CGroup* a, CGroup* b);
    // Gives the group and each of its ancestors the net; nothing when pNet is null.
    static void SetNetOnChain(CGroup* pGroup, cNet* pNet);

    CGroup* GetParent() const { return m_pParent; }

    std::int32_t m_flags = 0;
    cNet* m_pNet = nullptr; // not owned

    // Ratsnest line from a pad of this group to a pad of another group of the net,
    // micrometres; all zero means no line.
    std::int32_t m_x1 = 0;
    std::int32_t m_y1 = 0;
    std::int32_t m_x2 = 0;
    std::int32_t m_y2 = 0;

private:
    // The parent is a counted reference, so a chain stays walkable even when the document
    // drops its array entry of an ancestor while descendants are still held by objects.
    void SetParent(CGroup* pParent);
    CGroup* m_pParent = nullptr;
};
