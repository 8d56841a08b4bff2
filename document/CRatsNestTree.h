#pragma once

#include "platform/CPointerIndexTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CGroup;
class CTavopcbDoc;
class cPad;

// The ratsnest lines of one net: the groups its pads lie in are joined by the shortest set
// of pad-to-pad lines (a minimum spanning tree between groups, pad centres as the points).
// Every group but the last one met in the pad list gets the line that leads from one of its
// pads towards the last group; the last group's line is cleared. A net with n groups thus
// has n - 1 lines.
//
// The tree is found by rounds in which every set of joined groups takes its shortest line to
// another set, each nearest pad found through a 2-d tree over the pads, so a net of n pads
// costs about n log^2 n.
class CRatsNestTree {
public:
    // Pads whose group is processed take part (each group once, in the order of its first
    // pad); their groups' processed bits are cleared as the steps reach them. The pads, their
    // groups and the document stay as they are until the lines are set.
    explicit CRatsNestTree(const std::vector<cPad*>& pads) : m_pads(pads) {}
    // Goes on finding the lines, asking outOfTime every so many pads, points or tree nodes, and
    // sets them once they are found: true then, false when outOfTime said stop first. Hint 7
    // goes out before and after each line changes.
    bool Step(CTavopcbDoc& document, const std::function<bool()>& outOfTime);
    // The lines of the net at once.
    static void Build(CTavopcbDoc& document, const std::vector<cPad*>& pads);

private:
    struct Node {
        std::int32_t lo, hi;    // range of the point order
        std::int32_t low, high; // children, -1 for a leaf
        std::int32_t minX, minY, maxX, maxY;
        std::int32_t set; // the one set all its points belong to, or -1
    };
    struct Point {
        std::int32_t x, y;
        std::int32_t group; // index in the group list
    };

    struct Best {
        std::int64_t distSq;
        std::int32_t from, to;
    };

    // The tree's ranges still to be split into nodes.
    struct Pending {
        std::int32_t lo, hi, parent;
        bool high;
    };

    const std::vector<cPad*>& m_pads;
    std::size_t m_nextPad = 0; // where the walk over the pads goes on
    // The groups' indices while the walk goes on, once a net has more than a few (plus one, 0
    // for none).
    CPointerIndexTable m_groupTable;
    std::vector<CGroup*> m_groups;
    std::vector<Point> m_points;
    std::vector<std::int32_t> m_order;         // point indices, leaves hold ranges of it
    std::vector<Node> m_nodes;                 // pre-order: a parent comes before its children
    std::vector<Pending> m_pending;            // while the tree is being built
    mutable std::vector<std::int32_t> m_stack; // Nearest's nodes to visit, kept for its calls
    // The rounds: the union-find of the groups, the sets as the round began, each set's
    // shortest line so far, the sets left and the next point of the round (0: the round has
    // not begun).
    std::vector<std::int32_t> m_parent;
    std::vector<std::int32_t> m_setOf;
    std::vector<Best> m_best;
    std::int32_t m_sets = 0;
    std::size_t m_nextPoint = 0;
    bool m_treeBuilt = false;
    std::vector<std::pair<std::int32_t, std::int32_t>> m_lines; // pairs of points

    // The walk over the pads and the building of the tree, each from where it stopped; false
    // when outOfTime said stop first.
    bool TakePads(const std::function<bool()>& outOfTime);
    bool BuildTree(const std::function<bool()>& outOfTime);
    // The nearest point of another set than the point's own; -1 when there is none.
    std::int32_t Nearest(std::int32_t point, const std::vector<std::int32_t>& setOf,
                         std::int64_t& bestSq) const;
    // Which set each node's points all share, for the current sets.
    void LabelNodes(const std::vector<std::int32_t>& setOf);
};
