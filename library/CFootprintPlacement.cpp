/*
 * Places footprints from library files for components that the board does not have yet.
 * PlaceComponents reduces the request to m_wanted, searches the user folder and then the standard
 * one, and adds everything found to the document in one call. Each library read takes the entries
 * it can serve out of m_wanted, so the first library with a footprint wins and what remains at the
 * end was not found. The position in m_x, m_y and m_lastWidth carries on from library to library.
 */
#include "library/CFootprintPlacement.h"

#include "document/CTavopcbDoc.h"
#include "library/CLibraryFile.h"
#include "model/cCompData.h"
#include "model/cFootPrint.h"
#include "platform/CArchive.h"
#include "platform/CUiServices.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// A column ends once its next footprint would start below this y (micrometres).
constexpr std::int32_t kColumnBottom = -200000;

// The sort, the binary search and the equality test after it must all compare the same Latin-1
// bytes, or entries would be missed.
bool ById(const cCompData* a, const cCompData* b)
{
    return a->m_id.toLatin1() < b->m_id.toLatin1();
}

bool ByFootprint(const cCompData* a, const cCompData* b)
{
    return a->m_footprintName.toLatin1() < b->m_footprintName.toLatin1();
}

} // namespace

CFootprintPlacement::CFootprintPlacement(CTavopcbDoc& doc, QString userFolder, QString stdFolder,
                                         Output output)
    : m_doc(doc), m_userFolder(std::move(userFolder)), m_stdFolder(std::move(stdFolder)),
      m_output(std::move(output))
{
}

CFootprintPlacement::~CFootprintPlacement() = default;

// Moves the objects as one group so that the left edge of their common box lies at x and its
// bottom, the largest y, at y. Returns the width and height. A box with left 100, top 200, right
// 400 and bottom 700 sent to (0, 0) moves by (-100, -700) and returns {300, 500}.
std::pair<std::int32_t, std::int32_t>
CFootprintPlacement::MoveObjectsTo(const std::vector<cPCBObject*>& objects, std::int32_t x,
                                   std::int32_t y)
{
    if (objects.empty())
        return {0, 0};
    // Normalized because the minimum and maximum below need left <= right and top <= bottom.
    CRect u = objects.front()->GetBoundingRect().Normalized();
    for (const cPCBObject* p : objects) {
        const CRect r = p->GetBoundingRect().Normalized();
        u.left = std::min(u.left, r.left);
        u.top = std::min(u.top, r.top);
        u.right = std::max(u.right, r.right);
        u.bottom = std::max(u.bottom, r.bottom);
    }
    const std::int32_t dx = x - u.left;
    const std::int32_t dy = y - u.bottom;
    for (cPCBObject* p : objects)
        p->Offset(dx, dy);
    return {u.right - u.left, u.bottom - u.top};
}

bool CFootprintPlacement::PlaceComponents(const std::vector<const cCompData*>& components)
{
    if (components.empty())
        return true;
    const CRect& board = m_doc.GetBoardRect();
    m_x = board.left;
    m_y = board.top;
    m_lastWidth = 0;

    m_wanted = components;
    std::sort(m_wanted.begin(), m_wanted.end(), ById);
    for (const auto& pObject : m_doc.GetObjects()) {
        if (pObject->ClassType() != cPCBObject::kTypeFootPrint)
            continue;
        const auto& footprint = static_cast<const cFootPrint&>(*pObject);
        // A footprint without an ID stands for no component and must not strike off an entry.
        if (footprint.GetId().isEmpty())
            continue;
        const cCompData key(footprint.GetId(), QString(), QString());
        const auto it = std::lower_bound(m_wanted.begin(), m_wanted.end(), &key, ById);
        if (it != m_wanted.end() && (*it)->m_id.toLatin1() == key.m_id.toLatin1())
            m_wanted.erase(it);
    }
    // FindWanted needs this order. The sort is stable, so entries sharing a footprint stay in ID
    // order and are placed that way; bytes are compared, so R10 comes before R2.
    std::stable_sort(m_wanted.begin(), m_wanted.end(), ByFootprint);

    OwnedObjects found;
    m_visited.clear();
    if (!m_wanted.empty())
        SearchLibraries(m_userFolder, found);
    // With both folders the same, a second search could find nothing new, and an invalid path
    // would be reported twice.
    if (m_stdFolder.toLocal8Bit() != m_userFolder.toLocal8Bit() && !m_wanted.empty())
        SearchLibraries(m_stdFolder, found);
    // One call for both searches, after they are done, so the whole placement is a single undo
    // step.
    if (!found.empty())
        m_doc.AddWithUndo(found);

    QString reported;
    for (const cCompData* pEntry : m_wanted) {
        // m_wanted is still sorted by footprint, so equal names are neighbours and remembering the
        // last one is enough to report each once.
        if (pEntry->m_footprintName.isEmpty() || pEntry->m_footprintName == reported)
            continue;
        m_output(
            QStringLiteral("Component footprint %1 not found.\n").arg(pEntry->m_footprintName));
        reported = pEntry->m_footprintName;
    }
    return true;
}

void CFootprintPlacement::SearchLibraries(const QString& folder, OwnedObjects& list)
{
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    const QFileInfo info(base);
    if (!info.isDir()) {
        GetUiServices().MessageBox(
            QStringLiteral("Path invalid - %1\n%2")
                .arg(base + QStringLiteral("*.*"), QString::fromLocal8Bit(std::strerror(ENOENT))),
            MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // A folder reached twice through links is searched once, so a link loop ends.
    if (!m_visited.insert(info.canonicalFilePath()).second)
        return;
    // Sorted by name, so which library comes first does not depend on the order the file system
    // lists them in.
    const QFileInfoList entries = QDir(base).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (m_wanted.empty())
            return;
        if (entry.isDir())
            SearchLibraries(base + entry.fileName(), list);
        else if (entry.fileName().endsWith(QLatin1String(".vlb")))
            ReadLibraryFootprints(base + entry.fileName(), list);
    }
}

// Gives the first entry wanting this footprint, or end(). It relies on the ByFootprint order,
// which erasing entries keeps.
std::vector<const cCompData*>::iterator
CFootprintPlacement::FindWanted(const QString& footprintName)
{
    const cCompData key(QString(), footprintName, QString());
    const auto it = std::lower_bound(m_wanted.begin(), m_wanted.end(), &key, ByFootprint);
    // lower_bound gives the first entry not below the key, which may be for another footprint.
    if (it != m_wanted.end() && (*it)->m_footprintName.toLatin1() == footprintName.toLatin1())
        return it;
    return m_wanted.end();
}

// Places every wanted entry whose footprint this library holds. Returns -1 when the file cannot be
// opened or an item cannot be read, otherwise 0, also for a file that is no library.
int CFootprintPlacement::ReadLibraryFootprints(const QString& path, OwnedObjects& list)
{
    CLibraryFile library;
    if (!library.Open(path, CLibraryFile::kModeRead | CLibraryFile::kShareDenyWrite)) {
        if (!library.IsOpen()) {
            m_output(QStringLiteral("Could not open library %1 for reading.\n").arg(path));
            return -1;
        }
        return 0; // not a library: skipped silently
    }
    const std::int32_t top = m_doc.GetBoardRect().bottom;
    CLibraryItemHeader header;
    // index counts items of every type, skipped ones too, because LoadItem takes the position in
    // the file.
    for (int index = 0; library.ReadItemHeader(header, true); ++index) {
        if (header.m_type != kLibraryFootprint)
            continue;
        auto it = FindWanted(QString::fromLatin1(header.m_name));
        if (it == m_wanted.end())
            continue;
        // Each library footprint starts a new column.
        m_x += m_lastWidth;
        m_y = top;
        while (it != m_wanted.end()) {
            // The pointer is taken out first, since erase makes the iterator invalid.
            const cCompData* pEntry = *it;
            // Struck off before loading, so an entry that fails to load is reported once here and
            // not again as not found.
            m_wanted.erase(it);
            CLibraryItem item;
            if (!library.LoadItem(&m_doc, index, item).isEmpty()) {
                m_output(
                    QStringLiteral("Could not read footprint %1.\n").arg(pEntry->m_footprintName));
                return -1;
            }
            // Plain pointers for the move below; list owns the objects, and they stay where they
            // are in memory when it grows.
            std::vector<cPCBObject*> placed;
            for (auto& pObject : item.Detach()) {
                if (pObject->ClassType() == cPCBObject::kTypeFootPrint) {
                    auto& footprint = static_cast<cFootPrint&>(*pObject);
                    // The component's own ID, name and description replace those stored in the
                    // library.
                    footprint.SetId(pEntry->m_id);
                    footprint.SetName(pEntry->m_footprintName);
                    footprint.SetDescription(pEntry->m_description);
                }
                placed.push_back(pObject.get());
                list.push_back(std::move(pObject));
            }
            const auto [w, h] = MoveObjectsTo(placed, m_x, m_y);
            // The next footprint's bottom goes where this one's top is, so a column grows towards
            // smaller y.
            m_y -= h;
            m_lastWidth = w;
            // With top 0 and footprints 60000 high, the fourth brings m_y to -240000 and ends the
            // column. m_x has then moved on already, so m_lastWidth is cleared to keep the next
            // library footprint from adding the width again.
            if (m_y < kColumnBottom) {
                m_x += w;
                m_y = top;
                m_lastWidth = 0;
            }
            // Searched afresh after the erase; each further entry with this footprint loads its
            // own copy of the item.
            it = FindWanted(QString::fromLatin1(header.m_name));
        }
    }
    return 0;
}
