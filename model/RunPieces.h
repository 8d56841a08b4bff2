#pragma once

#include "platform/CWorkerPool.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace polymath {

// Runs work(k) for every piece k in 0..count-1 and returns when all are done: the caller's
// thread and the program's workers (no more than kMaxThreads in all) take the pieces in turn
// (see CWorkerPool). Each piece writes only its own output and nothing a piece reads is written
// meanwhile, so what the pieces make is the same whatever the threads and their scheduling. The
// first exception a piece throws (by piece number) is thrown again here once every piece has
// ended.
constexpr int kMaxThreads = CWorkerPool::kMaxThreads;

// The number of threads RunPieces runs on when given enough pieces.
inline int PieceThreads()
{
    return CWorkerPool::PieceThreads();
}

// Work of this size in pieces of about perPiece each, no more pieces than threads: one piece
// for work below perPiece.
inline int PiecesFor(std::size_t work, std::size_t perPiece)
{
    return static_cast<int>(
        std::min<std::size_t>(std::size_t(PieceThreads()), work / perPiece + 1));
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

template <class F> void RunPieces(int count, F&& work)
{
    const std::function<void(int)> fn = [&work](int k) { work(k); };
    CWorkerPool::Instance().Run(count, fn);
}

} // namespace polymath
