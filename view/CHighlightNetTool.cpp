/*
 * A click is turned into a small board square, and the first copper object found in it becomes the
 * start for MarkConnected, which sets the error flag on what is connected. Hits inside footprints
 * are tested in the footprint's own coordinates. The marked document is remembered, so that
 * ClearHighlight leaves the marks of other documents alone.
 */
#include "view/CHighlightNetTool.h"

#include "document/CTavopcbDoc.h"
#include "model/LayerTable.h"
#include "model/cFootPrint.h"
#include "model/cPCBObject.h"
#include "view/CTavopcbView.h"

CHighlightNetTool::CHighlightNetTool() : CTool(kId) {}

CHighlightNetTool::~CHighlightNetTool() = default;

void CHighlightNetTool::OnMouseMove(CTavopcbView& view, std::uint32_t, QPoint point)
{
    SharedState().lastDevice = point;
    view.viewport()->setCursor(Qt::CrossCursor);
}

void CHighlightNetTool::OnLButtonDown(CTavopcbView& view, std::uint32_t flags, QPoint point)
{
    CTool::OnLButtonDown(view, flags, point);
    // The select tool returns before the early exits below, so a click that hits nothing ends this
    // tool as well.
    SetCurrentToolId(kSelectTool);
    CTavopcbDoc* pDoc = view.GetDocument();
    if (!pDoc)
        return;
    const CPoint p = view.DeviceToBoard({point.x(), point.y()});
    // A click at (1000, 500) searches x 990 to 1010 and y 490 to 510.
    const CRect search{p.x - kSearch, p.y - kSearch, p.x + kSearch, p.y + kSearch};
    cPCBObject* pHit = nullptr;
    const cFootPrint* pOwner = nullptr;
    std::vector<cPCBObject*> candidates;
    pDoc->FindInRect(search, kCopperMask, 0xFFFFFFFF, candidates);
    for (cPCBObject* pCandidate : candidates) {
        if (pCandidate->ClassType() != cPCBObject::kTypeFootPrint) {
            if (pCandidate->IntersectsRect(search)) {
                pHit = pCandidate;
                break;
            }
            continue;
        }
        const auto* pFootprint = static_cast<const cFootPrint*>(pCandidate);
        CPoint local = p;
        // Children are tested in footprint coordinates, so the point is converted first and a new
        // square is built around it. A footprint itself is never the hit, only one of its
        // children.
        pFootprint->WorldToLocal(&local, 1);
        const CRect near{local.x - kSearch, local.y - kSearch, local.x + kSearch,
                         local.y + kSearch};
        for (const auto& pChild : pFootprint->GetChildren()) {
            std::uint32_t layers = pChild->GetLayerMask();
            // The child's mask is mirrored for a footprint on the bottom, so that the copper test
            // sees the layers it really occupies on the board.
            if (pFootprint->IsBottom())
                layers = MirrorLayerMask(layers);
            if ((layers & kCopperMask) && pChild->GetType() != 0 && pChild->IntersectsRect(near)) {
                pHit = pChild.get();
                pOwner = pFootprint;
                break;
            }
        }
        if (pHit)
            break;
    }
    if (!pHit)
        return;
    pDoc->ClearErrorMarks();
    // A hit inside a footprint needs the owner's side and matrix to be placed on the board; an
    // object directly on the board passes false and null.
    pDoc->MarkConnected(cPCBObject::kFlagDRCError, pHit, pOwner && pOwner->IsBottom(),
                        pOwner ? &pOwner->GetMatrix() : nullptr);
    m_pHighlighted = pDoc;
    pDoc->UpdateAllViews(nullptr, UpdateHint::RedrawAll);
}

void CHighlightNetTool::ClearHighlight(CTavopcbView& view)
{
    CTavopcbDoc* pDoc = view.GetDocument();
    if (!pDoc || pDoc != m_pHighlighted)
        return;
    m_pHighlighted = nullptr;
    pDoc->ClearErrorMarks();
    pDoc->UpdateAllViews(nullptr, UpdateHint::RedrawAll);
}
