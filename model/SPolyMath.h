#pragma once

#include "model/SPoly.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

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

// An unsigned key whose order is LexLess's order.
inline std::uint64_t PointKey(const CPoint& p)
{
    return std::uint64_t{static_cast<std::uint32_t>(p.x) ^ 0x80000000u} << 32 |
           (static_cast<std::uint32_t>(p.y) ^ 0x80000000u);
}

inline CPoint KeyPoint(std::uint64_t key)
{
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32) ^ 0x80000000u),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(key) ^ 0x80000000u)};
}

// The passes of RadixSort over n items in a and the scratch room b: true when the sorted
// items end up in b.
template <class T, class KeyOf> bool RadixPasses(T* a, T* b, std::size_t n, KeyOf& keyOf)
{
    std::array<std::array<std::size_t, 256>, 8> counts{};
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t k = keyOf(a[i]);
        for (std::size_t d = 0; d < 8; ++d)
            ++counts[d][(k >> (8 * d)) & 0xFF];
    }
    const std::uint64_t first = keyOf(a[0]);
    bool inB = false;
    for (std::size_t d = 0; d < 8; ++d) {
        std::array<std::size_t, 256>& c = counts[d];
        if (c[(first >> (8 * d)) & 0xFF] == n)
            continue;
        std::size_t sum = 0;
        for (std::size_t& v : c) {
            const std::size_t count = v;
            v = sum;
            sum += count;
        }
        for (std::size_t i = 0; i < n; ++i)
            b[c[(keyOf(a[i]) >> (8 * d)) & 0xFF]++] = std::move(a[i]);
        std::swap(a, b);
        inB = !inB;
    }
    return inB;
}

constexpr std::size_t kRadixSmall = 64;

// Sorts the items stably by an unsigned 64-bit key, a byte at a time from the lowest, in
// linear time; a byte that is the same in every key takes no pass. The order is the one a
// stable comparison sort by the key gives.
template <class T, class KeyOf> void RadixSort(std::vector<T>& items, KeyOf keyOf)
{
    const std::size_t n = items.size();
    if (n < kRadixSmall) {
        std::stable_sort(items.begin(), items.end(),
                         [&](const T& a, const T& b) { return keyOf(a) < keyOf(b); });
        return;
    }
    std::vector<T> scratch(n);
    if (RadixPasses(items.data(), scratch.data(), n, keyOf))
        items.swap(scratch);
}

// The same order on a range, with scratch room of the range's size.
template <class T, class KeyOf>
void RadixSort(std::span<T> items, std::span<T> scratch, KeyOf keyOf)
{
    const std::size_t n = items.size();
    if (n < kRadixSmall) {
        std::stable_sort(items.begin(), items.end(),
                         [&](const T& a, const T& b) { return keyOf(a) < keyOf(b); });
        return;
    }
    if (RadixPasses(items.data(), scratch.data(), n, keyOf))
        std::move(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(n), items.begin());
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
