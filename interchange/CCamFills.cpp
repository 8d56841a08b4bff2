#include "interchange/CCamFills.h"

#include "interchange/CGerberWriter.h"
#include "model/SPoly.h"

#include <algorithm>
#include <numeric>

static_assert(CFillShapes::kFill == CGerberWriter::kFill &&
              CFillShapes::kOutline == CGerberWriter::kOutline);

void CCamFills::Expect(const std::vector<const SPoly*>& sets, bool regions,
                       const std::vector<CFillShapes*>& ready)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_regions = regions;
    m_entries.clear();
    for (std::size_t i = 0; i < sets.size(); ++i) {
        CFillShapes* pReady = i < ready.size() ? ready[i] : nullptr;
        if (pReady && (pReady->GetFill() != sets[i] || pReady->GetRegions() != regions))
            pReady = nullptr;
        m_entries.push_back({sets[i], pReady, std::nullopt, nullptr, false});
    }
}

void CCamFills::Prepare()
{
    // Shapes already there are handed over first, so that their files need not wait for
    // the ones still to be computed.
    std::vector<std::size_t> order(m_entries.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_partition(order.begin(), order.end(), [&](std::size_t i) {
        return m_entries[i].ready && m_entries[i].ready->IsDone();
    });
    std::size_t next = 0;
    try {
        for (; next < order.size(); ++next) {
            Entry& entry = m_entries[order[next]];
            if (const Shapes* pKept = entry.ready ? entry.ready->Wait() : nullptr) {
                const std::lock_guard<std::mutex> lock(m_mutex);
                entry.kept = pKept;
                entry.done = true;
                m_done.notify_all();
                continue;
            }
            Shapes shapes = Compute(*entry.set, m_regions);
            const std::lock_guard<std::mutex> lock(m_mutex);
            entry.shapes = std::move(shapes);
            entry.done = true;
            m_done.notify_all();
        }
    } catch (...) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (; next < order.size(); ++next)
            m_entries[order[next]].done = true;
        m_done.notify_all();
        throw;
    }
}

const CCamFills::Shapes* CCamFills::Take(const SPoly* pSet, bool regions,
                                         std::optional<Shapes>& owned)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (regions != m_regions)
        return nullptr;
    for (Entry& entry : m_entries) {
        if (entry.set != pSet || (entry.done && !entry.shapes && !entry.kept))
            continue;
        m_done.wait(lock, [&] { return entry.done; });
        const Shapes* pKept = entry.kept;
        entry.kept = nullptr;
        if (pKept)
            return pKept;
        if (!entry.shapes)
            return nullptr;
        owned = std::move(entry.shapes);
        entry.shapes.reset();
        return &*owned;
    }
    return nullptr;
}
