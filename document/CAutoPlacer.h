#pragma once

#include "document/CRandom15.h"
#include "document/CRectKdTree.h"
#include "model/BoardCoord.h"
#include "model/Matrix.h"

#include <cstdint>
#include <optional>
#include <vector>

class CTavopcbDoc;
class cFootPrint;
class cPad;

// The automatic placement engine: it moves and turns the unlocked footprints of a board to
// lower a cost made of a prohibitive penalty for leaving the outline's bounding box, the
// squared overlap with every other object, and the squared lengths of the net connections to
// other footprints. One Step optimises one footprint by randomised local improvement with a
// shrinking move size; a pass keeps its arrangement when its total beats the best one.
//
// The footprints move in the document itself while the placer works, without commands (the
// views are redrawn at the end of each pass); RecordMoves then turns everything that moved into
// one undoable edit transaction. A placer lives for one run or one cost computation; after
// RecordMoves it must not be stepped again.
class CAutoPlacer {
public:
    // Position of a footprint: its Matrix translation (micrometres) and its rotation in
    // clockwise quarter turns (0..3 as set; a footprint turned by another angle reads as the
    // nearest quarter turn, where 360 degrees reads as 4).
    struct Position {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t rotation = 0;
        friend bool operator==(const Position&, const Position&) = default;
    };

    // Micrometres added on every side of each rectangle.
    static constexpr std::int32_t kMargin = 500;
    // The tree's region reaches this far beyond the objects and the outline box (micrometres).
    static constexpr std::int32_t kTreeSlack = 5000;
    static constexpr double kOverlapWeight = 0.5;
    static constexpr double kStartNetWeight = 10000000.0;
    // The net weight shrinks by 2/3 after every pass while it is above this.
    static constexpr double kNetWeightFloor = 100000.0;
    // Cost of each side of a footprint's rectangle outside the outline box.
    static constexpr double kOutsidePenalty = 1e90;
    // Trials of one footprint per step.
    static constexpr std::int32_t kTrials = 500;
    // A worse pass keeps its arrangement unless a draw falls below this.
    static constexpr std::int32_t kResetOdds = 8000;
    // A footprint takes its best trial unless a draw is at most this.
    static constexpr std::int32_t kKeepLastOdds = 100;
    // The undo description of the placement's moves.
    static constexpr const char* kDescription = "auto place";

    explicit CAutoPlacer(CTavopcbDoc& doc);
    ~CAutoPlacer();
    CAutoPlacer(const CAutoPlacer&) = delete;
    CAutoPlacer& operator=(const CAutoPlacer&) = delete;

    // The generator starts from this seed instead of the time (tests, benchmarks).
    void SetSeed(std::uint32_t seed) { m_seed = seed; }
    // Seeds the generator, builds the tree, pulls footprints that stick out of the outline box
    // inside and computes the costs.
    void Begin();
    // Optimises one footprint; true while work remains. At the end of a pass the totals are
    // compared and the views redrawn; the run is over once the best total reaches 0.
    bool Step();
    // The cost of footprint k where it stands.
    double ComputeCost(std::int32_t k);
    // The footprint's squared connection lengths to the pads of other footprints, averaged.
    double NetLength(const cFootPrint& footprint) const;
    // Up to trials random moves of footprint k, keeping the best one (mostly).
    void OptimiseOne(std::int32_t trials, std::int32_t k);
    static Position GetPosition(const cFootPrint& footprint);
    // A rotation turned by some quarter turns (either way), wrapped into 0..3.
    static std::int32_t TurnBy(std::int32_t rotation, std::int32_t quarterTurns)
    {
        return (rotation + quarterTurns) & 3;
    }
    // Places footprint k at the position; a rectangle sticking out of the outline box is
    // brought in and the position then reads back where the footprint ended.
    void SetPosition(Position& position, std::int32_t k);

    // One "auto place" edit transaction over the footprints that stand elsewhere than before
    // Begin, committed as a move: attached tracks follow, the board is marked modified. False
    // (and nothing recorded) when none moved.
    bool RecordMoves();

    double GetTotalCost() const { return m_totalCost; }
    double GetBestCost() const { return m_bestCost; }
    std::int32_t GetCount() const { return m_count; }
    std::int32_t GetPass() const { return m_pass; }
    // Trials the last OptimiseOne ran.
    std::int32_t GetLastTrials() const { return m_lastTrials; }
    const std::vector<cFootPrint*>& GetFootprints() const { return m_footprints; }
    const std::vector<double>& GetCosts() const { return m_costs; }

private:
    // One net pad of a footprint with the pads of other footprints on its net, summed once
    // while only that footprint moves: the weighted squared distances from a point P to the
    // partners q (weight 4 on a locked footprint) add up to W |P - c|^2 + spread, with W the
    // weights' sum, c their weighted centre and spread the sum about c, so a trial costs the
    // same however many pads the net holds.
    struct PadTerm {
        CPoint local;  // the pad's centre in the footprint's coordinates
        double weight; // W
        double cx, cy; // c
        double spread;
        double divisor; // (1 + number of partners)^2
    };
    struct NetTerms {
        const cFootPrint* pFootprint = nullptr;
        std::vector<PadTerm> pads;
    };

    CTavopcbDoc& m_doc;
    CRectKdTree m_tree;
    CRect m_outlineBox;
    double m_netWeight = kStartNetWeight;
    double m_totalCost;
    double m_bestCost;
    std::int32_t m_count = 0;
    std::vector<cFootPrint*> m_footprints;
    std::vector<Matrix> m_startMatrices;
    std::vector<Position> m_positions;
    std::vector<Position> m_bestPositions;
    std::vector<double> m_costs;
    std::int32_t m_index = 0;
    std::int32_t m_pass = 0;
    std::int32_t m_lastTrials = 0;
    CRandom15 m_random;
    std::optional<std::uint32_t> m_seed;
    NetTerms m_terms;

    static NetTerms GatherNetTerms(const cFootPrint& footprint);
    static double NetLengthOf(const NetTerms& terms, const Matrix& placement);
    // The translation that brings the rectangle inside the box on each side it sticks out.
    CPoint PullInside(const CRect& rect) const;
    double Overlap(const CRect& rect, const cFootPrint* pSelf) const;
    std::int32_t Rand() { return m_random.Next(); }
    // The difference of two draws, the first one the minuend.
    std::int32_t Spread()
    {
        const std::int32_t first = Rand();
        return first - Rand();
    }
};
