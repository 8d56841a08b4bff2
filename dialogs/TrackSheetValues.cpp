/*
 * Carries layer, width and flags between the track page and polygons. InitFromSelection marks each
 * value the objects disagree on, and Changes and Apply pass over the marked ones, so a mixed
 * selection keeps its differences.
 */
#include "dialogs/TrackSheetValues.h"

#include "dialogs/CPageTrack.h"
#include "model/DisplayUnits.h"
#include "model/cPoly.h"

namespace TrackSheetValues {

void Init(CPageTrack& page, std::int32_t layer, std::int32_t width, std::int32_t flags)
{
    page.m_units = CurrentDisplayUnits();
    page.m_layer = layer;
    page.m_width = width;
    page.m_flags = flags;
    page.m_flagsSame = true;
    page.m_hasWidth = true;
}

void InitFromSelection(CPageTrack& page, const std::vector<cPoly*>& objects)
{
    if (objects.empty())
        return;
    const cPoly& first = *objects.front();
    // Init must come first: it marks width and flags as common, and the loop can only withdraw
    // that. An empty selection leaves the page as it was.
    Init(page, first.GetLayer(), first.GetWidth(), static_cast<std::int32_t>(first.GetFlags()));
    for (const cPoly* p : objects) {
        if (p->GetWidth() != first.GetWidth())
            page.m_hasWidth = false;
        if (p->GetLayer() != first.GetLayer())
            page.m_layer = CPageTrack::kLayerDiffers;
        if (p->GetFlags() != first.GetFlags())
            page.m_flagsSame = false;
    }
}

bool Changes(const CPageTrack& page, const cPoly& object)
{
    // A layer of -1 counts as no choice, like kLayerDiffers.
    return (page.m_layer != -1 && page.m_layer != CPageTrack::kLayerDiffers &&
            page.m_layer != object.GetLayer()) ||
           (page.m_hasWidth && page.m_width != object.GetWidth()) ||
           (page.m_flagsSame && static_cast<std::uint32_t>(page.m_flags) != object.GetFlags());
}

void Apply(const CPageTrack& page, cPoly& copy)
{
    if (page.m_layer != -1 && page.m_layer != CPageTrack::kLayerDiffers)
        copy.SetLayer(page.m_layer);
    if (page.m_hasWidth) {
        copy.SetWidth(page.m_width);
        // The width is part of the extent, so the bounds are renewed with it.
        copy.RecalcBounds(nullptr);
    }
    // The edit's own bits stay as the transaction set them.
    constexpr std::uint32_t kEditBits = cPCBObject::kFlagHidden | cPCBObject::kFlagInEdit;
    if (page.m_flagsSame)
        copy.SetFlags(static_cast<std::uint32_t>(page.m_flags), ~kEditBits);
    // Comes last, so the copy ends up unlocked whatever the page's flags held.
    copy.SetFlags(0, cPCBObject::kFlagLocked);
}

} // namespace TrackSheetValues
