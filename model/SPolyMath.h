#pragma once

#include "model/SPoly.h"

#include <cstdint>
#include <span>

// Exact integer predicates shared by the polygon code. Differences of 32-bit coordinates
// need 33 bits, so their products are formed in 128 bits and never round.
namespace polymath {

__extension__ typedef __int128 i128;

// Cross product (b - a) x (c - a): positive when c lies left of a->b.
inline i128 Orient(const CPoint& a, const CPoint& b, const CPoint& c)
{
    return i128(std::int64_t{b.x} - a.x) * (std::int64_t{c.y} - a.y) -
           i128(std::int64_t{b.y} - a.y) * (std::int64_t{c.x} - a.x);
}

inline int Sign(i128 v)
{
    return (v > 0) - (v < 0);
}

// Lexicographic order: x first, then y.
inline bool LexLess(const CPoint& a, const CPoint& b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

// Doubled signed area as the sum of (x_prev - x)(y_prev + y): positive counter-clockwise.
inline i128 RingArea2(std::span<const CPoint> pts)
{
    i128 sum = 0;
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const CPoint& p = pts[i == 0 ? n - 1 : i - 1];
        const CPoint& q = pts[i];
        sum += i128(std::int64_t{p.x} - q.x) * (std::int64_t{p.y} + q.y);
    }
    return sum;
}

// floor(num / den + 0.5) for den > 0, exactly.
inline std::int64_t RoundDiv(i128 num, i128 den)
{
    i128 n2 = 2 * num + den;
    i128 d2 = 2 * den;
    i128 q = n2 / d2;
    if ((n2 % d2 != 0) && (n2 < 0))
        --q;
    return static_cast<std::int64_t>(q);
}

} // namespace polymath
