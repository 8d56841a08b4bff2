/*
 * Draws rectangles, obrounds, ellipses, arcs and dimension lines by press, drag and release. The
 * press adds a shape of zero size to the document with one undoable add, selects it and sets the
 * shared drag state to sizing. Moves and the release are then forwarded to the select tool, which
 * drags handle 1 of the dominant object, so the selection and that state must stay as the press
 * left them until the release.
 */
#include "view/CShapeTool.h"

#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/LayerTable.h"
#include "model/cArc.h"
#include "model/cDimLine.h"
#include "model/cRect.h"
#include "platform/CUiServices.h"
#include "resources/CommandIds.h"
#include "view/CSelectTool.h"
#include "view/CTavopcbView.h"
#include "view/ToolMenus.h"

#include <memory>

namespace {

// Start and end both lie on p, so the shape has no extent until handle 1 is dragged. An id without
// a shape gives nullptr, which the caller reports as a failed add.
std::unique_ptr<cPCBObject> MakeShape(std::int32_t id, CPoint p)
{
    const CRect box{p.x, p.y, p.x, p.y};
    switch (id) {
    case CShapeTool::kRectangleId:
    case CShapeTool::kObroundId:
    case CShapeTool::kEllipseId: {
        auto pRect = std::make_unique<cRect>();
        pRect->SetKind(id == CShapeTool::kRectangleId ? cRect::kRectangle
                       : id == CShapeTool::kObroundId ? cRect::kObround
                                                      : cRect::kEllipse);
        pRect->SetBox(box);
        return pRect;
    }
    case CShapeTool::kArcId: {
        auto pArc = std::make_unique<cArc>();
        pArc->SetBox(box);
        pArc->SetStart(p);
        pArc->SetEnd(p);
        pArc->SetWidth(GetSettings().m_nTrackWidth);
        return pArc;
    }
    case CShapeTool::kDimLineId: {
        auto pLine = std::make_unique<cDimLine>();
        pLine->LoadDefaults();
        pLine->SetRect(box, nullptr);
        pLine->SetStart(p);
        pLine->SetEnd(p);
        return pLine;
    }
    default:
        return nullptr;
    }
}

} // namespace

CShapeTool::CShapeTool(std::int32_t id) : CTool(id) {}
CShapeTool::~CShapeTool() = default;

void CShapeTool::OnLButtonDown(CTavopcbView& view, std::uint32_t flags, QPoint point)
{
    CTool::OnLButtonDown(view, flags, point);
    State& s = SharedState();
    CTavopcbDoc* pDoc = view.GetDocument();
    CPoint p = view.DeviceToBoard({point.x(), point.y()});
    const std::int32_t layer = view.GetCurrentLayer();
    // Snaps p in place, looking at the current layer alone, before the shape is built from it.
    view.FindObjectAt(p, kSnapPress, LayerBit(layer));
    std::unique_ptr<cPCBObject> pShape = pDoc ? MakeShape(m_nID, p) : nullptr;
    cPCBObject* pAdded = pShape.get();
    bool added = false;
    if (pShape) {
        pShape->SetDocument(pDoc);
        pShape->SetLayer(layer);
        CTavopcbDoc::OwnedObjects objects;
        objects.push_back(std::move(pShape));
        added = pDoc->AddWithUndo(objects);
    }
    // pAdded is used only after a successful add, since otherwise the document does not hold the
    // shape. The capture is released before the modal box opens.
    if (!added) {
        view.ReleaseCapture();
        GetUiServices().MessageBox(QStringLiteral("Add object failed"));
        SetCurrentToolId(kSelectTool);
        return;
    }
    // Sizing acts on the dominant object, so the new shape has to be the selection.
    view.Select(pAdded, false);
    s.dragState = kDragSize;
    s.handle = 1;
    s.lastBoard = p;
    m_pTargetView = &view;
}

void CShapeTool::OnMouseMove(CTavopcbView& view, std::uint32_t flags, QPoint point)
{
    view.viewport()->setCursor(Qt::CrossCursor);
    // While this tool is current, the select tool leaves the cross cursor alone during hovering
    // and sizing.
    CSelectTool::Instance().OnMouseMove(view, flags, point);
}

void CShapeTool::OnLButtonUp(CTavopcbView& view, std::uint32_t flags, QPoint point)
{
    if (!view.HasCapture())
        return;
    if (cPCBObject* pShape = view.GetDominantObject();
        pShape && SharedState().dragState == kDragSize) {
        const CRect box = pShape->GetRect();
        // A plain click, or a drag along one axis, leaves no width or no height. Handle 1 is then
        // moved on by the default size, so the shape can be seen and picked.
        if (box.left == box.right || box.top == box.bottom) {
            const CPoint h = pShape->GetHandlePoint(1);
            pShape->Invalidate(nullptr);
            pShape->MoveHandle(1, ClampToInt32(std::int64_t{h.x} + kDefaultWidth),
                               ClampToInt32(std::int64_t{h.y} + kDefaultHeight), 0, &view);
        }
        // Redrawn everywhere and filed again under its final bounds, which the scrollable
        // area takes in.
        pShape->Invalidate(nullptr);
        if (CTavopcbDoc* pDoc = view.GetDocument())
            pDoc->ExtendExtents(*pShape);
    }
    m_pTargetView = nullptr;
    // Comes last because it resets the drag state tested above. It also redraws the views,
    // releases the capture and, after a plain click, returns to the select tool.
    CSelectTool::Instance().OnLButtonUp(view, flags, point);
}

void CShapeTool::OnContextMenu(CTavopcbView& view, int screenX, int screenY)
{
    if (view.HasCapture())
        return;
    static constexpr ToolMenuItem kItems[] = {
        {kIdToolSelect, "Select"},       {kIdEditCut, "Cut"},
        {kIdEditCopy, "Copy"},           {kIdEditPaste, "Paste"},
        {kIdEditClear, "Delete"},        {kIdZoom100, "Zoom to 100%"},
        {kIdZoomToArea, "Zoom to Area"}, {kIdZoomObjects, "Zoom to Objects"},
    };
    if (const std::uint32_t id = TrackToolMenu(view, kItems, screenX, screenY))
        PostToolMenuCommand(id);
}

void CShapeTool::OnCancel(CTavopcbView& view)
{
    // The shape stays as far as it was sized.
    const cPCBObject* pShape = view.GetDominantObject();
    // m_pTargetView is set from the press to the release, so it tells a shape in progress from one
    // that is merely selected. It must be tested before it is cleared.
    if (CTavopcbDoc* pDoc = view.GetDocument(); pDoc && pShape && m_pTargetView == &view)
        pDoc->ExtendExtents(*pShape);
    m_pTargetView = nullptr;
    view.ReleaseCapture();
    CTool::OnCancel(view);
}
