/*
 * Moves layer, position, size and rotation between box-shaped objects and a single position page.
 * InitFromSelection measures the objects through BoxMeasure and marks the values they do not
 * share, and Changes and Apply later use only the values that are still marked as given. Apply
 * rebuilds the geometry of an edit copy from these values instead of adjusting the old one.
 */
#include "dialogs/CDlgRect.h"

#include "dialogs/BoxMeasure.h"
#include "model/DisplayUnits.h"
#include "model/cRect.h"

#include <algorithm>

CDlgRect::CDlgRect(const QString& caption, QWidget* pParent) : m_sheet(caption, pParent) {}

// Call it once per dialog, as each call adds the page to the sheet. Origin, features and enabled
// layers are set even without objects; the other values then stay at the page's defaults.
void CDlgRect::InitFromSelection(const std::vector<cRect*>& objects, std::int32_t originX,
                                 std::int32_t originY, int anchor, std::uint32_t enabledLayers)
{
    CPagePosition& page = m_position;
    page.m_originX = originX;
    page.m_originY = originY;
    page.m_features = CPagePosition::kPosition | CPagePosition::kSize | CPagePosition::kLayerList |
                      CPagePosition::kRotation;
    page.m_enabledLayers = enabledLayers;
    m_sheet.AddPage(&page);
    if (objects.empty())
        return;
    const BoxMeasure first = BoxMeasure::Of(*objects.front(), anchor);
    page.m_layer = objects.front()->GetLayer();
    page.m_x = first.reference.x;
    page.m_y = first.reference.y;
    page.m_width = first.width;
    page.m_height = first.height;
    page.m_rotation = first.rotation;
    for (std::size_t i = 1; i < objects.size(); ++i) {
        const BoxMeasure m = BoxMeasure::Of(*objects[i], anchor);
        if (objects[i]->GetLayer() != page.m_layer)
            page.m_layer = CPagePosition::kLayerDiffers;
        // Once cleared, a flag stays cleared: with x values 100, 200 and 100 the second object
        // clears m_hasX and the third cannot restore it.
        page.m_hasX = page.m_hasX && m.reference.x == page.m_x;
        page.m_hasY = page.m_hasY && m.reference.y == page.m_y;
        page.m_hasWidth = page.m_hasWidth && m.width == page.m_width;
        page.m_hasHeight = page.m_hasHeight && m.height == page.m_height;
        page.m_hasRotation = page.m_hasRotation && m.rotation == page.m_rotation;
    }
}

bool CDlgRect::Changes(const cRect& object) const
{
    const CPagePosition& page = m_position;
    const BoxMeasure m = BoxMeasure::Of(object, 0);
    return (page.m_layer != -1 && page.m_layer != object.GetLayer()) ||
           (page.m_hasX && page.m_x != m.reference.x) ||
           (page.m_hasY && page.m_y != m.reference.y) ||
           (page.m_hasWidth && page.m_width != m.width) ||
           (page.m_hasHeight && page.m_height != m.height) ||
           (page.m_hasRotation && page.m_rotation != m.rotation);
}

void CDlgRect::Apply(cRect& copy) const
{
    const CPagePosition& page = m_position;
    copy.SetFlags(0, cPCBObject::kFlagLocked);
    if (page.m_layer != -1)
        copy.SetLayer(page.m_layer);
    // Measured before the matrix and box are replaced, so that blank values can still be taken
    // from the old geometry.
    const BoxMeasure current = BoxMeasure::Of(copy, 0);
    const std::int32_t width = page.m_hasWidth ? page.m_width : current.width;
    const std::int32_t height = page.m_hasHeight ? page.m_height : current.height;
    const std::int32_t x = page.m_hasX ? page.m_x : current.reference.x;
    const std::int32_t y = page.m_hasY ? page.m_y : current.reference.y;
    const std::int32_t rotation = page.m_hasRotation ? page.m_rotation : current.rotation;
    // The order matters: the old transform is dropped, the box is built at zero, moved, and then
    // turned about its new reference point. With width 2000, height 1000, x 500 and y 700, the box
    // 0, 0, 2000, 1000 moves by 500, 700 and rotates about 500, 700.
    copy.SetMatrix(Matrix{});
    copy.SetBox(CRect{0, 0, width, height});
    copy.Offset(x, y);
    copy.Rotate(rotation, x, y, nullptr);
}

void CDlgRect::SetLayerColours(const COLORREF* colours)
{
    // The caller's array must hold at least kColourCount entries.
    std::copy(colours, colours + kColourCount, m_position.m_colours);
}
