#pragma once

#include "model/BoardCoord.h"
#include "model/DesignRuleValues.h"
#include "platform/UpdateHint.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <vector>

class CDRCErrorList;
class CGroup;
class cPCBObject;

// What a board object needs of the board that owns it: searches in its object list, its
// outline, enabled layers and design rules, its connectivity groups and error records, and
// the hints to its views. The board document implements it; tests may install a fake.
class IBoardDocument {
public:
    using ObjectList = std::list<std::unique_ptr<cPCBObject>>;

    // A place in the object list held by the caller (searches keep no state of their own).
    // It stays valid while other objects are added or removed, not when its own object
    // leaves the list.
    class ObjectPos {
    public:
        ObjectPos() = default;
        explicit operator bool() const { return m_it != m_end; }

    private:
        friend class CTavopcbDoc;
        ObjectList::const_iterator m_it{};
        ObjectList::const_iterator m_end{};
    };

    virtual ~IBoardDocument() = default;

    // FindNextInRect from the head.
    virtual cPCBObject* FindFirstInRect(ObjectPos& pos, const CRect& rect, std::uint32_t layerMask,
                                        std::uint32_t typeMask) const = 0;
    // From pos on, the first object of a type in typeMask (bit n for type id n), whose bounding
    // rectangle overlaps rect (touching is not enough) and whose layer mask meets layerMask;
    // pos is left after it. nullptr when none.
    virtual cPCBObject* FindNextInRect(ObjectPos& pos, const CRect& rect, std::uint32_t layerMask,
                                       std::uint32_t typeMask) const = 0;
    // FindNextInRect's test over the whole list at once: out receives the objects in list order.
    virtual void FindInRect(const CRect& rect, std::uint32_t layerMask, std::uint32_t typeMask,
                            std::vector<cPCBObject*>& out) const = 0;
    // FindInRect before its test: the objects whose bounding rectangle, as the board files it
    // for its searches, overlaps rect, in list order. Those that pass cPCBObject::MeetsSearch
    // with the normalised rect are FindInRect's, so a caller can test them a few at a time.
    virtual void QueryIndex(const CRect& rect, std::vector<cPCBObject*>& out) const = 0;
    // The board rectangle united with every object's bounding rectangle.
    virtual const CRect& GetExtents() const = 0;
    // The outline as points: the polygon, or the rectangle's four corners from the lower left
    // counter-clockwise.
    virtual std::vector<CPoint> GetBoardOutline() const = 0;
    // The same points without a copy, for checks that ask once per object: the polygon as the
    // document holds it (valid until the outline changes), or the rectangle's corners written
    // to the buffer given.
    virtual std::span<const CPoint> ViewBoardOutline(std::array<CPoint, 4>& corners) const = 0;
    virtual std::uint32_t GetEnabledLayers() const = 0;
    virtual const DesignRuleValues& GetDesignRules() const = 0;
    virtual CDRCErrorList& GetErrorList() = 0;
    // Takes one reference on a new group.
    virtual void AddGroup(CGroup* pGroup) = 0;
    // Sends a hint to every view.
    virtual void Hint(UpdateHint hint, const UpdateArg& arg = {}) = 0;
};
