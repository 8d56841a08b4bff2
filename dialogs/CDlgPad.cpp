/*
 * Merges the properties of the chosen pads into three pages and writes the pages' values back into
 * copies of pads. InitFromSelection takes the first pad's values and then marks each one in which
 * a later pad differs; Apply skips the marked values, so each pad keeps its own. PlacementOf
 * serves both directions, which lets Apply compare a wanted place with the present one in the same
 * terms. Changes runs Apply on a clone and compares the serialized records.
 */
#include "dialogs/CDlgPad.h"

#include "dialogs/PadShapeList.h"
#include "model/Geometry.h"
#include "model/Matrix.h"
#include "model/cPad.h"
#include "platform/CArchive.h"

#include <algorithm>

namespace {

// The page's hole shapes: Round, Obround (Slot).
constexpr std::int32_t kHoleRound = 0;

// No outline has no entry: the page then leaves the shape alone.
std::int32_t ShapeEntryOf(const cPad& pad)
{
    // The list entry depends on whether the sides are equal as well as on the stored shape, so
    // both are passed on.
    const CRect r = pad.GetRect().Normalized();
    return PadShapeList::EntryOf(pad.GetShape(), r.Width() == r.Height());
}

QByteArray RecordOf(cPCBObject& object)
{
    CArchive ar;
    object.Serialize(ar);
    return ar.TakeBuffer();
}

} // namespace

// Maps the top left corner, the top right corner and the centre to the board in one call. The
// centre is the third point, and the direction from the first to the second gives the rotation.
// The sums are taken in 64 bits because two large 32-bit coordinates could overflow.
CDlgPad::Placement CDlgPad::PlacementOf(const cPad& pad)
{
    const CRect r = pad.GetRect().Normalized();
    CPoint points[3] = {{r.left, r.top},
                        {r.right, r.top},
                        {std::int32_t((std::int64_t{r.left} + r.right) / 2),
                         std::int32_t((std::int64_t{r.top} + r.bottom) / 2)}};
    pad.LocalToWorld(points, 3);
    return {points[2],
            AngleOf(double(points[1].y) - points[0].y, double(points[1].x) - points[0].x)};
}

CDlgPad::CDlgPad(const QString& caption, QWidget* pParent) : m_sheet(caption, pParent)
{
    m_position.SetCaption(QStringLiteral("Position"));
    m_position.m_features =
        CPagePosition::kPosition | CPagePosition::kLayerList | CPagePosition::kRotation;
    m_sheet.AddPage(&m_general);
    m_sheet.AddPage(&m_position);
    m_sheet.AddPage(&m_planes);
}

void CDlgPad::SetLayerColours(const COLORREF* colours)
{
    // Reads kColourCount entries, so the caller's array must hold at least that many.
    std::copy(colours, colours + kColourCount, m_position.m_colours);
}

// The has-flags only go from true to false here, so a sheet is to be filled once. With pad widths
// 1500, 1500 and 1800, m_padX stays 1500 but m_hasPadX ends false, and Apply then ignores the
// 1500. An empty selection leaves the pages' defaults.
void CDlgPad::InitFromSelection(const std::vector<cPad*>& pads, std::int32_t originX,
                                std::int32_t originY, std::uint32_t enabledLayers)
{
    CDlgPagePad& g = m_general;
    CPagePosition& pos = m_position;
    pos.m_originX = originX;
    pos.m_originY = originY;
    pos.m_enabledLayers = enabledLayers;
    m_several = pads.size() > 1;
    m_planes.m_severalPads = m_several;
    bool first = true;
    for (const cPad* p : pads) {
        const Placement place = PlacementOf(*p);
        const CRect r = p->GetRect().Normalized();
        const std::int32_t holeShape = p->GetHoleWidth() == p->GetHoleHeight() ? kHoleRound : 1;
        m_planes.AddPad(p->GetPlaneConnections(), first);
        if (first) {
            pos.m_layer = p->GetLayer();
            pos.m_x = place.centre.x;
            pos.m_y = place.centre.y;
            pos.m_rotation = place.rotation;
            g.m_identifier = p->GetPinName();
            g.m_kind = p->GetPadKind();
            g.m_padX = r.Width();
            g.m_padY = r.Height();
            g.m_holeX = p->GetHoleWidth();
            g.m_holeY = p->GetHoleHeight();
            g.m_shape = ShapeEntryOf(*p);
            g.m_holeShape = holeShape;
            first = false;
            continue;
        }
        if (p->GetLayer() != pos.m_layer)
            pos.m_layer = CPagePosition::kLayerDiffers;
        pos.m_hasX = pos.m_hasX && place.centre.x == pos.m_x;
        pos.m_hasY = pos.m_hasY && place.centre.y == pos.m_y;
        pos.m_hasRotation = pos.m_hasRotation && place.rotation == pos.m_rotation;
        // Once cleared, the text stays empty: a later name either equals it or clears it again.
        if (p->GetPinName() != g.m_identifier)
            g.m_identifier.clear();
        if (p->GetPadKind() != g.m_kind)
            g.m_kind = -1;
        g.m_hasPadX = g.m_hasPadX && r.Width() == g.m_padX;
        g.m_hasPadY = g.m_hasPadY && r.Height() == g.m_padY;
        g.m_hasHoleX = g.m_hasHoleX && p->GetHoleWidth() == g.m_holeX;
        g.m_hasHoleY = g.m_hasHoleY && p->GetHoleHeight() == g.m_holeY;
        if (ShapeEntryOf(*p) != g.m_shape)
            g.m_shape = PadShapeList::kNone;
        if (holeShape != g.m_holeShape)
            g.m_holeShape = -1;
    }
}

void CDlgPad::Apply(cPad& copy) const
{
    const CDlgPagePad& g = m_general;
    const CPagePosition& pos = m_position;
    copy.SetFlags(0, cPCBObject::kFlagLocked);
    // For a single pad an empty identifier is a value and is written; for several it means that
    // they differ.
    if (!m_several || !g.m_identifier.isEmpty())
        copy.SetPinName(g.m_identifier);
    if (const std::optional<PadShape> shape = PadShapeList::ShapeOf(g.m_shape))
        copy.SetShape(*shape);
    if (g.m_kind != -1)
        copy.SetPadKind(g.m_kind);
    if (pos.m_layer != -1)
        copy.SetLayer(pos.m_layer);

    // Read before the rebuild, to stand in for values not given and to tell whether the geometry
    // changes at all.
    const Placement place = PlacementOf(copy);
    const CRect r = copy.GetRect().Normalized();
    const bool roundHole = g.m_holeShape == kHoleRound;
    std::int32_t w = g.m_hasPadX ? g.m_padX : r.Width();
    std::int32_t h = g.m_hasPadY ? g.m_padY : r.Height();
    // A round pad has one diameter, the width: 1500 by 2500 becomes 1500 by 1500. A mixed shape
    // does not get here.
    if (g.m_shape == PadShapeList::kRound)
        h = w;
    // A pad that is only a hole takes its box from the hole sizes, and the pad sizes on the page
    // are ignored.
    if (g.m_kind == cPad::kHoleOnly) {
        w = g.m_hasHoleX ? g.m_holeX : copy.GetHoleWidth();
        h = g.m_hasHoleY ? g.m_holeY : copy.GetHoleHeight();
        if (roundHole)
            h = w;
    }
    const std::int32_t rotation = pos.m_hasRotation ? pos.m_rotation : place.rotation;
    const std::int32_t x = pos.m_hasX ? pos.m_x : place.centre.x;
    const std::int32_t y = pos.m_hasY ? pos.m_y : place.centre.y;
    // Rebuilt only for a new size, rotation or place: a rebuilt pad's corners and matrix are
    // worked out again, which would move an untouched pad by a rounding.
    if (w != r.Width() || h != r.Height() || rotation != place.rotation || x != place.centre.x ||
        y != place.centre.y) {
        // The odd micrometre of a size goes to the right and bottom halves.
        const std::int32_t hw = w / 2, hh = h / 2;
        // Called with the old geometry still in place; the call at the end follows the new one.
        copy.Invalidate(nullptr);
        // A width of 1501 gives -750 to 751. PlacementOf halves the sum 1 to 0, so the local
        // centre remains the origin and a second Apply finds the same place.
        copy.SetBox(CRect{-hw, -hh, w - hw, h - hh});
        copy.SetMatrix(Matrix{});
        // The rotation is absolute because the matrix was just reset, and it turns about the
        // origin, so it must come before the offset.
        copy.Rotate(rotation, 0, 0, nullptr);
        copy.Offset(x, y);
    }

    std::int32_t holeW = g.m_hasHoleX ? g.m_holeX : copy.GetHoleWidth();
    std::int32_t holeH = g.m_hasHoleY ? g.m_holeY : copy.GetHoleHeight();
    if (roundHole)
        holeH = holeW;
    // Limited by the final pad size: a hole 1800 wide in a pad 1500 wide is stored as 1500.
    copy.SetHoleSize(std::min(holeW, w), std::min(holeH, h));
    copy.SetPlaneConnections(m_planes.Apply(copy.GetPlaneConnections()));
    copy.Invalidate(nullptr);
}

bool CDlgPad::Changes(const cPad& pad) const
{
    // The pad itself is const and RecordOf needs an object it may serialize, so the state before
    // is recorded from a clone too.
    std::unique_ptr<cPCBObject> pBefore = pad.Clone(nullptr);
    std::unique_ptr<cPCBObject> pAfter = pad.Clone(nullptr);
    Apply(static_cast<cPad&>(*pAfter));
    return RecordOf(*pBefore) != RecordOf(*pAfter);
}
