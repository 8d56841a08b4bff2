/*
 * Holds the board's object list and the document state around it. Ownership sits in a linked list,
 * while a hash map from object address to list node makes membership tests and removal quick, and
 * a search index follows the list to answer rectangle queries. Adding, removing and replacing keep
 * these three in step and bump an edit counter. Undoable edits are wrapped in commands and run
 * through the history, which calls back into the plain list operations. Those operations recompute
 * neither extents nor connectivity themselves, so a caller that changes the board has to see to
 * both.
 */
#include "document/CTavopcbDoc.h"

#include "document/CAddObjectsCmd.h"
#include "document/CChangeOriginCmd.h"
#include "document/CProjectSettingsCmd.h"
#include "document/CRemoveObjectsCmd.h"
#include "document/IDocumentUi.h"
#include "document/IDocumentView.h"
#include "document/ProjectSettingsSheet.h"
#include "model/CAppSettings.h"
#include "model/CDRCErrorList.h"
#include "model/CLinkArray.h"
#include "model/IFootprint.h"
#include "model/LayerTable.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPCBObject.h"
#include "platform/CArchive.h"
#include "platform/CUiServices.h"
#include "platform/CViewBase.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <iterator>
#include <utility>
#include <vector>

TAVO_IMPLEMENT_DYNAMIC(CTavopcbDoc, CDocument)

namespace {

// The constructor reads these keys and OnProjectSettings writes them, so renaming one loses the
// defaults a user has stored.
const QString kSettings = QStringLiteral("Settings");
const QString kBoardWidth = QStringLiteral("Board Width");
const QString kBoardHeight = QStringLiteral("Board Height");
const QString kLayers = QStringLiteral("Layers");

// Clamps a coordinate to the range the program keeps every board position in.
std::int32_t ClampCoordinate(std::int64_t v)
{
    // The value comes in as 64 bits so that the caller's sums cannot wrap before they are clamped;
    // after the clamp the narrowing loses nothing.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, -CTavopcbDoc::kCoordinateLimit, CTavopcbDoc::kCoordinateLimit));
}

// The standard board rectangle of a width and height: top-left corner at (5000, -5000). The
// sizes may come from hand-edited settings, so the corners are clamped.
CRect StandardBoardRect(std::int32_t width, std::int32_t height)
{
    // With the defaults, 100000 by 70000, this gives left 5000, top -75000, right 105000 and
    // bottom -5000. As y grows upwards, the member called top holds the lower edge. A width of
    // 3000000 would put the right edge at 3005000, which is clamped to 2000000.
    const std::int64_t m = CTavopcbDoc::kBoardMargin;
    return {ClampCoordinate(m), ClampCoordinate(-std::int64_t{height} - m),
            ClampCoordinate(std::int64_t{width} + m), ClampCoordinate(-m)};
}

bool HasType(const cPCBObject& object, std::uint32_t typeMask)
{
    // The range test comes first because a type outside 0 to 31 has no bit in a 32-bit mask, and
    // shifting by it would be undefined.
    const std::int32_t type = object.SearchType();
    return type >= 0 && type < 32 && (typeMask & cPCBObject::TypeMask(type)) != 0;
}

void NotifyNetlistPane(CTavopcbDoc* pDoc)
{
    // Without a registered user interface there is no pane to tell, and the call does nothing.
    if (IDocumentUi* pUi = GetDocumentUi())
        pUi->UpdateNetlistPane(pDoc);
}

} // namespace

CTavopcbDoc::CTavopcbDoc()
    : m_pErrors(std::make_unique<CDRCErrorList>()), m_history(*this),
      m_rules(DesignRuleValues::Defaults())
{
    CAppSettings& app = GetSettings();
    const std::int32_t width = app.GetProfileInt(kSettings, kBoardWidth, kDefaultBoardWidth);
    const std::int32_t height = app.GetProfileInt(kSettings, kBoardHeight, kDefaultBoardHeight);
    // A new board has no objects, so its extents equal the board rectangle. The origin goes to
    // (left, top), the lower left corner: (5000, -75000) with the default size.
    m_boardRect = StandardBoardRect(width, height);
    m_extents = m_boardRect;
    m_origin = {m_boardRect.left, m_boardRect.top};
    // Settings hold signed integers, so the mask travels as one; the casts in both directions keep
    // all 32 bits, the top one included.
    m_enabledLayers = static_cast<std::uint32_t>(
        app.GetProfileInt(kSettings, kLayers, static_cast<std::int32_t>(kDefaultBoardLayerMask)));
    OnCommand(kIdRefreshRatsNest, [this] { OnRefreshRatsNest(); });
}

void CTavopcbDoc::OnRefreshRatsNest()
{
    const CWaitCursor wait;
    // The order matters: pads first get their net from the netlist again, then the objects resolve
    // against those nets, and last the connectivity is marked for the idle rebuild, which needs
    // both results.
    RelinkNets();
    ResolveNets();
    MarkConnectivityDirty();
}

CTavopcbDoc::~CTavopcbDoc()
{
    // The qualified name says that this class's version runs, as a virtual call from a destructor
    // would not reach a derived one anyway. The members are still alive here, which the teardown
    // order in DeleteContents depends on.
    CTavopcbDoc::DeleteContents();
}

// Empties the board in an order that keeps raw pointers from outliving what they point at:
// selections and error records go first, then nets are released from their pads, then label links
// are cut, and the objects go after the history. The outline flags, board rectangle, origin,
// layers and rules are not reset here.
void CTavopcbDoc::DeleteContents()
{
    // A document emptied for a new or reopened board keeps its views: they must let go of
    // the objects they have selected while those still exist.
    Hint(UpdateHint::ClearSelection);
    // The records name objects that are about to go.
    m_pErrors->RemoveAll();
    // Each net is released while the pads still exist, since the pads have to drop their net
    // before it is deleted. Stray nets need the same, because pads name them too.
    for (const auto* pNets : {&m_nets, &m_strayNets})
        for (const auto& pNet : *pNets)
            ReleaseNet(static_cast<cNet&>(*pNet));
    m_nets.clear();
    m_strayNets.clear();
    m_components.clear();
    // Footprints and their label texts point at each other and go in list order; the
    // history's commands may still hold labels.
    for (const auto& pObject : m_objects)
        if (auto* pFootprint = dynamic_cast<cFootPrint*>(pObject.get()))
            for (int slot = 0; slot < IFootprint::kLabelCount; ++slot)
                pFootprint->SetLabel(slot, nullptr);
    // Has to follow the loop above: once commands are destroyed, the labels they own are gone, and
    // a footprint still naming one would hold a dangling pointer.
    m_history.RemoveAll();
    m_searchIndex.MarkStale();
    ++m_edits;
    m_checkPlanes.clear();
    while (!m_objects.empty())
        m_objects.pop_front();
    // The map's values are iterators into the list just emptied, so none of them may be used
    // between the two steps.
    m_index.clear();
    m_outline.clear();
    ClearConnectivity(false);
}

bool CTavopcbDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    // The pane gets nullptr rather than this document, as a new board starts without a netlist to
    // show.
    NotifyNetlistPane(nullptr);
    return true;
}

bool CTavopcbDoc::OnOpenDocument(const QString& path)
{
    if (!CDocument::OnOpenDocument(path))
        return false;
    NotifyNetlistPane(this);
    // Reading the file already brought the extents up to date.
    ResolveLoadedNets();
    // The fills are adopted after the nets are resolved, and the connectivity is only marked here;
    // the groups are built later in idle steps.
    AdoptPlaneFills();
    MarkConnectivityDirty();
    // A view starts with the outer layers shown: the layers that objects of the board were
    // drawn on show too, as on an imported board, or a plane on an inner layer would seem gone.
    // Objects on many layers (footprints, pads, vias) are on the outer layers anyway.
    std::uint32_t drawn = 0;
    // Only a mask with exactly one bit counts. Objects with masks 0x04 and 0x10 give 0x14, while a
    // mask of 0x06 or 0 adds nothing. Footprints are passed over before their mask is even asked
    // for.
    for (const auto& pObject : m_objects)
        if (pObject->ClassType() != cPCBObject::kTypeFootPrint)
            if (const std::uint32_t mask = pObject->GetLayerMask(); std::has_single_bit(mask))
                drawn |= mask;
    Hint(UpdateHint::AddVisibleLayers, UpdateArg::Mask(drawn));
    return true;
}

void CTavopcbDoc::OnCloseDocument()
{
    // Nothing after the base class call touches a member, and the pane is handed nullptr so that
    // it keeps no pointer to a closed document.
    CDocument::OnCloseDocument();
    NotifyNetlistPane(nullptr);
}

CTavopcbDoc::ObjectPos CTavopcbDoc::GetFirstObjectPosition() const
{
    ObjectPos pos;
    pos.m_it = m_objects.begin();
    // The position carries the list's end along with the current node. Inserting or erasing other
    // nodes leaves both valid, so objects appended during a walk are still reached.
    pos.m_end = m_objects.end();
    return pos;
}

cPCBObject* CTavopcbDoc::GetNextObject(ObjectPos& pos) const
{
    if (!pos)
        return nullptr;
    cPCBObject* pObject = pos.m_it->get();
    // The position moves on before the object is returned, so a caller may remove the object it
    // just got and carry on walking.
    ++pos.m_it;
    return pObject;
}

void CTavopcbDoc::LinkObject(std::unique_ptr<cPCBObject> pObject)
{
    LinkObjectAt(m_objects.end(), std::move(pObject));
}

void CTavopcbDoc::LinkObjectAt(ObjectList::iterator before, std::unique_ptr<cPCBObject> pObject)
{
    // The address is taken before the move, because it is the key under which the object is found
    // from now on.
    const cPCBObject* p = pObject.get();
    const ObjectList::iterator at = m_objects.insert(before, std::move(pObject));
    m_index.emplace(p, at);
    // The two neighbours tell the search index where the object falls in drawing order; nullptr
    // stands for the head or the tail of the list.
    const cPCBObject* pPrevious = at == m_objects.begin() ? nullptr : std::prev(at)->get();
    const cPCBObject* pNext = std::next(at) == m_objects.end() ? nullptr : std::next(at)->get();
    m_searchIndex.Insert(at->get(), pPrevious, pNext);
    ++m_edits;
}

std::unique_ptr<cPCBObject> CTavopcbDoc::UnlinkObject(cPCBObject* pObject)
{
    const auto found = m_index.find(pObject);
    if (found == m_index.end())
        return nullptr;
    // Ownership is moved out of the node first; erasing the node while it still owned the object
    // would destroy what the caller is to receive. The map entry goes after the list node because
    // it holds the iterator used to erase it.
    std::unique_ptr<cPCBObject> owned = std::move(*found->second);
    m_objects.erase(found->second);
    m_index.erase(found);
    m_searchIndex.Remove(pObject);
    ++m_edits;
    return owned;
}

cPCBObject* CTavopcbDoc::AddObject(std::unique_ptr<cPCBObject> pObject, std::uint32_t flags)
{
    cPCBObject* p = pObject.get();
    if (!p)
        return nullptr;
    // The old selection is cleared before the object is linked and the new one is made after, so
    // the views select an object that the list already holds.
    if (flags & kSelect)
        Hint(UpdateHint::ClearSelection);
    if (flags & kRedraw)
        p->Invalidate(nullptr);
    if (flags & kSetDocument)
        p->SetDocument(this);
    LinkObject(std::move(pObject));
    if (flags & kSelect)
        for (CViewBase* pView : GetViews())
            if (auto* pBoardView = dynamic_cast<IDocumentView*>(pView))
                pBoardView->SelectAlone(p);
    // Nets are resolved last, once the object is part of the board. The pointer returned is for
    // use only; the document keeps the ownership.
    p->ResolveNets();
    return p;
}

void CTavopcbDoc::AddObjects(OwnedObjects objects, std::uint32_t flags,
                             const std::vector<std::size_t>* pPlaces)
{
    if (objects.empty())
        return;
    if (flags & kSelect)
        Hint(UpdateHint::ClearSelection);
    // The plain pointers are gathered up front because linking moves the owners out of the vector,
    // and both the selection and the net pass need them afterwards. Null entries are not allowed.
    std::vector<cPCBObject*> added;
    added.reserve(objects.size());
    for (const auto& pObject : objects) {
        if (flags & kRedraw)
            pObject->Invalidate(nullptr);
        if (flags & kSetDocument)
            pObject->SetDocument(this);
        added.push_back(pObject.get());
    }
    // Places are used only when there is one for each object; with any other count the objects are
    // appended in the order given.
    if (pPlaces && pPlaces->size() == objects.size()) {
        // Lowest place first: every object then lands exactly where it was taken from.
        std::vector<std::size_t> order(objects.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return (*pPlaces)[a] < (*pPlaces)[b]; });
        // Say B and D were taken from A B C D E with places 1 and 3, leaving A C E. The walk stops
        // at C and puts B before it, then steps on to E and puts D before it, which restores the
        // order. A place beyond the end appends.
        auto it = m_objects.begin();
        std::size_t place = 0;
        for (const std::size_t i : order) {
            for (; place < (*pPlaces)[i] && it != m_objects.end(); ++place)
                ++it;
            LinkObjectAt(it, std::move(objects[i]));
            // The inserted object takes up a place itself, while the iterator still points at the
            // node after it, so the count moves on without a step.
            ++place;
        }
    } else {
        for (auto& pObject : objects)
            LinkObject(std::move(pObject));
    }
    if (flags & kSelect)
        Hint(UpdateHint::SetSelection, UpdateArg::Pointer(&added));
    // This waits until every object is linked, so objects added together can find one another
    // whatever their order.
    for (cPCBObject* p : added)
        p->ResolveNets();
}

std::unique_ptr<cPCBObject> CTavopcbDoc::RemoveObject(cPCBObject* pObject, std::uint32_t flags)
{
    // The pointer is only looked up by address here; nothing is read through it until the list is
    // known to hold the object.
    if (!Contains(pObject))
        return nullptr;
    if (flags & kSelect)
        Hint(UpdateHint::ClearSelection);
    if (flags & kRedraw)
        pObject->Invalidate(nullptr);
    // The redraw above has to come first, while the object is still listed. Afterwards the group
    // and the error records are dropped, so the object handed back, often kept by a command for
    // undo, is tied to neither.
    std::unique_ptr<cPCBObject> owned = UnlinkObject(pObject);
    pObject->SetGroup(nullptr);
    m_pErrors->RemoveFor(pObject);
    // Records of a footprint's children name the children.
    if (pObject->ClassType() == cPCBObject::kTypeFootPrint)
        for (const auto& pChild : static_cast<cFootPrint&>(*pObject).GetChildren())
            m_pErrors->RemoveFor(pChild.get());
    return owned;
}

CTavopcbDoc::OwnedObjects CTavopcbDoc::RemoveObjects(const std::vector<cPCBObject*>& objects,
                                                     std::uint32_t flags,
                                                     std::vector<std::size_t>* pPlaces)
{
    if (flags & kSelect)
        Hint(UpdateHint::ClearSelection);
    // Places are measured in one walk before anything is removed, so they refer to the full list.
    // Removing D and then B from A B C D E yields 3 and 1, in the order asked for, which is what
    // AddObjects expects.
    std::unordered_map<const cPCBObject*, std::size_t> places;
    if (pPlaces) {
        pPlaces->clear();
        for (const cPCBObject* p : objects)
            places.emplace(p, 0);
        std::size_t place = 0;
        for (const auto& pObject : m_objects) {
            if (const auto it = places.find(pObject.get()); it != places.end())
                it->second = place;
            ++place;
        }
    }
    OwnedObjects removed;
    removed.reserve(objects.size());
    for (cPCBObject* p : objects) {
        // The selection was cleared once above, so the flag is masked out to avoid a hint per
        // object. An object that is not listed, or is named a second time, gives nullptr and adds
        // neither an object nor a place, which keeps the two results the same length.
        if (auto owned = RemoveObject(p, flags & ~kSelect)) {
            if (pPlaces)
                pPlaces->push_back(places[p]);
            removed.push_back(std::move(owned));
        }
    }
    return removed;
}

std::unique_ptr<cPCBObject> CTavopcbDoc::ReplaceObject(cPCBObject* pOld,
                                                       std::unique_ptr<cPCBObject> pNew)
{
    const auto found = m_index.find(pOld);
    if (found == m_index.end() || !pNew)
        return nullptr;
    const ObjectList::iterator slot = found->second;
    m_index.erase(found);
    // The list node stays and only its content changes, so the drawing order and positions held
    // elsewhere remain valid. The map needs a new entry, since its key is the object's address.
    // The new object's owner document is not set here.
    std::unique_ptr<cPCBObject> owned = std::exchange(*slot, std::move(pNew));
    cPCBObject* p = slot->get();
    m_index.emplace(p, slot);
    m_searchIndex.Replace(owned.get(), p);
    ++m_edits;
    owned->SetGroup(nullptr);
    m_pErrors->RemoveFor(owned.get());
    p->ResolveNets();
    return owned;
}

cPCBObject* CTavopcbDoc::FindFirstInRect(ObjectPos& pos, const CRect& rect, std::uint32_t layerMask,
                                         std::uint32_t typeMask) const
{
    pos = GetFirstObjectPosition();
    return FindNextInRect(pos, rect, layerMask, typeMask);
}

cPCBObject* CTavopcbDoc::FindNextInRect(ObjectPos& pos, const CRect& rect, std::uint32_t layerMask,
                                        std::uint32_t typeMask) const
{
    // Normalized because a rectangle dragged from right to left or upwards arrives with its edges
    // swapped, and the overlap tests need them in order.
    const CRect area = rect.Normalized();
    while (cPCBObject* p = GetNextObject(pos)) {
        if (p->MeetsSearch(area, layerMask, typeMask))
            return p;
    }
    return nullptr;
}

void CTavopcbDoc::FindInRect(const CRect& rect, std::uint32_t layerMask, std::uint32_t typeMask,
                             std::vector<cPCBObject*>& out) const
{
    if (!m_searchIndexEnabled) {
        out.clear();
        ObjectPos pos;
        for (cPCBObject* p = FindFirstInRect(pos, rect, layerMask, typeMask); p;
             p = FindNextInRect(pos, rect, layerMask, typeMask))
            out.push_back(p);
        return;
    }
    QueryIndex(rect, out);
    // The index holds the rectangles as filed; the objects are tested as they are now.
    const CRect area = rect.Normalized();
    std::erase_if(out,
                  [&](const cPCBObject* p) { return !p->MeetsSearch(area, layerMask, typeMask); });
}

void CTavopcbDoc::QueryIndex(const CRect& rect, std::vector<cPCBObject*>& out) const
{
    if (!m_searchIndexEnabled) {
        out.clear();
        const CRect area = rect.Normalized();
        for (const auto& p : m_objects) {
            const CRect r = p->GetBoundingRect().Normalized();
            // The comparisons are strict: spans 0 to 100 and 100 to 200 give 100 < 100, which is
            // no overlap. A bounding rectangle of zero width or height therefore matches nothing.
            if (std::max(r.left, area.left) < std::min(r.right, area.right) &&
                std::max(r.top, area.top) < std::min(r.bottom, area.bottom))
                out.push_back(p.get());
        }
        return;
    }
    SyncSearchIndex();
    m_searchIndex.Query(*this, rect, out);
}

void CTavopcbDoc::SyncSearchIndex() const
{
    // Changes only the mutable index, which is why it can be const. Run it before queries are
    // spread over threads, since QueryIndex otherwise does this work itself on the first call.
    if (m_searchIndexEnabled)
        m_searchIndex.Sync(*this);
}

void CTavopcbDoc::RefileObject(const CObject* pObject) const
{
    // The cast gives nullptr for null and for anything that is not a board object, and an object
    // outside the list has no entry to refile. The edit count makes a plane check that is still
    // being gathered start again.
    const auto* p = dynamic_cast<const cPCBObject*>(pObject);
    if (p && Contains(p)) {
        m_searchIndex.Update(p);
        ++m_edits;
    }
}

cPCBObject* CTavopcbDoc::ObjectInRect(const CRect& rect) const
{
    const CRect area = rect.Normalized();
    // The candidates come in list order through the search index; the last one wins.
    std::vector<cPCBObject*> candidates;
    FindInRect(area, 0xFFFFFFFFu, 0xFFFFFFFFu, candidates);
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        cPCBObject* p = *it;
        // Overlapping bounds are not enough, as a diagonal track has a large and mostly empty box;
        // IntersectsRect then decides by the object itself.
        if (!p->GetBoundingRect().Intersected(area).IsEmpty() && p->IntersectsRect(area))
            return p;
    }
    return nullptr;
}

void CTavopcbDoc::HighlightObject(cPCBObject* pObject)
{
    // The error flag doubles as the highlight and stays until ClearErrorMarks takes it off. The
    // 5000 added around the object are micrometres, so the zoom leaves 5 mm on each side.
    pObject->SetFlags(cPCBObject::kFlagDRCError, cPCBObject::kFlagDRCError);
    pObject->Invalidate(nullptr);
    const CRect area = pObject->GetBoundingRect().Inflated(5000);
    for (CViewBase* pView : GetViews())
        if (auto* pBoardView = dynamic_cast<IDocumentView*>(pView))
            pBoardView->ZoomToRect(area);
}

void CTavopcbDoc::MarkConnected(std::uint32_t markBits, cPCBObject* pObject, bool bottomSide,
                                const Matrix* pPlacement)
{
    // Copper kinds that can carry a connection: box shapes, polygons, pads, tracks, arcs, and
    // footprints for their children.
    constexpr std::uint32_t kJoinedKinds = cPCBObject::TypeMask(cPCBObject::kTypeRectangle) |
                                           cPCBObject::TypeMask(cPCBObject::kTypeObround) |
                                           cPCBObject::TypeMask(cPCBObject::kTypeEllipse) |
                                           cPCBObject::TypeMask(cPCBObject::kTypePoly) |
                                           cPCBObject::TypeMask(cPCBObject::kTypePad) |
                                           cPCBObject::TypeMask(cPCBObject::kTypeTrack) |
                                           cPCBObject::TypeMask(cPCBObject::kTypeFootPrint) |
                                           cPCBObject::TypeMask(cPCBObject::kTypeArc);
    // A footprint child is placed by its footprint's Matrix and seen through its side.
    struct Reached {
        // The matrix belongs to the footprint and is only pointed at, so no footprint may be
        // removed or replaced while the flood runs.
        cPCBObject* pObject;
        bool bottomSide;
        const Matrix* pPlacement;
    };
    const auto carriesMark = [markBits](const cPCBObject& object) {
        // All the bits have to be set: with marks 0x6, an object holding only 0x2 still counts as
        // unvisited. Marks left over from an earlier run would stop the flood at that object, so
        // they have to be cleared beforehand.
        return (object.GetFlags() & markBits) == markBits;
    };
    // Breadth first over a work list rather than by recursion: a long chain of touching copper
    // must not exhaust the stack. Every object is marked when it is reached, so each is
    // examined once; a footprint is never marked itself, since its SetFlags would pass the
    // mark on to every child.
    std::vector<Reached> reached{{pObject, bottomSide, pPlacement}};
    pObject->SetFlags(markBits, markBits);
    std::vector<cPCBObject*> candidates;
    for (std::size_t next = 0; next < reached.size(); ++next) {
        // A copy and not a reference, because the push_back calls below may move the vector's
        // storage.
        const Reached current = reached[next];
        CRect area = current.pObject->GetBoundingRect();
        // A footprint child's bounds are in the footprint's own coordinates. All four corners are
        // carried over to the board, as a rotation can make any of them the outermost, and their
        // bounding box becomes the search area.
        if (current.pPlacement) {
            CPoint corners[4] = {{area.left, area.top},
                                 {area.right, area.top},
                                 {area.right, area.bottom},
                                 {area.left, area.bottom}};
            current.pObject->LocalToWorld(corners, 4);
            TransformPoints(corners, 4, current.pPlacement);
            area = BoundsOf(corners, 4);
        }
        QueryIndex(area, candidates);
        for (cPCBObject* pOther : candidates) {
            // The index answers from the rectangles as filed, so the current bounds are tested
            // again, and kinds that carry no connection are dropped before the costlier shape
            // test.
            if (!HasType(*pOther, kJoinedKinds) ||
                pOther->GetBoundingRect().Intersected(area).IsEmpty())
                continue;
            if (pOther->ClassType() == cPCBObject::kTypeFootPrint) {
                auto* pFootprint = static_cast<cFootPrint*>(pOther);
                const Matrix& matrix = pFootprint->GetMatrix();
                // The sides are compared, not passed on: true means that the copper reached and
                // this footprint are on opposite sides. Two bottom-side footprints give false,
                // just as two on the top do.
                const bool childSide = current.bottomSide != pFootprint->IsBottom();
                for (const auto& pChild : pFootprint->GetChildren()) {
                    if (carriesMark(*pChild) ||
                        !pChild->IsConnectedTo(*current.pObject, current.pPlacement, &matrix,
                                               childSide))
                        continue;
                    pChild->SetFlags(markBits, markBits);
                    reached.push_back({pChild.get(), pFootprint->IsBottom(), &matrix});
                }
            } else if (!carriesMark(*pOther) &&
                       pOther->IsConnectedTo(*current.pObject, current.pPlacement, nullptr,
                                             current.bottomSide)) {
                pOther->SetFlags(markBits, markBits);
                // An object of the list already lies in board coordinates, so it goes on without a
                // placement and with the side flag off.
                reached.push_back({pOther, false, nullptr});
            }
        }
    }
}

void CTavopcbDoc::RecalcExtents()
{
    CRect extents = OutlineExtents();
    for (const auto& pObject : m_objects)
        extents = extents.United(pObject->GetBoundingRect());
    SetExtents(extents);
}

CRect CTavopcbDoc::OutlineExtents()
{
    // With fewer than two points there is no box to compute, so the board rectangle stands as it
    // is.
    if (IsOutlineRect() || m_outline.size() < 2)
        return m_boardRect;
    // A polygon outline keeps the board rectangle equal to its bounding box.
    CRect extents =
        CRect{m_outline[0].x, m_outline[0].y, m_outline[1].x, m_outline[1].y}.Normalized();
    // The points (0, 0), (100, 0) and (50, 80) start as a flat box from 0 to 100 and grow to a
    // bottom of 80 with the third. Plain min and max handle the flat start, which has no area.
    for (std::size_t i = 2; i < m_outline.size(); ++i)
        extents = {std::min(extents.left, m_outline[i].x), std::min(extents.top, m_outline[i].y),
                   std::max(extents.right, m_outline[i].x),
                   std::max(extents.bottom, m_outline[i].y)};
    m_boardRect = extents;
    return extents;
}

void CTavopcbDoc::SetExtents(const CRect& extents)
{
    // Comparing first keeps views from being told about extents that did not change.
    if (extents != m_extents) {
        m_extents = extents;
        Hint(UpdateHint::Extents);
    }
}

void CTavopcbDoc::UpdateExtents(const CRect& removedBounds, const std::vector<cPCBObject*>& added)
{
    const CRect& e = m_extents;
    const CRect r = removedBounds.Normalized();
    // Strict, because an object touching the edge may be the one that held the extents out. On an
    // empty default board, whose left edge is 5000, all-zero bounds fail the test as well and lead
    // to the full walk.
    const bool inside =
        r.left > e.left && r.top > e.top && r.right < e.right && r.bottom < e.bottom;
    if (!inside) {
        RecalcExtents();
        return;
    }
    CRect extents = m_extents;
    for (const cPCBObject* p : added)
        extents = extents.United(p->GetBoundingRect());
    if (extents != m_extents) {
        m_extents = extents;
        Hint(UpdateHint::Extents);
    }
}

void CTavopcbDoc::ExtendExtents(const cPCBObject& object)
{
    SetExtents(m_extents.United(object.GetBoundingRect()));
}

void CTavopcbDoc::SetBoardRect(const CRect& rect)
{
    m_boardRect = {ClampCoordinate(rect.left), ClampCoordinate(rect.top),
                   ClampCoordinate(rect.right), ClampCoordinate(rect.bottom)};
    RecalcExtents();
}

std::vector<CPoint> CTavopcbDoc::GetBoardOutline() const
{
    // The corners live in this function, so the span may point at a local array and has to be
    // copied into the vector returned.
    std::array<CPoint, 4> corners;
    const std::span<const CPoint> points = ViewBoardOutline(corners);
    return {points.begin(), points.end()};
}

std::span<const CPoint> CTavopcbDoc::ViewBoardOutline(std::array<CPoint, 4>& corners) const
{
    // The span refers either to the document's own points or to the caller's array, so it lasts
    // only while the outline is unchanged and that array is alive.
    if (!IsOutlineRect())
        return m_outline;
    const CRect& r = m_boardRect;
    corners = {{{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}}};
    return corners;
}

std::vector<CPoint> CTavopcbDoc::TakeOutlinePoints()
{
    // The outline flag and the board rectangle stay as they were, so the caller is expected to set
    // a new outline next.
    return std::exchange(m_outline, {});
}

void CTavopcbDoc::SetOutlinePolygon(std::vector<CPoint> points)
{
    // RecalcExtents then overwrites the board rectangle with the polygon's bounding box; a caller
    // that wants the old rectangle back has to keep it before this call.
    m_outlineFlags &= ~kOutlineIsRect;
    m_outline = std::move(points);
    RecalcExtents();
}

void CTavopcbDoc::SetOutlineRect(const CRect& rect)
{
    m_outlineFlags |= kOutlineIsRect;
    m_outline.clear();
    // Stored as given, without the clamping that SetBoardRect does.
    m_boardRect = rect;
    RecalcExtents();
}

void CTavopcbDoc::SetOrigin(std::int32_t x, std::int32_t y, bool undoable)
{
    if (undoable) {
        // The command gets the present origin along with the new one, so that it can go back. Code
        // run by a command has to pass false for undoable, or it would start another command in
        // the middle of its own.
        m_history.Execute(std::make_unique<CChangeOriginCmd>(x, y, m_origin.x, m_origin.y));
        return;
    }
    m_origin = {x, y};
    Hint(UpdateHint::GridOrigin);
    Hint(UpdateHint::UpdateRulers);
}

void CTavopcbDoc::ResolveNets(const std::vector<cPCBObject*>* pObjects)
{
    if (pObjects) {
        for (cPCBObject* p : *pObjects)
            p->ResolveNets();
        return;
    }
    for (const auto& pObject : m_objects)
        pObject->ResolveNets();
}

QString CTavopcbDoc::GetUndoDescription() const
{
    return m_history.GetUndoDescription();
}

QString CTavopcbDoc::GetRedoDescription() const
{
    return m_history.GetRedoDescription();
}

bool CTavopcbDoc::AddWithUndo(OwnedObjects& objects)
{
    // The caller's list is emptied at once, whatever the result, since the command owns the
    // objects from here on.
    OwnedObjects taken = std::exchange(objects, {});
    if (taken.empty())
        return false;
    std::vector<cPCBObject*> added;
    added.reserve(taken.size());
    for (const auto& pObject : taken) {
        pObject->SetDocument(this);
        added.push_back(pObject.get());
    }
    // The objects are not in the list yet, so they are named explicitly. Pads of copied footprints
    // keep a net only if the netlist lists them, which is settled before the command adds them.
    RelinkNets(&added);
    return m_history.Execute(std::make_unique<CAddObjectsCmd>(std::move(taken)));
}

bool CTavopcbDoc::RemoveWithUndo(const std::vector<cPCBObject*>& objects)
{
    return m_history.Execute(std::make_unique<CRemoveObjectsCmd>(objects));
}

bool CTavopcbDoc::AddCopies(std::vector<cPCBObject*>& objects)
{
    if (objects.empty())
        return false;
    OwnedObjects copies;
    if (objects.size() == 1) {
        if (auto pCopy = objects.front()->Clone(this))
            copies.push_back(std::move(pCopy));
    } else {
        // Written and read back as one archive, the copies keep the links among themselves;
        // links leaving the set are cut while writing so nothing outside is copied.
        QByteArray bytes;
        {
            // The cut lasts to the end of this block, so the originals have their outside links
            // back before the copies are read.
            const CLinkArray::ScopedBreak cut(objects);
            CArchive out(this);
            out.WriteCount(static_cast<std::uint32_t>(objects.size()));
            for (const cPCBObject* p : objects)
                out.WriteObject(p);
            bytes = out.TakeBuffer();
        }
        CArchive in(bytes, this);
        const std::uint32_t count = in.ReadCount();
        for (std::uint32_t i = 0; i < count; ++i)
            copies.push_back(in.ReadOwnedObjectT<cPCBObject>());
    }
    // The pointers are noted before AddWithUndo takes the owners; moving a unique_ptr leaves the
    // object where it is, so they stay good once the command holds the copies.
    objects.clear();
    for (const auto& pCopy : copies)
        objects.push_back(pCopy.get());
    if (AddWithUndo(copies))
        return true;
    // After a failure the copies may be gone along with their command, so the list must not go on
    // naming them.
    objects.clear();
    return false;
}

void CTavopcbDoc::OnProjectSettings(std::uint32_t pages)
{
    CAppSettings& app = GetSettings();
    ProjectSettingsSheet sheet;
    sheet.m_pages = pages;
    sheet.m_layers.m_mask = m_enabledLayers;
    std::copy(std::begin(m_rules.m_values), std::end(m_rules.m_values),
              std::begin(sheet.m_designRules.m_values));
    sheet.m_designRules.m_enableMask = m_rules.m_enableMask;
    if (IsOutlineRect()) {
        // A board read from a damaged file may hold any rectangle.
        sheet.m_boardSize.m_width = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            std::int64_t{m_boardRect.right} - m_boardRect.left, INT32_MIN, INT32_MAX));
        sheet.m_boardSize.m_height = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            std::int64_t{m_boardRect.bottom} - m_boardRect.top, INT32_MIN, INT32_MAX));
    } else {
        // A polygon outline has no width and height to edit, so the sheet shows the stored
        // defaults and is set to polygon.
        sheet.m_boardSize.m_width = app.GetProfileInt(kSettings, kBoardWidth, kDefaultBoardWidth);
        sheet.m_boardSize.m_height =
            app.GetProfileInt(kSettings, kBoardHeight, kDefaultBoardHeight);
        sheet.m_boardSize.m_outline = ProjectSettingsSheet::BoardSizePage::kPolygon;
    }

    IDocumentUi* pUi = GetDocumentUi();
    // Up to here only the sheet was filled in, so leaving now changes neither the board nor the
    // settings.
    if (!pUi || !pUi->RunProjectSettings(*this, sheet))
        return;

    const auto& size = sheet.m_boardSize;
    auto pCommand = std::make_unique<CProjectSettingsCmd>();
    // The holes layer is always on.
    pCommand->m_layers = sheet.m_layers.m_mask | 1u;
    std::copy(std::begin(sheet.m_designRules.m_values), std::end(sheet.m_designRules.m_values),
              std::begin(pCommand->m_rules.m_values));
    pCommand->m_rules.SetEnableMask(sheet.m_designRules.m_enableMask);
    pCommand->m_netRules = std::move(sheet.m_designRules.m_netRules);
    // Only the size is taken over: the rectangle is laid out anew from the standard corner. With
    // the polygon choice the command's rectangle and origin are left as constructed.
    if (size.m_outline == ProjectSettingsSheet::BoardSizePage::kRectangle) {
        pCommand->m_rect = StandardBoardRect(size.m_width, size.m_height);
        pCommand->m_origin =
            size.m_resetOrigin ? CPoint{pCommand->m_rect.left, pCommand->m_rect.top} : m_origin;
    }
    m_history.Execute(std::move(pCommand));

    // The defaults are written outside the history, so undoing the command leaves them in place.
    // They take effect in the constructor of the next document.
    if (sheet.m_layers.m_setAsDefault)
        app.WriteProfileInt(kSettings, kLayers,
                            static_cast<std::int32_t>(sheet.m_layers.m_mask | 1u));
    if (size.m_makeDefault) {
        app.WriteProfileInt(kSettings, kBoardWidth, size.m_width);
        app.WriteProfileInt(kSettings, kBoardHeight, size.m_height);
    }
}

void CTavopcbDoc::TakeContentsFrom(CTavopcbDoc& source)
{
    // The objects still name the source as their document, which may be destroyed once its
    // contents have moved.
    for (const auto& pObject : source.m_objects)
        pObject->SetDocument(this);
    // Splicing keeps the list positions, so the index entries move over as they are.
    m_objects.splice(m_objects.end(), source.m_objects);
    // Merging leaves behind keys that the target already has, but the keys are object addresses
    // and no object is in both lists, so every entry moves.
    m_index.merge(source.m_index);
    m_searchIndex.MarkStale();
    source.m_searchIndex.MarkStale();
    ++m_edits;
    ++source.m_edits;
    for (auto& pNet : source.m_nets)
        m_nets.push_back(std::move(pNet));
    source.m_nets.clear();
    for (auto& pNet : source.m_strayNets)
        m_strayNets.push_back(std::move(pNet));
    source.m_strayNets.clear();
    for (auto& pEntry : source.m_components)
        m_components.push_back(std::move(pEntry));
    source.m_components.clear();

    m_outlineFlags = source.m_outlineFlags;
    // The extents are copied directly rather than through SetExtents, so no hint has gone out for
    // them yet.
    m_extents = source.m_extents;
    m_boardRect = source.m_boardRect;
    m_origin = source.m_origin;
    m_enabledLayers = source.m_enabledLayers;
    m_rules = source.m_rules;
    Hint(UpdateHint::GridOrigin);
    Hint(UpdateHint::UpdateRulers);
    m_outline = source.m_outline;
    // The views were set up for the empty board before the template's contents arrived.
    Hint(UpdateHint::Extents);
}
