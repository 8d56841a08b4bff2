/*
 * The floating objects are the view's selection and are moved, turned and mirrored directly in the
 * document. Each click leaves them in place and makes freshly added copies the new selection. The
 * command that added the current floating set is remembered, so that OnCancel takes back that set
 * alone, while End and OnFinish leave the objects where they are.
 */
#include "view/CPasteTool.h"

#include "document/CCommandHistory.h"
#include "document/CTavopcbDoc.h"
#include "model/cPCBObject.h"
#include "view/CSelectTool.h"
#include "view/CTavopcbView.h"
#include "view/ToolMenus.h"

#include <QCursor>

#include <algorithm>
#include <cstdint>

namespace {

// The objects are redrawn where they are (and refiled in the search index).
void InvalidateAll(const std::vector<cPCBObject*>& objects)
{
    for (cPCBObject* p : objects)
        p->Invalidate(nullptr);
}

CPoint Centre(const CRect& r)
{
    // The sum is made in 64 bits, because two large edges could overflow 32. Edges 100 and 201
    // give 150.
    return {std::int32_t((std::int64_t{r.left} + r.right) / 2),
            std::int32_t((std::int64_t{r.top} + r.bottom) / 2)};
}

} // namespace

CPasteTool::CPasteTool() : CTool(kId) {}
CPasteTool::~CPasteTool() = default;

// The objects must already be selected and their add recorded, since the history's current command
// is taken here as that add.
void CPasteTool::Start(CTavopcbView& view)
{
    SetCurrentToolId(kId);
    m_pTargetView = &view;
    RememberFloatingAdd(view);
    ShowPrompt(kPromptPlace);
}

void CPasteTool::RememberFloatingAdd(const CTavopcbView& view)
{
    const CTavopcbDoc* pDoc = view.GetDocument();
    // Without a document the pointer is null, and OnCancel then takes nothing back.
    m_pFloatingAdd = pDoc ? const_cast<CTavopcbDoc*>(pDoc)->GetHistory().GetCurrent() : nullptr;
}

void CPasteTool::End()
{
    m_pFloatingAdd = nullptr;
    m_pTargetView = nullptr;
    SetCurrentToolId(kSelectTool);
    SharedState().dragState = kDragIdle;
    ShowPrompt(CSelectTool::kPromptIdle);
}

void CPasteTool::OnMouseMove(CTavopcbView& view, std::uint32_t, QPoint point)
{
    SharedState().lastDevice = point;
    if (m_pTargetView != &view || view.GetSelection().empty())
        return;
    view.viewport()->setCursor(Qt::SizeAllCursor);
    CTavopcbDoc* pDoc = view.GetDocument();
    if (!pDoc)
        return;
    const std::vector<cPCBObject*> floating = view.GetSelection();
    // The last selected object leads: the centre of its bounds is brought to the pointer, and its
    // anchors are used for snapping.
    const cPCBObject* pDominant = floating.back();
    const CPoint r = Centre(pDominant->GetBoundingRect().Normalized());
    CPoint p = view.DeviceToBoard({point.x(), point.y()});
    const std::int64_t dx = std::int64_t{p.x} - r.x;
    const std::int64_t dy = std::int64_t{p.y} - r.y;

    // The floating objects carry the scratch mark so that they do not snap to themselves.
    for (cPCBObject* o : floating)
        o->SetMark(true);
    const std::uint32_t layers = pDoc->GetEnabledLayers() & view.GetVisibleMask();
    std::int64_t ex = 0;
    std::int64_t ey = 0;
    LeastAnchorCorrection(view, *pDominant, dx, dy, kSnapFloating, layers, ex, ey);
    for (cPCBObject* o : floating)
        o->SetMark(false);

    // The step is the way to the pointer plus the snap correction. With the centre at (1000,
    // 1000), the pointer at (1500, 1200) and a correction of (-20, 0), the objects move by (480,
    // 200).
    std::int64_t ox = dx + ex;
    std::int64_t oy = dy + ey;
    CRect bounds = floating.front()->GetBoundingRect().Normalized();
    for (const cPCBObject* o : floating)
        bounds = bounds.United(o->GetBoundingRect().Normalized());
    // The bounds of all floating objects are checked, not just the dominant one. If the limit were
    // 1000, left = -900 and ox = -300 would reach -1200, so ox becomes -100. One common step for
    // all keeps their arrangement.
    if (bounds.left + ox < -kPlaneLimit)
        ox = -kPlaneLimit - std::int64_t{bounds.left};
    else if (bounds.right + ox > kPlaneLimit)
        ox = kPlaneLimit - std::int64_t{bounds.right};
    if (bounds.bottom + oy > kPlaneLimit)
        oy = kPlaneLimit - std::int64_t{bounds.bottom};
    else if (bounds.top + oy < -kPlaneLimit)
        oy = -kPlaneLimit - std::int64_t{bounds.top};
    if (ox == 0 && oy == 0)
        return;
    // Invalidating before and after the move covers both the old and the new place.
    InvalidateAll(floating);
    for (cPCBObject* o : floating)
        o->Offset(ClampToInt32(ox), ClampToInt32(oy));
    InvalidateAll(floating);
    // The stored point is the leading object's centre after the move, which can differ from the
    // pointer through snapping or the limits.
    SharedState().lastBoard = {ClampToInt32(r.x + ox), ClampToInt32(r.y + oy)};
}

void CPasteTool::RotateFloating(CTavopcbView& view, std::int32_t tenths)
{
    const std::vector<cPCBObject*> floating = view.GetSelection();
    if (floating.empty())
        return;
    // The centre is read once before the loop, because the selection's bounds change as soon as
    // the first object turns.
    const CPoint c = view.GetSelectionCentre();
    InvalidateAll(floating);
    for (cPCBObject* o : floating)
        o->Rotate(tenths, c.x, c.y, nullptr);
    InvalidateAll(floating);
}

void CPasteTool::MirrorFloating(CTavopcbView& view, bool horizontally)
{
    const std::vector<cPCBObject*> floating = view.GetSelection();
    if (floating.empty())
        return;
    const CPoint c = view.GetSelectionCentre();
    InvalidateAll(floating);
    for (cPCBObject* o : floating) {
        // The axis is given by two points: the centre and one 1000 further along y make a vertical
        // line, along x a horizontal one.
        if (horizontally)
            o->Mirror(c.x, c.y, c.x, c.y + 1000);
        else
            o->Mirror(c.x, c.y, c.x + 1000, c.y);
    }
    InvalidateAll(floating);
}

bool CPasteTool::OnKeyDown(CTavopcbView& view, int key, int, std::uint32_t flags)
{
    switch (key) {
    case Qt::Key_Space:
        RotateFloating(view, (flags & kKeyCtrl) ? -900 : 900);
        return true;
    case Qt::Key_X:
        MirrorFloating(view, true);
        return true;
    case Qt::Key_Y:
        MirrorFloating(view, false);
        return true;
    default:
        return false;
    }
}

void CPasteTool::OnLButtonDown(CTavopcbView& view, std::uint32_t flags, QPoint point)
{
    if (m_pTargetView != &view)
        return;
    CTool::OnLButtonDown(view, flags, point);
    CTavopcbDoc* pDoc = view.GetDocument();
    // Ctrl+click adds no copies, and End takes nothing back, so the objects stay where they float.
    if ((flags & kMouseCtrl) || !pDoc) {
        End();
        return;
    }
    std::vector<cPCBObject*> copies = view.GetSelection();
    if (!pDoc->AddCopies(copies)) {
        End();
        return;
    }
    // The views drop their selections first; after SetSelection, this hint would also clear the
    // new floating copies.
    pDoc->UpdateAllViews(nullptr, UpdateHint::ClearSelection, {});
    view.SetSelection(copies);
    // From here on Esc removes only the new copies; the objects placed by this click stay.
    RememberFloatingAdd(view);
}

void CPasteTool::OnLButtonDblClk(CTavopcbView& view, std::uint32_t, QPoint)
{
    // The first press of the double click has already placed the objects and floated copies, so
    // the cancel removes just those copies.
    OnCancel(view);
}

void CPasteTool::OnLButtonUp(CTavopcbView& view, std::uint32_t, QPoint)
{
    view.ReleaseCapture();
}

void CPasteTool::OnCancel(CTavopcbView& view)
{
    // Only the add of the floating objects is taken back, and only while it is the last
    // command: never a step someone else recorded meanwhile.
    if (GetCurrentToolId() == kId && m_pTargetView == &view && !view.GetSelection().empty()) {
        CTavopcbDoc* pDoc = view.GetDocument();
        if (pDoc && m_pFloatingAdd && pDoc->GetHistory().GetCurrent() == m_pFloatingAdd)
            pDoc->CancelLastCommand();
    }
    view.ReleaseCapture();
    // End runs even when nothing was taken back, so that a cancel always leaves the tool.
    End();
}

void CPasteTool::OnFinish(CTavopcbView&)
{
    // The view is forgotten as well, so that no later cancel takes back objects already placed.
    m_pTargetView = nullptr;
    m_pFloatingAdd = nullptr;
    SetCurrentToolId(kSelectTool);
    ShowPrompt(CSelectTool::kPromptIdle);
}

void CPasteTool::OnDocumentCommand(CTavopcbView& view)
{
    view.ReleaseCapture();
    OnFinish(view);
    // OnFinish does not reset the drag state, so it is done here.
    SharedState().dragState = kDragIdle;
}

void CPasteTool::OnContextMenu(CTavopcbView& view, int screenX, int screenY)
{
    if (view.HasCapture())
        return;
    static constexpr ToolMenuItem kItems[] = {
        {kCmdCancel, "Cancel"},
        {kCmdSelectionTool, "Selection Tool"},
        {kCmdRotate90, "Rotate 90 Degrees"},
        {kCmdRotateMinus90, "Rotate -90 Degrees"},
        {kCmdMirrorHorizontally, "Mirror Horizontally"},
        {kCmdMirrorVertically, "Mirror Vertically"},
    };
    switch (TrackToolMenu(view, kItems, screenX, screenY)) {
    case kCmdCancel:
        OnCancel(view);
        break;
    case kCmdSelectionTool:
        m_pTargetView = nullptr;
        OnFinish(view);
        break;
    case kCmdRotate90:
        RotateFloating(view, 900);
        break;
    case kCmdRotateMinus90:
        RotateFloating(view, -900);
        break;
    case kCmdMirrorHorizontally:
        MirrorFloating(view, true);
        break;
    case kCmdMirrorVertically:
        MirrorFloating(view, false);
        break;
    default:
        break;
    }
    // Choosing an item moves the pointer away; putting it back keeps the next mouse move from
    // pulling the floating objects to where the item was.
    QCursor::setPos(screenX, screenY);
}
