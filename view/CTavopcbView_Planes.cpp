/*
 * Runs the two commands that work on a selected plane: one has the document update the plane with
 * the regions from CCamOptions, the other turns the plane's fill into separate three-point
 * polygons. For the second, TriangulatePolygons hands its triangles to a callback that builds the
 * polygons and gathers them in a collector. The document then takes them in a single AddWithUndo
 * call.
 */
#include "document/CTavopcbDoc.h"
#include "interchange/CCamOptions.h"
#include "model/Triangulate.h"
#include "model/cPlane.h"
#include "model/cPoly.h"
#include "platform/CCmdUI.h"
#include "view/CTavopcbView.h"

namespace {

constexpr std::uint32_t kIdUpdatePlane = 33084;
constexpr std::uint32_t kIdTriangulatePlane = 33200;

struct TriangleCollector {
    const cPlane* pPlane;
    CTavopcbDoc::OwnedObjects objects;
};

// pUserData must point to a TriangleCollector whose plane is still alive, and pTriangle to three
// points. Each polygon takes its flags, document, width and layer from that plane.
void AddTriangle(const CPoint* pTriangle, void* pUserData)
{
    auto& collector = *static_cast<TriangleCollector*>(pUserData);
    const cPlane& plane = *collector.pPlane;
    auto poly = std::make_unique<cPoly>();
    poly->SetFlags(plane.GetFlags(), 0xFFFFFFFFu);
    poly->SetDocument(plane.GetDocument());
    poly->SetWidth(plane.GetSpokeWidth());
    poly->SetLayer(plane.GetLayer());
    for (int k = 0; k < 3; ++k)
        poly->AddPoint(pTriangle[k], nullptr);
    collector.objects.push_back(std::move(poly));
}

} // namespace

void CTavopcbView::RegisterPlaneCommands()
{
    OnCommand(
        kIdUpdatePlane, [this] { OnUpdatePlane(); }, Kind::changesDocument);
    OnUpdateCommand(kIdUpdatePlane, [this](CCmdUI& ui) {
        const cPCBObject* p = GetDominantObject();
        ui.Enable(p && p->ClassType() == cPCBObject::kTypePlane);
    });
    OnCommand(kIdTriangulatePlane, [this] { OnTriangulatePlane(); });
}

void CTavopcbView::OnUpdatePlane()
{
    cPCBObject* p = GetDominantObject();
    CTavopcbDoc* pDoc = GetDocument();
    if (m_selection.empty() || !p || p->ClassType() != cPCBObject::kTypePlane || !pDoc)
        return;
    pDoc->UpdatePlane(static_cast<cPlane&>(*p), CCamOptions::Load().Regions());
}

void CTavopcbView::OnTriangulatePlane()
{
    CTavopcbDoc* pDoc = GetDocument();
    // Goes by the first selected object, where OnUpdatePlane goes by the dominant one; the test
    // for an empty selection must come before front().
    if (m_selection.empty() || !pDoc || m_selection.front()->ClassType() != cPCBObject::kTypePlane)
        return;
    const auto& plane = static_cast<const cPlane&>(*m_selection.front());
    if (!plane.GetFill())
        return;
    TriangleCollector collector{&plane, {}};
    TriangulatePolygons(*plane.GetFill(), &AddTriangle, &collector);
    if (!collector.objects.empty())
        pDoc->AddWithUndo(collector.objects);
}
