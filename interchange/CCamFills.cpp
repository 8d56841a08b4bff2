#include "interchange/CCamFills.h"

#include "interchange/CGerberWriter.h"
#include "model/SPoly.h"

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
    for (Entry& entry : m_entries) {
        if (!entry.ready || !entry.ready->IsDone())
            continue;
        const Shapes* pKept = entry.ready->Wait();
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (pKept) {
            entry.kept = pKept;
            entry.done = true;
            m_done.notify_all();
        }
    }
    std::size_t next = 0;
    try {
        for (; next < m_entries.size(); ++next) {
            Entry& entry = m_entries[next];
            if (entry.done)
                continue;
            if (const Shapes* pKept = entry.ready ? entry.ready->Wait() : nullptr) {
                const std::lock_guard<std::mutex> lock(m_mutex);
                entry.kept = pKept;
                entry.done = true;
                m_done.notify_all();
                continue;
            }
            Shapes shapes = Compute(*entry.set, m_regions);
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_entries[next].shapes = std::move(shapes);
            m_entries[next].done = true;
            m_done.notify_all();
        }
    } catch (...) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (; next < m_entries.size(); ++next)
            m_entries[next].done = true;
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
