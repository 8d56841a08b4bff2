#pragma once

#include "model/SPolyMath.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace polymath {

struct Box {
    std::int32_t x1, y1, x2, y2;
};

template <class S> Box BoxOf(const S& s)
{
    return {std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y), std::max(s.a.x, s.b.x),
            std::max(s.a.y, s.b.y)};
}

// Reports every pair (i, j) of boxes that overlap or touch, where i is a query box and j an
// inserted box met earlier in x order. A sweep over x keeps the active boxes in bands of y
// (about one typical edge high), so a query looks only at active boxes of its own bands.
template <class F>
inline void BoxSweep(const std::vector<Box>& boxes, const std::vector<char>& insert,
                     const std::vector<char>& query, F&& report)
{
    const int n = static_cast<int>(boxes.size());
    // Box indices with their left or right x as an unsigned key.
    const auto xKey = [](std::int32_t x) {
        return std::uint64_t{static_cast<std::uint32_t>(x) ^ 0x80000000u};
    };
    std::vector<std::pair<std::uint64_t, int>> order, ends;
    std::vector<std::int64_t> heights;
    std::int64_t ylo = INT64_MAX, yhi = INT64_MIN;
    for (int i = 0; i < n; ++i) {
        if (insert[i] || query[i])
            order.push_back({xKey(boxes[i].x1), i});
        if (insert[i]) {
            ends.push_back({xKey(boxes[i].x2), i});
            heights.push_back(std::int64_t{boxes[i].y2} - boxes[i].y1);
            ylo = std::min<std::int64_t>(ylo, boxes[i].y1);
            yhi = std::max<std::int64_t>(yhi, boxes[i].y2);
        }
    }
    if (ends.empty() || order.empty())
        return;
    std::nth_element(heights.begin(),
                     heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2),
                     heights.end());
    const std::int64_t range = yhi - ylo + 1;
    const std::int64_t maxBands = 4 * static_cast<std::int64_t>(ends.size()) + 1;
    const std::int64_t band =
        std::max({heights[heights.size() / 2] + 1, range / maxBands + 1, std::int64_t{1}});
    const std::int64_t bandCount = range / band + 1;
    const auto bandOf = [&](std::int64_t y) {
        return static_cast<std::int64_t>(
            std::clamp<std::int64_t>((y - ylo) / band, 0, bandCount - 1));
    };
    std::vector<std::vector<int>> bands(static_cast<std::size_t>(bandCount));
    std::vector<char> dead(static_cast<std::size_t>(n), 0);
    const auto keyOf = [](const std::pair<std::uint64_t, int>& e) { return e.first; };
    RadixSort(order, keyOf);
    RadixSort(ends, keyOf);
    std::size_t nextEnd = 0;
    for (const auto& [start, i] : order) {
        const Box& b = boxes[i];
        for (; nextEnd < ends.size() && ends[nextEnd].first < start; ++nextEnd)
            dead[static_cast<std::size_t>(ends[nextEnd].second)] = 1;
        if (query[i] && b.y2 >= ylo && b.y1 <= yhi) {
            const std::int64_t b1 = bandOf(b.y1), b2 = bandOf(b.y2);
            for (std::int64_t k = b1; k <= b2; ++k) {
                std::vector<int>& list = bands[static_cast<std::size_t>(k)];
                for (std::size_t m = 0; m < list.size();) {
                    const int j = list[m];
                    if (dead[static_cast<std::size_t>(j)]) {
                        list[m] = list.back();
                        list.pop_back();
                        continue;
                    }
                    ++m;
                    const Box& o = boxes[static_cast<std::size_t>(j)];
                    // Each pair is reported in the first band the two boxes share.
                    if (o.y2 >= b.y1 && o.y1 <= b.y2 && std::max(bandOf(o.y1), b1) == k && j != i)
                        report(i, j);
                }
            }
        }
        if (insert[i]) {
            const std::int64_t b1 = bandOf(b.y1), b2 = bandOf(b.y2);
            for (std::int64_t k = b1; k <= b2; ++k)
                bands[static_cast<std::size_t>(k)].push_back(i);
        }
    }
}

} // namespace polymath
