#pragma once

#include "model/SPoly.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// A plain integer polygon (micrometres, y up) that can carry a chain of hole polygons.
// The outline heads the chain and owns the holes that follow it.
class CPointArray {
public:
    CPointArray(const CPoint* pPoints = nullptr, std::int32_t nCount = 0);
    // Copies the points only; the copy has no chain links.
    CPointArray(const CPointArray& other);
    CPointArray& operator=(const CPointArray& other);
    virtual ~CPointArray();

    void SetPoints(const CPoint* pPoints, std::int32_t nCount);
    // The capacity grows by the increment; the points are kept.
    void Grow(std::int32_t nIncrement);

    // -1 degenerate (fewer than 3 points or zero area), 1 clockwise, 0 counter-clockwise.
    int Orientation() const;
    // True when two edges cross; adjacent edges meeting at their shared point do not count.
    bool SelfIntersects() const;
    void Reverse();
    // Removes repeated and collinear points: 0 clean, 1 still crosses itself, 2 fewer than
    // 3 points remain.
    int Clean();
    // Moves every edge by d (micrometres) to the left of its direction, right for d < 0.
    void Offset(std::int32_t d);
    // Bridges every hole of the chain into the outline; the bridged holes are deleted.
    void MergeHoles();
    // Appends a hole at the end of the chain.
    void AddHole(std::unique_ptr<CPointArray> pHole);

    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_points.size()); }
    std::int32_t GetCapacity() const { return m_nCapacity; }
    std::span<const CPoint> Points() const { return m_points; }
    const CPoint& operator[](std::int32_t i) const { return m_points[static_cast<std::size_t>(i)]; }
    CPointArray* Next() const { return m_pNext.get(); }
    CPointArray* Prev() const { return m_pPrev; }

private:
    std::vector<CPoint> m_points; // the count is its size
    std::int32_t m_nCapacity = 0;
    std::unique_ptr<CPointArray> m_pNext; // the first hole (on the outline) or the next hole
    CPointArray* m_pPrev = nullptr;

    void Reserve(std::int32_t nCapacity);
};

// Edge P1-P2 against bridge Q1-Q2: true when they meet, the bridge's end Q2 not counting.
bool SegmentsIntersect(std::int32_t p1x, std::int32_t p1y, std::int32_t p2x, std::int32_t p2y,
                       std::int32_t q1x, std::int32_t q1y, std::int32_t q2x, std::int32_t q2y);
