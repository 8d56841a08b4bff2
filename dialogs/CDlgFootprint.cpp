/*
 * Merges the properties of one or more footprints into two sheet pages and writes the result into
 * edit copies. InitFromSelection takes the first footprint's values, then marks the fields where a
 * later one differs: an emptied text, a show choice of 2, a cleared m_has flag or kLayerDiffers.
 * Changes and Apply both read these marks as "leave alone". All three use PlacementOf, so
 * positions and angles are shown, compared and applied on the same terms.
 */
#include "dialogs/CDlgFootprint.h"

#include "model/Geometry.h"
#include "model/LayerTable.h"
#include "model/Matrix.h"
#include "model/cFootPrint.h"
#include "model/cText.h"

namespace {

const QString& TextOf(const cFootPrint& footprint, int slot)
{
    return slot == cFootPrint::kLabelId            ? footprint.GetId()
           : slot == cFootPrint::kLabelDescription ? footprint.GetDescription()
                                                   : footprint.GetName();
}

} // namespace

// Sends the rectangle's top edge and the origin through the footprint's transform; the direction
// of the mapped edge is the angle. A bottom footprint is mirrored, so its edge points the other
// way: unturned it has raw 1800 and shows 0, while raw 900 gives -900 and wraps to 2700.
CDlgFootprint::Placement CDlgFootprint::PlacementOf(const cFootPrint& footprint)
{
    const CRect r = footprint.GetRect().Normalized();
    CPoint points[3] = {{r.left, r.top}, {r.right, r.top}, footprint.GetOrigin()};
    footprint.LocalToWorld(points, 3);
    Placement p;
    p.origin = points[2];
    p.raw = AngleOf(double(points[1].y) - points[0].y, double(points[1].x) - points[0].x);
    p.rotation = p.raw;
    if (footprint.IsBottom()) {
        p.rotation -= 1800;
        if (p.rotation < 0)
            p.rotation += 3600;
    }
    return p;
}

CDlgFootprint::CDlgFootprint(const QString& caption, QWidget* pParent) : m_sheet(caption, pParent)
{
    m_position.SetCaption(QStringLiteral("Position"));
    m_position.m_features =
        CPagePosition::kPosition | CPagePosition::kBoardSide | CPagePosition::kRotation;
    m_sheet.AddPage(&m_general);
    m_sheet.AddPage(&m_position);
}

void CDlgFootprint::InitFromSelection(const std::vector<cFootPrint*>& footprints,
                                      std::int32_t originX, std::int32_t originY,
                                      std::int32_t units)
{
    CDlgPageFootprint& g = m_general;
    CPagePosition& pos = m_position;
    pos.m_originX = originX;
    pos.m_originY = originY;
    g.m_units = units;
    m_several = footprints.size() > 1;
    g.m_severalFootprints = m_several;
    bool first = true;
    for (const cFootPrint* p : footprints) {
        const Placement place = PlacementOf(*p);
        const std::int32_t side = p->IsBottom() ? kLayerBottom : kLayerTop;
        // Uses ShowChoice's numbering, where 0 and 1 describe a single footprint and 2 is left for
        // a mixed selection.
        const int shows[3] = {p->GetLabel(cFootPrint::kLabelId) ? 1 : 0,
                              p->GetLabel(cFootPrint::kLabelDescription) ? 1 : 0,
                              p->GetLabel(cFootPrint::kLabelName) ? 1 : 0};
        if (first) {
            g.m_identifier = p->GetId();
            g.m_description = p->GetDescription();
            g.m_name = p->GetName();
            g.m_showIdentifier = shows[0];
            g.m_showDescription = shows[1];
            g.m_showName = shows[2];
            g.m_depth = p->GetDepth();
            g.m_hasDepth = p->GetDepth() != -1;
            pos.m_x = place.origin.x;
            pos.m_y = place.origin.y;
            pos.m_rotation = place.rotation;
            pos.m_layer = side;
            first = false;
            continue;
        }
        // An emptied text stays empty: a later footprint either matches the empty text or clears
        // it again.
        if (p->GetId() != g.m_identifier)
            g.m_identifier.clear();
        if (p->GetDescription() != g.m_description)
            g.m_description.clear();
        if (p->GetName() != g.m_name)
            g.m_name.clear();
        // A 2 is final, since shows holds only 0 and 1. A label present on the first footprint and
        // absent on the second gives 1 against 0, hence 2.
        for (auto [pShow, show] :
             {std::pair{&g.m_showIdentifier, shows[0]}, std::pair{&g.m_showDescription, shows[1]},
              std::pair{&g.m_showName, shows[2]}})
            if (*pShow != show)
                *pShow = 2;
        // m_depth keeps the first footprint's value. With depths 5, 7, 5 the 7 clears the flag and
        // the last 5 does not set it again.
        if (p->GetDepth() != g.m_depth)
            g.m_hasDepth = false;
        // These flags can only be cleared here, never set, so one differing footprint settles the
        // matter for the whole selection.
        pos.m_hasX = pos.m_hasX && place.origin.x == pos.m_x;
        pos.m_hasY = pos.m_hasY && place.origin.y == pos.m_y;
        pos.m_hasRotation = pos.m_hasRotation && place.rotation == pos.m_rotation;
        if (side != pos.m_layer)
            pos.m_layer = CPagePosition::kLayerDiffers;
    }
}

// For a single footprint an empty text is a real value and erases the old one; for several it
// stands for differing texts, and each footprint keeps its own.
bool CDlgFootprint::GivesText(int slot) const
{
    return !m_several || !Text(slot).isEmpty();
}

QString CDlgFootprint::Text(int slot) const
{
    return slot == cFootPrint::kLabelId            ? m_general.m_identifier
           : slot == cFootPrint::kLabelDescription ? m_general.m_description
                                                   : m_general.m_name;
}

int CDlgFootprint::ShowChoice(int slot) const
{
    return slot == cFootPrint::kLabelId            ? m_general.m_showIdentifier
           : slot == cFootPrint::kLabelDescription ? m_general.m_showDescription
                                                   : m_general.m_showName;
}

void CDlgFootprint::Apply(cFootPrint& copy, IBoardView* pView) const
{
    const CDlgPageFootprint& g = m_general;
    const CPagePosition& pos = m_position;
    copy.SetFlags(0, cPCBObject::kFlagLocked);
    if (GivesText(cFootPrint::kLabelId))
        copy.SetId(g.m_identifier);
    if (GivesText(cFootPrint::kLabelDescription))
        copy.SetDescription(g.m_description);
    if (GivesText(cFootPrint::kLabelName))
        copy.SetName(g.m_name);
    if (g.m_hasDepth) {
        copy.SetDepth(g.m_depth);
        copy.SetFlags(cFootPrint::kFlagDepth, cFootPrint::kFlagDepth);
    }
    // The rotation as the sheet showed it, so that a change of side alone keeps it.
    const Placement place = PlacementOf(copy);
    // kLayerDiffers matches neither branch, so each copy stays on its own side.
    if (pos.m_layer == kLayerTop)
        copy.SetBottom(false);
    else if (pos.m_layer == kLayerBottom)
        copy.SetBottom(true);
    const CPoint o = copy.GetOrigin();
    // The transform is rebuilt from scratch. For the bottom side it mirrors about the vertical
    // line through the origin, x' = 2 * o.x - x: with o.x = 100, x = 130 goes to 70 and the origin
    // stays at 100.
    Matrix m;
    if (copy.IsBottom()) {
        m.a = -1.0;
        m.tx = 2.0 * o.x;
    }
    // Called while the copy still has its old matrix, so the place it is leaving gets repainted.
    copy.Invalidate(pView);
    copy.SetMatrix(m);
    const std::int32_t theta = pos.m_hasRotation ? pos.m_rotation : place.rotation;
    const std::int32_t x = pos.m_hasX ? pos.m_x : place.origin.x;
    const std::int32_t y = pos.m_hasY ? pos.m_y : place.origin.y;
    // Rotation comes first, while the origin still lies at o and can serve as pivot. The offset
    // then carries it to the target: from x = 100 to 300 is a move of 200.
    copy.Rotate(theta, o.x, o.y, pView);
    copy.Offset(x - o.x, y - o.y);
}

// Mirrors Apply's rules for which values count as given, and adds the labels. A property added to
// one of the two needs its counterpart in the other.
bool CDlgFootprint::Changes(const cFootPrint& footprint) const
{
    for (int slot : {cFootPrint::kLabelId, cFootPrint::kLabelDescription, cFootPrint::kLabelName}) {
        const cText* pLabel = footprint.GetLabel(slot);
        const int show = ShowChoice(slot);
        if ((show == 0 && pLabel) || (show == 1 && !pLabel))
            return true;
        // A label carries its own text, which can differ from the footprint's field, so the two
        // are compared separately.
        if (pLabel && show != 0 && GivesText(slot) && pLabel->GetText() != Text(slot).toLatin1())
            return true;
        if (GivesText(slot) && TextOf(footprint, slot) != Text(slot))
            return true;
    }
    const CDlgPageFootprint& g = m_general;
    const CPagePosition& pos = m_position;
    if (footprint.GetFlags() & cPCBObject::kFlagLocked)
        return true;
    if (g.m_hasDepth &&
        (footprint.GetDepth() != g.m_depth || !(footprint.GetFlags() & cFootPrint::kFlagDepth)))
        return true;
    if ((pos.m_layer == kLayerTop && footprint.IsBottom()) ||
        (pos.m_layer == kLayerBottom && !footprint.IsBottom()))
        return true;
    const Placement place = PlacementOf(footprint);
    return (pos.m_hasRotation && pos.m_rotation != place.rotation) ||
           (pos.m_hasX && pos.m_x != place.origin.x) || (pos.m_hasY && pos.m_y != place.origin.y);
}
