#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class CDRCErrorList;
class cPCBObject;
struct DesignRuleValues;

// What the design-rule checks of a run of board objects find while they only read the board:
// the records, the joins of touching copper, the visited marks, the new groups of pads and
// the redraws, each object's in the order its check met them. Runs are checked like this on
// several threads at once, each into its own findings; the calling thread then applies them
// object by object in list order, which changes the error list, the groups and the marks
// exactly as checking the objects one after the other does.
//
// A check passes over partners checked before it. For an object checked before the runs that
// is its visited mark; for an object of the runs it is the runs' order, which the caller gives
// for every object whose check marks it visited.
class CDRCFindings {
public:
    enum class Kind : std::uint8_t {
        kVisit,  // the object is marked visited
        kGroup,  // a pad without a group gets a new one
        kRecord, // AddUnique of the type with both objects
        kJoin,   // the object's MergeConnectivity with the other
        kRedraw, // the object is redrawn
        kCheck,  // the object is checked when applied: its check does more than read
    };
    // Where each object comes in the runs, from 0 (footprints by their children), sorted by
    // the object's address for the lookup.
    using RunOrder = std::vector<std::pair<const cPCBObject*, std::uint32_t>>;

    explicit CDRCFindings(const RunOrder& order) : m_order(order) {}

    // Whether the object counts as checked before the object now being checked.
    bool IsVisited(const cPCBObject& object) const;
    void Note(Kind kind, cPCBObject& object, cPCBObject* pOther = nullptr, std::int32_t type = 0);
    // The notes from here on are the next object's; pRedrawOnShort is redrawn when one of its
    // joins finds a short (a footprint, for its children).
    void BeginObject(cPCBObject* pRedrawOnShort);

    std::size_t GetObjectCount() const { return m_objects.size(); }
    // Applies the notes of the index-th object to the board and to the error list.
    void ApplyObject(std::size_t index, const DesignRuleValues& rules, CDRCErrorList& errors) const;

private:
    struct Entry {
        Kind kind;
        std::int32_t type;
        cPCBObject* pObject;
        cPCBObject* pOther;
    };
    // The object's place in the runs; none for an object outside them.
    const std::uint32_t* FindOrder(const cPCBObject& object) const;

    struct Object {
        std::size_t first; // its first entry
        cPCBObject* pRedrawOnShort;
    };
    const RunOrder& m_order;
    std::vector<Entry> m_entries;
    std::vector<Object> m_objects;
    // The order of the object being checked, the last one marked visited.
    std::uint32_t m_current = 0;
};
