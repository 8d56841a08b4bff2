/*
 * Loads the properties of the selected arcs into a two-page sheet and writes the edited values
 * into arcs. Loading takes the first arc's values and clears the flag of each value in which
 * another arc differs. The same flags then tell Changes and Apply which values to leave alone.
 * Positions are measured at the centre, so x and y name the arc's centre throughout.
 */
#include "dialogs/CDlgArc.h"

#include "dialogs/BoxMeasure.h"
#include "model/cArc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

CDlgArc::CDlgArc(const QString& caption, QWidget* pParent) : m_sheet(caption, pParent) {}

// Meant for one call per sheet, as it adds the pages. With no arcs the pages keep their default
// values.
void CDlgArc::InitFromSelection(const std::vector<cArc*>& arcs, std::int32_t originX,
                                std::int32_t originY, std::uint32_t enabledLayers)
{
    CPagePosition& page = m_position;
    page.m_originX = originX;
    page.m_originY = originY;
    page.m_features = CPagePosition::kPosition | CPagePosition::kSize | CPagePosition::kLayerList |
                      CPagePosition::kRotation;
    page.m_enabledLayers = enabledLayers;
    m_sheet.AddPage(&page);
    m_sheet.AddPage(&m_arc);
    if (arcs.empty())
        return;
    const BoxMeasure first = BoxMeasure::Of(*arcs.front(), kCentreAnchor);
    const ArcMeasure firstArc = ArcMeasure::Of(*arcs.front());
    page.m_layer = arcs.front()->GetLayer();
    page.m_x = first.reference.x;
    page.m_y = first.reference.y;
    page.m_width = first.width;
    page.m_height = first.height;
    page.m_rotation = first.rotation;
    m_arc.m_start = firstArc.start;
    m_arc.m_end = firstArc.end;
    m_arc.m_width = firstArc.width;
    // A cleared flag stays cleared, whatever later arcs hold: rotations 0, 900, 0 leave
    // m_hasRotation false.
    for (std::size_t i = 1; i < arcs.size(); ++i) {
        const BoxMeasure m = BoxMeasure::Of(*arcs[i], kCentreAnchor);
        const ArcMeasure a = ArcMeasure::Of(*arcs[i]);
        if (arcs[i]->GetLayer() != page.m_layer)
            page.m_layer = CPagePosition::kLayerDiffers;
        page.m_hasX = page.m_hasX && m.reference.x == page.m_x;
        page.m_hasY = page.m_hasY && m.reference.y == page.m_y;
        page.m_hasWidth = page.m_hasWidth && m.width == page.m_width;
        page.m_hasHeight = page.m_hasHeight && m.height == page.m_height;
        page.m_hasRotation = page.m_hasRotation && m.rotation == page.m_rotation;
        m_arc.m_hasStart = m_arc.m_hasStart && a.start == m_arc.m_start;
        m_arc.m_hasEnd = m_arc.m_hasEnd && a.end == m_arc.m_end;
        m_arc.m_hasWidth = m_arc.m_hasWidth && a.width == m_arc.m_width;
    }
}

// Compares the arc's measures with the pages; a value without its flag never counts as a change.
bool CDlgArc::Changes(const cArc& arc) const
{
    const CPagePosition& page = m_position;
    const BoxMeasure m = BoxMeasure::Of(arc, kCentreAnchor);
    const ArcMeasure a = ArcMeasure::Of(arc);
    return (page.m_layer != -1 && page.m_layer != arc.GetLayer()) ||
           (page.m_hasX && page.m_x != m.reference.x) ||
           (page.m_hasY && page.m_y != m.reference.y) ||
           (page.m_hasWidth && page.m_width != m.width) ||
           (page.m_hasHeight && page.m_height != m.height) ||
           (page.m_hasRotation && page.m_rotation != m.rotation) ||
           (m_arc.m_hasStart && m_arc.m_start != a.start) ||
           (m_arc.m_hasEnd && m_arc.m_end != a.end) ||
           (m_arc.m_hasWidth && m_arc.m_width != a.width);
}

void CDlgArc::Apply(cArc& copy) const
{
    const CPagePosition& page = m_position;
    copy.SetFlags(0, cPCBObject::kFlagLocked);
    if (page.m_layer != -1)
        copy.SetLayer(page.m_layer);
    // Measured before the matrix and box are reset below, because values without a flag are taken
    // from here.
    const BoxMeasure current = BoxMeasure::Of(copy, kCentreAnchor);
    const ArcMeasure currentArc = ArcMeasure::Of(copy);
    const std::int32_t start = m_arc.m_hasStart ? m_arc.m_start : currentArc.start;
    const std::int32_t end = m_arc.m_hasEnd ? m_arc.m_end : currentArc.end;
    if (m_arc.m_hasWidth)
        copy.SetWidth(m_arc.m_width);
    const std::int32_t w = page.m_hasWidth ? page.m_width : current.width;
    const std::int32_t h = page.m_hasHeight ? page.m_height : current.height;
    const double a = w / 2.0, b = h / 2.0;
    const double cx = a, cy = b;
    // Finds where a ray from the centre, at an angle in tenths of a degree, meets the ellipse.
    // With a = 200, b = 100 and 450 tenths, r is about 126.5 and the point is (289, 189). Adding
    // 0.5 rounds correctly because the box starts at 0, so the coordinates are not negative.
    const auto onEllipse = [&](std::int32_t tenths) {
        // A zero width or height would divide by zero; start and end then share one point.
        if (!(a > 0 && b > 0))
            return CPoint{static_cast<std::int32_t>(cx + a + 0.5),
                          static_cast<std::int32_t>(cy + 0.5)};
        const double t = tenths * std::numbers::pi / 1800.0;
        const double r =
            1.0 / std::sqrt(std::pow(std::cos(t) / a, 2) + std::pow(std::sin(t) / b, 2));
        return CPoint{static_cast<std::int32_t>(cx + r * std::cos(t) + 0.5),
                      static_cast<std::int32_t>(cy + r * std::sin(t) + 0.5)};
    };
    // The arc is rebuilt unrotated in a box at the origin, the frame in which onEllipse gives its
    // points.
    copy.SetMatrix(Matrix{});
    copy.SetBox(CRect{0, 0, w, h});
    copy.SetStart(onEllipse(start));
    copy.SetEnd(onEllipse(end));
    const std::int32_t x = page.m_hasX ? page.m_x : current.reference.x;
    const std::int32_t y = page.m_hasY ? page.m_y : current.reference.y;
    const std::int32_t rotation = page.m_hasRotation ? page.m_rotation : current.rotation;
    // The box centre lies at w / 2, so for w = 400 and x = 1000 the shift is 800. Rotating last,
    // about that centre, leaves the position as entered.
    copy.Offset(x - w / 2, y - h / 2);
    copy.Rotate(rotation, x, y, nullptr);
}

// The array must hold at least kColourCount entries; they are copied.
void CDlgArc::SetLayerColours(const COLORREF* colours)
{
    std::copy(colours, colours + kColourCount, m_position.m_colours);
}
