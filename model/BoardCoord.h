#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

// Value types of board coordinates (signed 32-bit micrometres, y growing upwards). Views use
// the same types for device pixels, where they say so.

// A 64-bit sum or difference of coordinates brought back to the 32-bit range, so that damaged
// or extreme values saturate instead of overflowing.
constexpr std::int32_t ClampToInt32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

struct CPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const CPoint&, const CPoint&) = default;
};

// A box given by two corners. It is not kept normalised: mirrored objects hold left > right
// on purpose, so code that needs ordered sides works on Normalized().
struct CRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const CRect&, const CRect&) = default;

    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    CRect Normalized() const
    {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right),
                std::max(top, bottom)};
    }
    // Saturates at the 32-bit range, so a damaged object read from a file cannot overflow.
    CRect Inflated(std::int32_t d) const
    {
        const auto add = [](std::int32_t v, std::int64_t delta) {
            return static_cast<std::int32_t>(
                std::clamp<std::int64_t>(v + delta, INT32_MIN, INT32_MAX));
        };
        return {add(left, -std::int64_t{d}), add(top, -std::int64_t{d}), add(right, d),
                add(bottom, d)};
    }
    // True when a normalised rect has no area.
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // Right and bottom edges excluded (the window system's convention); expects a normalised rect.
    bool Contains(std::int32_t x, std::int32_t y) const
    {
        return x >= left && x < right && y >= top && y < bottom;
    }
    // Whether two normalised rects share some area: touching is not enough, and an empty one
    // overlaps nothing.
    bool Overlaps(const CRect& o) const
    {
        return std::max(left, o.left) < std::min(right, o.right) &&
               std::max(top, o.top) < std::min(bottom, o.bottom);
    }
    // The common part of two normalised rects; empty (IsEmpty) when they do not overlap.
    CRect Intersected(const CRect& o) const
    {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                std::min(bottom, o.bottom)};
    }
    // The union of two normalised rects, as the window system forms it: an empty one adds
    // nothing.
    CRect United(const CRect& o) const
    {
        if (o.IsEmpty())
            return *this;
        if (IsEmpty())
            return o;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom)};
    }
};

// Whether two normalised rects lie more than margin apart along x or along y, so that no
// point of one comes within margin of a point of the other.
inline bool RectsApart(const CRect& a, const CRect& b, std::int64_t margin)
{
    return std::int64_t(b.left) - a.right > margin || std::int64_t(a.left) - b.right > margin ||
           std::int64_t(b.top) - a.bottom > margin || std::int64_t(a.top) - b.bottom > margin;
}

// The smallest rect holding the n points (n >= 1); they lie on its edges, right and bottom
// included.
inline CRect BoundsOf(const CPoint* points, int n)
{
    CRect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < n; ++i) {
        r.left = std::min(r.left, points[i].x);
        r.top = std::min(r.top, points[i].y);
        r.right = std::max(r.right, points[i].x);
        r.bottom = std::max(r.bottom, points[i].y);
    }
    return r;
}
