#pragma once

#include "platform/CWorkerPool.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace polymath {

// Work of this size in pieces of about perPiece each, no more pieces than threads: one piece
// for work below perPiece.
inline int PiecesFor(std::size_t work, std::size_t perPiece)
{
    return static_cast<int>(
        std::min<std::size_t>(std::size_t(CWorkerPool::PieceThreads()), work / perPiece + 1));
}

// The items [first, second) of piece k when count pieces share size items in order.
inline std::pair<std::size_t, std::size_t> PieceRange(std::size_t size, int count, int k)
{
    const auto start = [&](int i) {
        return size * static_cast<std::size_t>(i) / static_cast<std::size_t>(count);
    };
    return {start(k), start(k + 1)};
}

// Cuts items into pieces of about equal weight, item i beginning at weight starts[i] (rising)
// of total in all: the first item of each piece, then items.
inline std::vector<std::size_t> PieceFirsts(const std::size_t* starts, std::size_t items,
                                            std::size_t total, std::size_t pieces)
{
    std::vector<std::size_t> firsts(pieces + 1, items);
    for (std::size_t k = 0, i = 0; k < pieces; ++k) {
        while (i < items && starts[i] * pieces < total * k)
            ++i;
        firsts[k] = i;
    }
    return firsts;
}

} // namespace polymath
