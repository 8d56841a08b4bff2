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
        m_entries.push_back({sets[i], pReady, std::nullopt, false});
    }
}

void CCamFills::Prepare()
{
    std::size_t next = 0;
    try {
        for (; next < m_entries.size(); ++next) {
            const Entry& entry = m_entries[next];
            const Shapes* pReady = entry.ready ? entry.ready->Wait() : nullptr;
            Shapes shapes = pReady ? *pReady : Compute(*entry.set, m_regions);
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

std::optional<CCamFills::Shapes> CCamFills::Take(const SPoly* pSet, bool regions)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (regions != m_regions)
        return std::nullopt;
    for (Entry& entry : m_entries) {
        if (entry.set != pSet || (entry.done && !entry.shapes))
            continue;
        m_done.wait(lock, [&] { return entry.done; });
        std::optional<Shapes> shapes = std::move(entry.shapes);
        entry.shapes.reset();
        return shapes;
    }
    return std::nullopt;
}
