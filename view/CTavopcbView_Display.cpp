// The board view's display and settings commands: units, select all, the current, visible and
// selectable layers, the layer order, the view flags, highlighting, the track settings, the
// layer list of the Drawing toolbar, and the commands that open other windows.
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/DisplayUnits.h"
#include "model/LayerTable.h"
#include "model/cFootPrint.h"
#include "model/cPCBObject.h"
#include "model/cPad.h"
#include "platform/CCmdUI.h"
#include "resources/CommandIds.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"
#include "view/IViewShell.h"
#include "view/IViewUi.h"
#include "view/LayerOrder.h"

#include <algorithm>
#include <bit>

namespace {

// Profile section shared by the writes below. OnInitialUpdate reads ViewFlags back from a section
// spelled the same way, so a change here alone would cut new views off from the stored flags.
const QString kSettings = QStringLiteral("Settings");

constexpr std::uint32_t kIdProjectSettings = 32825;
constexpr std::uint32_t kIdPlaceVia = 32858;
constexpr std::uint32_t kIdTrackFree = 32860;
constexpr std::uint32_t kIdTrackGuided = 32863;
constexpr std::uint32_t kIdTrackWidthSelect = 32864;
constexpr std::uint32_t kIdTrackWidthFirst = 32865;
constexpr std::uint32_t kIdTrackWidthLast = 32887;
constexpr std::uint32_t kIdLayerOptions = 32888;
constexpr std::uint32_t kIdHighlightSelection = 32940;
constexpr std::uint32_t kIdRemoveHighlights = 32941;
constexpr std::uint32_t kIdCurrentLast = 33081;
constexpr std::uint32_t kIdRatsAll = 32803;
constexpr std::uint32_t kIdRatsSelection = 33106;
constexpr std::uint32_t kIdRatsNone = 33107;
constexpr std::uint32_t kIdPadNets = 33108;
constexpr std::uint32_t kIdPadNames = 33109;
constexpr std::uint32_t kIdRatsNames = 33110;
constexpr std::uint32_t kIdPlanesSolid = 33129;
constexpr std::uint32_t kIdPlanesHatched = 33130;
constexpr std::uint32_t kIdPlanesNone = 33131;
constexpr std::uint32_t kIdMoveToFront = 33158;
constexpr std::uint32_t kIdMoveToBack = 33159;
constexpr std::uint32_t kIdMoveForward = 33160;
constexpr std::uint32_t kIdMoveBack = 33161;
constexpr std::uint32_t kIdRestoreOrder = 33163;
constexpr std::uint32_t kIdSnapGridShown = 33167;
constexpr std::uint32_t kIdCrossHair = 33181;

// Masks of the group items of the Visible Layers and Selectable Layers menus.
constexpr std::uint32_t kAllLayers = 0xFFFFFFFF;
// Bits 1, 2 and 5 to 20. kInnerLayers is the same set without bits 1 and 2.
constexpr std::uint32_t kConductorLayers = 0x001FFFE6;
constexpr std::uint32_t kInnerLayers = 0x001FFFE0;
constexpr std::uint32_t kBoardLayerBit = 1u << kLayerBoard;
constexpr std::uint32_t kTopAndBottom = (1u << kLayerTop) | (1u << kLayerBottom);

// The preset widths of Place > Track Width, micrometres; ids without a width do nothing.
struct TrackPreset {
    std::uint32_t id;
    std::int32_t width;
};
// The ids have gaps inside the registered range: 32882 and 32884 have no row, so TrackPresetWidth
// returns 0 for them.
constexpr TrackPreset kTrackPresets[] = {
    {32865, 100},  {32866, 200},  {32867, 300},  {32868, 400},  {32869, 500},  {32870, 700},
    {32871, 1000}, {32872, 1500}, {32873, 2000}, {32874, 3000}, {32875, 5000}, {32876, 1016},
    {32877, 254},  {32878, 178},  {32879, 305},  {32880, 381},  {32881, 508},  {32883, 762},
    {32885, 1524}, {32886, 2540}, {32887, 5080},
};

// Returns 0 for an id without a row. Callers treat 0 as "no preset", so no row may carry a width
// of 0.
std::int32_t TrackPresetWidth(std::uint32_t id)
{
    for (const TrackPreset& preset : kTrackPresets)
        if (preset.id == id)
            return preset.width;
    return 0;
}

// The first layer 0..31 whose row in the layer table carries the id in the column.
std::int32_t LayerOfCommand(std::uint32_t id, std::int32_t LayerInfo::*column)
{
    // Zero is refused before the search, so a table row holding 0 in the column can never be taken
    // for a match.
    if (id == 0)
        return -1;
    for (std::int32_t layer = 0; layer < 32; ++layer)
        if (std::uint32_t(GetLayerInfo(layer).*column) == id)
            return layer;
    return -1;
}

// The shell, when there is one, takes the new value. Without it only the setting in memory
// changes, and unlike the track settings nothing is written to the profile here.
void StoreUnits(std::int32_t units)
{
    if (IViewShell* pShell = GetViewShell())
        pShell->SetUnits(units);
    else
        GetSettings().m_nUnits = units;
}

// With a shell the whole job is handed to it. The fallback sets the value in memory and also
// writes it to the profile, so both must be kept in step when this path changes.
void StoreTrackWidth(std::int32_t width)
{
    if (IViewShell* pShell = GetViewShell()) {
        pShell->SetTrackWidth(width);
        return;
    }
    GetSettings().m_nTrackWidth = width;
    GetSettings().WriteProfileInt(kSettings, QStringLiteral("TrackWidth"), width);
}

void StoreTrackType(std::int32_t type)
{
    if (IViewShell* pShell = GetViewShell()) {
        pShell->SetTrackType(type);
        return;
    }
    GetSettings().m_nTrackType = type;
    GetSettings().WriteProfileInt(kSettings, QStringLiteral("TrackType"), type);
}

} // namespace

// Returns -1 when no layer has the id, which is possible because the commands are registered as
// one continuous range. Callers test for a negative layer before using it.
std::int32_t CTavopcbView::LayerOfCurrentCommand(std::uint32_t id)
{
    return LayerOfCommand(id, &LayerInfo::currentCmd);
}

// The first three ids of the range are group items with fixed masks, and the rest are looked up
// layer by layer. The result is not limited to the layers the board has, so callers AND it with
// EnabledLayers().
std::uint32_t CTavopcbView::VisibleCommandMask(std::uint32_t id)
{
    switch (id) {
    case kIdVisibleFirst:
        return kAllLayers;
    case kIdVisibleFirst + 1:
        return kConductorLayers;
    case kIdVisibleFirst + 2:
        return kInnerLayers;
    default:
        return LayerBit(LayerOfCommand(id, &LayerInfo::visibleCmd));
    }
}

std::uint32_t CTavopcbView::SelectableCommandMask(std::uint32_t id)
{
    switch (id) {
    case kIdSelectableFirst:
        return kAllLayers;
    case kIdSelectableFirst + 1:
        return kConductorLayers;
    case kIdSelectableFirst + 2:
        return kInnerLayers;
    default:
        return LayerBit(LayerOfCommand(id, &LayerInfo::selectableCmd));
    }
}

// Without a document the mask is 0, which makes the layer commands do nothing: OnSetCurrentLayer
// refuses each layer, and OnShowLayer and OnSelectableLayer leave their masks as they were.
// OnUpdate differs here and takes all layers as enabled.
std::uint32_t CTavopcbView::EnabledLayers() const
{
    const CTavopcbDoc* pDoc = GetDocument();
    return pDoc ? pDoc->GetEnabledLayers() : 0;
}

// Pairs the commands with a handler that acts and an update handler that sets the state of the
// menu item or button. The local helper lambdas are gone when this returns, so the handlers they
// register capture ids, bits and functions by value and reach the view through this.
void CTavopcbView::RegisterDisplayCommands()
{
    // Units.
    const auto units = [this](std::uint32_t id, std::int32_t value) {
        OnCommand(id, [value] { StoreUnits(value); });
        OnUpdateCommand(id, [value](CCmdUI& ui) { ui.SetRadio(GetSettings().m_nUnits == value); });
    };
    units(kIdUnitsMm, 0);
    units(kIdUnitsMil, 1);
    units(kIdUnitsInches, 2);
    OnUpdateCommand(kIdUnitsButton, [](CCmdUI& ui) {
        // An empty name, for a unit value that has none, leaves the button's present text alone.
        if (const QString name = DisplayUnitsName(GetSettings().m_nUnits); !name.isEmpty())
            ui.SetText(name);
    });

    OnCommand(kIdEditSelectAll, [this] { OnEditSelectAll(); });
    // Not while a tool works on the selection (a drag, a paste): it moves only the objects
    // it started with.
    OnUpdateCommand(kIdEditSelectAll, [this](CCmdUI& ui) {
        ui.Enable(GetDocument() && GetDocument()->GetObjectCount() > 0 &&
                  !CTool::IsWorkingOn(*this));
    });

    // Layers.
    OnCommandRange(kIdCurrentFirst, kIdCurrentLast,
                   [this](std::uint32_t id) { OnSetCurrentLayer(id); });
    OnUpdateCommandRange(kIdCurrentFirst, kIdCurrentLast, [this](CCmdUI& ui) {
        // An id in the range that belongs to no layer leaves its item untouched, so it is never
        // marked by comparing -1 with the current layer.
        const std::int32_t layer = LayerOfCurrentCommand(ui.m_nID);
        if (layer >= 0)
            ui.SetRadio(layer == m_currentLayer);
    });
    OnCommandRange(kIdVisibleFirst, kIdVisibleLast, [this](std::uint32_t id) { OnShowLayer(id); });
    OnUpdateCommandRange(kIdVisibleFirst, kIdVisibleLast, [this](CCmdUI& ui) {
        // A group item is checked only when none of its enabled layers is hidden. With m 0x66 and
        // a visible mask of 0x02, 0x64 is left over and the item is unchecked.
        const std::uint32_t m = VisibleCommandMask(ui.m_nID) & EnabledLayers();
        ui.SetCheck((m & ~m_visibleMask) == 0 ? 1 : 0);
    });
    OnCommandRange(kIdSelectableFirst, kIdSelectableLast,
                   [this](std::uint32_t id) { OnSelectableLayer(id); });
    OnUpdateCommandRange(kIdSelectableFirst, kIdSelectableLast, [this](CCmdUI& ui) {
        // Only layers that are both enabled and visible count. When none is left the item is
        // disabled, and the extra test for zero keeps it from showing a check for an empty set.
        const std::uint32_t m = SelectableCommandMask(ui.m_nID) & EnabledLayers() & m_visibleMask;
        ui.Enable(m != 0);
        ui.SetCheck(m != 0 && (m & ~m_selectableMask) == 0 ? 1 : 0);
    });

    // Layer order.
    const auto order = [this](std::uint32_t id, auto move, auto can) {
        // The move edits the view's order array in place. DrawLayerPasses paints in that order, so
        // the whole cached picture has to be drawn again, not just an area.
        OnCommand(id, [this, move] {
            move(m_drawingOrder);
            Invalidate();
        });
        OnUpdateCommand(id, [this, can](CCmdUI& ui) { ui.Enable(can(m_drawingOrder)); });
    };
    order(
        kIdMoveToFront, [this](std::int32_t* p) { LayerOrder::MoveToFront(p, m_currentLayer); },
        [this](const std::int32_t* p) { return LayerOrder::CanMoveToFront(p, m_currentLayer); });
    order(
        kIdMoveToBack, [this](std::int32_t* p) { LayerOrder::MoveToBack(p, m_currentLayer); },
        [this](const std::int32_t* p) { return LayerOrder::CanMoveToBack(p, m_currentLayer); });
    // Unlike the moves to front and back, the single steps are given the visible mask too. The
    // move and its enabling test must get the same mask, or the item's state would not match what
    // the command does.
    order(
        kIdMoveForward,
        [this](std::int32_t* p) { LayerOrder::MoveForward(p, m_currentLayer, m_visibleMask); },
        [this](const std::int32_t* p) {
            return LayerOrder::CanMoveForward(p, m_currentLayer, m_visibleMask);
        });
    order(
        kIdMoveBack,
        [this](std::int32_t* p) { LayerOrder::MoveBack(p, m_currentLayer, m_visibleMask); },
        [this](const std::int32_t* p) {
            return LayerOrder::CanMoveBack(p, m_currentLayer, m_visibleMask);
        });
    OnCommand(kIdRestoreOrder, [this] { SetDrawingOrder(GetSettings().m_drawingOrder); });

    // View flags. Each change but the snap-grid toggle is stored for the views opened later.
    const auto flags = [this](std::uint32_t id, std::uint32_t clear, std::uint32_t set,
                              auto checked) {
        // Bits are cleared before others are set, so a bit named in both masks ends up set.
        OnCommand(id, [this, clear, set] { StoreViewFlags((m_viewFlags & ~clear) | set); });
        OnUpdateCommand(id,
                        [this, checked](CCmdUI& ui) { ui.SetCheck(checked(m_viewFlags) ? 1 : 0); });
    };
    const auto toggle = [this](std::uint32_t id, std::uint32_t bit) {
        OnCommand(id, [this, bit] { StoreViewFlags(m_viewFlags ^ bit); });
        OnUpdateCommand(id, [this, bit](CCmdUI& ui) { ui.SetCheck(m_viewFlags & bit ? 1 : 0); });
    };
    // The plane style is one field under kViewPlanesMask, so a choice replaces the whole field.
    // Flipping single bits, as toggle does, could leave a mix of two styles.
    const auto planes = [this](std::uint32_t id, std::uint32_t bits) {
        OnCommand(id, [this, bits] { StoreViewFlags((m_viewFlags & ~kViewPlanesMask) | bits); });
        OnUpdateCommand(
            id, [this, bits](CCmdUI& ui) { ui.SetRadio((m_viewFlags & kViewPlanesMask) == bits); });
    };
    flags(kIdRatsNone, kViewRatsSelected | kViewRatsAll, 0,
          [](std::uint32_t f) { return (f & (kViewRatsSelected | kViewRatsAll)) == 0; });
    flags(kIdRatsAll, kViewRatsSelected, kViewRatsAll,
          [](std::uint32_t f) { return (f & kViewRatsAll) != 0; });
    OnCommand(kIdRatsSelection, [this] { OnSelectNets(); });
    // Both ratsnest bits are compared, so "all" wins if both happen to be set. That agrees with
    // DrawRatsnest, which ignores the per-net flag as soon as kViewRatsAll is on.
    OnUpdateCommand(kIdRatsSelection, [this](CCmdUI& ui) {
        ui.SetCheck((m_viewFlags & (kViewRatsSelected | kViewRatsAll)) == kViewRatsSelected ? 1
                                                                                            : 0);
    });
    toggle(kIdRatsNames, kViewRatsNames);
    toggle(kIdPadNets, kViewPadNets);
    toggle(kIdPadNames, kViewPadNames);
    planes(kIdPlanesNone, 0);
    planes(kIdPlanesHatched, kViewPlanesHatched);
    planes(kIdPlanesSolid, kViewPlanesSolid);
    toggle(kIdCrossHair, kViewCrossHair);
    // Goes round StoreViewFlags, so this command writes nothing to the profile here. The grid bit
    // is still part of the flag word that the next stored change writes.
    OnCommand(kIdSnapGridShown, [this] { SetViewFlags(m_viewFlags ^ kViewGrid); });
    OnUpdateCommand(kIdSnapGridShown,
                    [this](CCmdUI& ui) { ui.SetCheck(m_viewFlags & kViewGrid ? 1 : 0); });

    // Highlighting.
    OnCommand(kIdHighlightSelection, [this] { HighlightSelection(); });
    OnUpdateCommand(kIdHighlightSelection, [this](CCmdUI& ui) { ui.Enable(!m_selection.empty()); });
    // HighlightSelection marks objects with the DRC error flag and keeps no list of its own, so
    // highlights are removed through the document's error marks. The redraw covers the whole view
    // because the marked objects are not known here.
    OnCommand(kIdRemoveHighlights, [this] {
        if (CTavopcbDoc* pDoc = GetDocument())
            pDoc->ClearErrorMarks();
        Invalidate();
    });

    // Tracks and vias.
    for (std::int32_t type = 0; type < 4; ++type) {
        // The four track type ids must follow one another from kIdTrackFree. The assertion after
        // the loop checks that type 3 lands on kIdTrackGuided.
        const std::uint32_t id = kIdTrackFree + std::uint32_t(type);
        OnCommand(id, [type] { StoreTrackType(type); });
        OnUpdateCommand(id, [type](CCmdUI& ui) {
            ui.SetRadio(GetSettings().m_nTrackType == type);
            // Guided routing is shown when stored but cannot be chosen.
            if (type == 3)
                ui.Enable(false);
        });
    }
    static_assert(kIdTrackFree + 3 == kIdTrackGuided);
    OnCommand(kIdTrackWidthSelect, [this] {
        // Starts from the stored width. It is stored again only if the dialog can be shown and
        // returns true.
        std::int32_t width = GetSettings().m_nTrackWidth;
        if (IViewUi* pUi = GetViewUi(); pUi && pUi->RunTrackWidth(*this, width))
            StoreTrackWidth(width);
    });
    OnCommandRange(kIdTrackWidthFirst, kIdTrackWidthLast, [](std::uint32_t id) {
        if (const std::int32_t width = TrackPresetWidth(id))
            StoreTrackWidth(width);
    });
    OnUpdateCommandRange(kIdTrackWidthFirst, kIdTrackWidthLast, [](CCmdUI& ui) {
        const std::int32_t width = TrackPresetWidth(ui.m_nID);
        // The test for zero keeps ids without a preset from being marked when the stored width is
        // itself 0.
        ui.SetRadio(width != 0 && width == GetSettings().m_nTrackWidth);
    });
    OnCommand(
        kIdPlaceVia, [this] { PlaceVia(); }, Kind::changesDocument);

    // The layer list of the Drawing toolbar.
    OnCommand(
        kIdLayerCombo,
        [this] {
            if (IViewShell* pShell = GetViewShell())
                if (const std::int32_t layer = pShell->GetLayerComboLayer(); layer >= 0)
                    ChangeSelectionLayer(layer);
        },
        Kind::changesDocument);
    // The update handler also refills the list, since its layer and choices depend on the
    // selection, the current layer and the enabled layers. A layer of -1 is passed on when the
    // selection has no single layer to show.
    OnUpdateCommand(kIdLayerCombo, [this](CCmdUI& ui) {
        ui.Enable(true);
        if (IViewShell* pShell = GetViewShell()) {
            std::int32_t layer = -1;
            std::uint32_t mask = 0;
            GetLayerComboState(layer, mask);
            pShell->UpdateLayerCombo(layer, m_colours, mask);
        }
    });

    // Other windows.
    OnCommand(kIdLayerOptions, [] {
        if (IViewShell* pShell = GetViewShell())
            pShell->ShowLayersPage();
    });
    OnCommand(
        kIdProjectSettings,
        [this] {
            if (CTavopcbDoc* pDoc = GetDocument())
                pDoc->OnProjectSettings(7);
        },
        Kind::changesDocument);
}

// Takes every object of the document, whatever layers are visible or selectable. The pointers are
// borrowed from the document, which keeps ownership. The last object in document order becomes the
// dominant one, since RenderBoardPart gives the last entry the white mark.
void CTavopcbView::OnEditSelectAll()
{
    const CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc || CTool::IsWorkingOn(*this))
        return;
    // Called on both sides of the change: here it still sees the old selection, whose marks must
    // go, and after the loop it sees the new one.
    RedrawSelection();
    m_selection.clear();
    m_selection.reserve(pDoc->GetObjectCount());
    for (const auto& pObject : pDoc->GetObjects())
        m_selection.push_back(pObject.get());
    RedrawSelection();
}

void CTavopcbView::OnSetCurrentLayer(std::uint32_t id)
{
    const std::int32_t layer = LayerOfCurrentCommand(id);
    if (layer < 0 || !(EnabledLayers() & LayerBit(layer)))
        return;
    SetCurrentLayer(layer);
}

// Shows the whole set if any of its layers is hidden, and hides it only when all are visible. With
// m 0x66 and a visible mask of 0x02 the first use gives 0x66 and the second gives 0. An empty set
// changes nothing, so SetVisibleMask is not called.
void CTavopcbView::OnShowLayer(std::uint32_t id)
{
    const std::uint32_t m = VisibleCommandMask(id) & EnabledLayers();
    const std::uint32_t mask = (m & ~m_visibleMask) ? (m_visibleMask | m) : (m_visibleMask & ~m);
    if (mask != m_visibleMask)
        SetVisibleMask(mask);
}

// Follows the same rule as OnShowLayer, but within the visible layers: the selectable bits of
// hidden layers are kept as they are. Nothing is redrawn here.
void CTavopcbView::OnSelectableLayer(std::uint32_t id)
{
    const std::uint32_t m = SelectableCommandMask(id) & EnabledLayers() & m_visibleMask;
    if ((m & ~m_selectableMask) == 0)
        m_selectableMask &= ~m;
    else
        m_selectableMask |= m;
}

// Writes m_viewFlags as it stands after SetViewFlags, not the argument. The signed cast keeps all
// 32 bits, and OnInitialUpdate casts back when it reads them.
void CTavopcbView::StoreViewFlags(std::uint32_t flags)
{
    SetViewFlags(flags);
    GetSettings().WriteProfileInt(kSettings, QStringLiteral("ViewFlags"),
                                  std::int32_t(m_viewFlags));
}

// If the dialog is not available or returns false, the flags stay unchanged. Otherwise the "all"
// bit must be cleared as well, or DrawRatsnest would go on drawing every net regardless of the
// choice.
void CTavopcbView::OnSelectNets()
{
    IViewUi* pUi = GetViewUi();
    if (!pUi || !GetDocument() || !pUi->RunSelectNets(*this))
        return;
    StoreViewFlags((m_viewFlags | kViewRatsSelected) & ~kViewRatsAll);
}

// The mark is a flag on the object itself, so it does not depend on the object staying selected.
void CTavopcbView::HighlightSelection()
{
    for (cPCBObject* pObject : m_selection) {
        pObject->SetFlags(cPCBObject::kFlagDRCError, cPCBObject::kFlagDRCError);
        pObject->Invalidate(nullptr);
    }
}

// Works out the layer to show and the layers to offer. An empty selection gives the current layer,
// footprints all on one side give top or bottom, and anything else gives its single common layer
// or -1.
void CTavopcbView::GetLayerComboState(std::int32_t& layer, std::uint32_t& mask) const
{
    mask = EnabledLayers() & ~kBoardLayerBit;
    // Must come before the footprint test, because all_of is true for an empty range and would
    // report footprints on the top side.
    if (m_selection.empty()) {
        layer = m_currentLayer;
        return;
    }
    const auto footprintOn = [this](bool bottom) {
        return std::all_of(m_selection.begin(), m_selection.end(), [bottom](const cPCBObject* p) {
            return p->ClassType() == cPCBObject::kTypeFootPrint &&
                   static_cast<const cFootPrint*>(p)->IsBottom() == bottom;
        });
    };
    // Footprints on both sides fail both tests and go on to the general case below, as does a mix
    // of footprints and other objects.
    if (footprintOn(false) || footprintOn(true)) {
        layer = footprintOn(false) ? kLayerTop : kLayerBottom;
        mask = kTopAndBottom;
        return;
    }
    // A single layer leaves one bit in the union, and layers & (layers - 1) clears the lowest bit.
    // For 0x04 that gives 0, so layer 2 is shown; for 0x06 it gives 0x04, so the result stays -1.
    std::uint32_t layers = 0;
    for (const cPCBObject* p : m_selection)
        layers |= p->GetLayerMask();
    layer = -1;
    // One layer other than Holes: that layer is shown.
    if (layers > 1 && (layers & (layers - 1)) == 0)
        layer = std::int32_t(std::countr_zero(layers));
}

// Builds a via from the stored sizes and hands it to OnPlaceObjects. The via is a local object, so
// the pointer is valid only during that call.
void CTavopcbView::PlaceVia()
{
    const CAppSettings& app = GetSettings();
    cPad via;
    via.SetPadKind(cPad::kVia);
    via.SetLayer(kLayerTop);
    // A square whose side is the stored via size: with 1000 the box is 20000, -20000, 21000,
    // -19000.
    via.SetBox({20000, -20000, 20000 + app.m_nVia, -20000 + app.m_nVia});
    via.SetHoleSize(app.m_nViaHole, app.m_nViaHole);
    OnPlaceObjects(nullptr, &via);
}
