/*
 * Handles the dialog for the current via size and the conversion of a selected bitmap into
 * polygons. The conversion yields outlines in pixel coordinates, which are moved onto the board,
 * given the bitmap's layer and a line width of about one pixel, and passed to the document in one
 * AddWithUndo call.
 */
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/cBitmap.h"
#include "model/cPoly.h"
#include "platform/CCmdUI.h"
#include "platform/CUiServices.h"
#include "view/CTavopcbView.h"
#include "view/IViewUi.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kIdCurrentVia = 32899;

// Null unless exactly one object is selected and it is a bitmap. The menu state and the command
// both use this test, so they agree.
cBitmap* SingleBitmap(const std::vector<cPCBObject*>& selection)
{
    if (selection.size() != 1 || selection.front()->ClassType() != cPCBObject::kTypeBitmap)
        return nullptr;
    return static_cast<cBitmap*>(selection.front());
}

} // namespace

void CTavopcbView::RegisterViaAndBitmapCommands()
{
    OnCommand(kIdCurrentVia, [this] { OnCurrentVia(); });
    OnCommand(cBitmap::kCmdConvertToObjects, [this] { OnConvertToObjects(); });
    OnUpdateCommand(cBitmap::kCmdConvertToObjects,
                    [this](CCmdUI& ui) { ui.Enable(SingleBitmap(m_selection) != nullptr); });
}

void CTavopcbView::OnCurrentVia()
{
    IViewUi* pUi = GetViewUi();
    CAppSettings& app = GetSettings();
    // The dialog edits copies, so cancelling leaves the stored via size alone.
    std::int32_t diameter = app.m_nVia;
    std::int32_t hole = app.m_nViaHole;
    if (pUi && pUi->RunCurrentVia(*this, diameter, hole))
        app.SetVia(diameter, hole);
}

void CTavopcbView::OnConvertToObjects()
{
    CTavopcbDoc* pDoc = GetDocument();
    const cBitmap* pBitmap = SingleBitmap(m_selection);
    if (!pDoc || !pBitmap)
        return;
    CTavopcbDoc::OwnedObjects objects;
    bool truncated = false;
    if (!pBitmap->ConvertToObjects(objects, truncated))
        return;
    // The traced outlines run through the pixel middles; drawn as wide as one pixel they
    // cover the picture where the bitmap lies, on its layer.
    const CRect box = pBitmap->GetRect().Normalized();
    const double pitchX = pBitmap->GetPixelWidth() > 0
                              ? (double(box.right) - box.left) / pBitmap->GetPixelWidth()
                              : 0.0;
    const double pitchY = pBitmap->GetPixelHeight() > 0
                              ? (double(box.bottom) - box.top) / pBitmap->GetPixelHeight()
                              : 0.0;
    // The smaller pitch, rounded to the nearest unit: pitches of 12.6 and 10.4 give 10. The lower
    // bound also covers a bitmap without pixels, whose pitch of 0 becomes width 1; the upper one
    // keeps the value within 32 bits.
    const auto width = static_cast<std::int32_t>(
        std::clamp(std::floor(std::min(pitchX, pitchY) + 0.5), 1.0, 2.0e9));
    for (auto& pObject : objects) {
        // The cast relies on ConvertToObjects producing nothing but polygons.
        auto& poly = static_cast<cPoly&>(*pObject);
        std::vector<CPoint> points(poly.Points().begin(), poly.Points().end());
        for (CPoint& p : points)
            p = pBitmap->PixelToBoard(p.x, p.y);
        poly.SetPoints(points);
        poly.SetLayer(pBitmap->GetLayer());
        poly.SetWidth(width);
        // Comes last, since the bounds depend on the new points and width.
        poly.RecalcBounds(nullptr);
    }
    if (!objects.empty())
        pDoc->AddWithUndo(objects);
    // Reported after the add, so the part that was converted stays on the board.
    if (truncated)
        GetUiServices().MessageBox(
            QStringLiteral("The bitmap is too detailed to convert whole: only part of it was "
                           "converted to objects."));
}
