/*
 * Passes the shapes of polygon sets from a computing thread to a drawing one through a single
 * entry list under a mutex. Expect must finish before Prepare and Take run side by side, because
 * Prepare walks the list without holding the lock. An entry that is done but has no shapes has
 * nothing left to give.
 */
#include "interchange/CCamFills.h"

#include "interchange/CGerberWriter.h"
#include "model/SPoly.h"

#include <algorithm>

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
        // Shapes of another set or mode are dropped, so Prepare computes this entry itself.
        if (pReady && (pReady->GetFill() != sets[i] || pReady->GetRegions() != regions))
            pReady = nullptr;
        m_entries.push_back({sets[i], pReady, std::nullopt, false});
    }
}

bool CCamFills::Computes() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const Entry& entry) { return !entry.ready; });
}

void CCamFills::Prepare()
{
    std::size_t next = 0;
    try {
        for (; next < m_entries.size(); ++next) {
            Entry& entry = m_entries[next];
            if (entry.ready)
                continue;
            // Computed outside the lock, which a Take needs meanwhile; only the handover is
            // locked.
            Shapes shapes = Compute(*entry.set, m_regions);
            const std::lock_guard<std::mutex> lock(m_mutex);
            entry.shapes = std::move(shapes);
            entry.done = true;
            m_done.notify_all();
        }
    } catch (...) {
        // If entry 2 of 0 to 3 fails, 2 and 3 become done without shapes, so a waiting Take
        // returns null instead of blocking forever.
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (; next < m_entries.size(); ++next)
            if (!m_entries[next].ready)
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
        // Skipping spent entries lets a set listed twice be taken twice.
        if (entry.set != pSet || (entry.done && !entry.shapes))
            continue;
        if (CFillShapes* pReady = entry.ready) {
            entry.done = true;
            lock.unlock();
            return pReady->Wait();
        }
        m_done.wait(lock, [&] { return entry.done; });
        if (!entry.shapes)
            return nullptr;
        owned = std::move(entry.shapes);
        // A moved-from optional still holds a value; the reset marks the entry as spent.
        entry.shapes.reset();
        return &*owned;
    }
    return nullptr;
}
