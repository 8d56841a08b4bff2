/*
 * Holds one design rule error, its type, text and up to two objects, and can phrase it, compare it
 * and show it on the board. An incomplete net is found again by the name in its text, other errors
 * by their object pointers. Both StillValid() and ZoomTo() ask the board whether it still holds an
 * object before relying on it.
 */
#include "model/CDRCError.h"

#include "model/CGroup.h"
#include "model/Geometry.h"
#include "model/IErrorBoard.h"
#include "model/IErrorView.h"
#include "model/cNet.h"
#include "model/cPCBObject.h"

#include <algorithm>
#include <optional>

TAVO_IMPLEMENT_DYNAMIC(CDRCError, CObject)

CDRCError::CDRCError(std::int32_t type, const QString& text, cPCBObject* pA, cPCBObject* pB)
    : m_pA(pA), m_pB(pB), m_type(type), m_text(text)
{
}

std::int32_t CDRCError::GetType() const
{
    return m_type;
}

void CDRCError::GetText(QString& text) const
{
    // A type without a special wording for empty text gives null here and falls back to its
    // general format.
    const char* pEmpty = m_text.isEmpty() ? DRCError::EmptyTextFormat(m_type) : nullptr;
    text = QString::fromLatin1(pEmpty ? pEmpty : DRCError::Format(m_type));
    text.replace(QLatin1String("%s"), m_text);
}

bool CDRCError::Involves(const cPCBObject* pObject) const
{
    // A record without a second object involves no null object either.
    return pObject && (m_pA == pObject || m_pB == pObject);
}

// The order of the two objects does not matter: A against B is the same error as B against A.
bool CDRCError::IsSame(std::int32_t type, const void* x, const void* y) const
{
    if (type != m_type)
        return false;
    return (x == m_pA && y == m_pB) || (x == m_pB && y == m_pA);
}

namespace {

// Zoom to Error leaves this much room about what it shows (micrometres).
constexpr std::int32_t kZoomMargin = 5000;

// Unlike CRect::United(), this keeps rects without area. A level connection from (0, 0) to (1000,
// 0) has no height and would be dropped there.
CRect Union(const CRect& a, const CRect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

} // namespace

bool CDRCError::StillValid(const IErrorBoard& board) const
{
    if (m_type == DRCError::kIncompleteNet)
        return board.FindNet(m_text) != nullptr;
    return (m_pA && board.HoldsObject(m_pA, nullptr)) || (m_pB && board.HoldsObject(m_pB, nullptr));
}

void CDRCError::ZoomTo(IErrorBoard& board, IErrorView& view) const
{
    std::optional<CRect> area;
    if (m_type == DRCError::kIncompleteNet) {
        cNet* pNet = board.FindNet(m_text);
        if (!pNet)
            return;
        // Cleared on every net first, so that only the net of this error shows its unrouted
        // connections.
        board.ForEachNet([](cNet& net) { net.m_flags &= ~cNet::kShowUnrouted; });
        pNet->m_flags |= cNet::kShowUnrouted;
        view.ShowSelectedNetsOnly();
        for (const CGroup* pGroup : board.GetGroups()) {
            // Connections of other nets, and those whose two ends coincide, add nothing to the
            // area.
            if (pGroup->m_pNet != pNet ||
                (pGroup->m_x1 == pGroup->m_x2 && pGroup->m_y1 == pGroup->m_y2))
                continue;
            const CRect line =
                CRect{pGroup->m_x1, pGroup->m_y1, pGroup->m_x2, pGroup->m_y2}.Normalized();
            area = area ? Union(*area, line) : line;
        }
    } else {
        for (cPCBObject* pObject : {m_pA, m_pB}) {
            cPCBObject* pFootprint = nullptr;
            if (!pObject || !board.HoldsObject(pObject, &pFootprint))
                continue;
            pObject->SetFlags(cPCBObject::kFlagDRCError, cPCBObject::kFlagDRCError);
            pObject->Invalidate(nullptr);
            const std::uint32_t layers = pObject->GetLayerMask();
            // Layers are switched on only when none of the object's layers is visible.
            if (!(layers & view.VisibleLayers()))
                view.ShowLayers(layers);
            CRect r = pObject->GetBoundingRect();
            if (pFootprint) {
                // An object inside a footprint has its rect in the footprint's coordinates. All
                // four corners are converted, since under a rotation two opposite ones would not
                // give the bounds.
                CPoint corners[4] = {
                    {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
                pFootprint->LocalToWorld(corners, 4);
                r = BoundsOf(corners, 4);
            }
            area = area ? Union(*area, r) : r;
        }
    }
    // When nothing was found the view keeps its position.
    if (area)
        view.ZoomToBoardRect(area->Inflated(kZoomMargin));
}
