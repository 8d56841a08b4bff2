/*
 * Edits board objects through copies: Begin clones the sources and moves their links to the
 * clones, and the edit then works on the clones alone. Commit swaps the copies into the document,
 * Cancel drops them, and Undo and Do later exchange the two sets. Whatever is out of the document
 * at the moment is owned by m_owned, through Own and Release. Link records and list orders are
 * kept for both sides, and one side's links are broken before the other's are restored. The static
 * functions at the end join or part track ends by layer and position.
 */
#include "document/CTransformCmd.h"

#include "document/CTavopcbDoc.h"
#include "model/LayerTable.h"
#include "model/cFootPrint.h"
#include "model/cPCBObject.h"
#include "model/cPad.h"
#include "model/cTrack.h"
#include "platform/CViewBase.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

TAVO_IMPLEMENT_DYNAMIC(CTransformCmd, CCommand)

namespace {

// Objects given to Begin carry both flags. Those that AddObject takes in later get only the
// in-edit flag, and that difference tells the edited objects from the mere followers.
constexpr std::uint32_t kEditBits = cPCBObject::kFlagHidden | cPCBObject::kFlagInEdit;

void SelectIn(CViewBase* pView, const std::vector<cPCBObject*>& objects)
{
    if (pView)
        pView->OnUpdate(nullptr, UpdateHint::SetSelection, UpdateArg::Pointer(&objects));
}

bool IsTrack(const cPCBObject* p)
{
    return p->ClassType() == cPCBObject::kTypeTrack;
}

bool IsPad(const cPCBObject* p)
{
    return p->ClassType() == cPCBObject::kTypePad;
}

cFootPrint* AsFootprint(cPCBObject* p)
{
    return p->ClassType() == cPCBObject::kTypeFootPrint ? static_cast<cFootPrint*>(p) : nullptr;
}

// Each child pad of the footprint, with the footprint's side.
void ForEachChildPad(const cFootPrint& footprint, const std::function<void(cPad&, bool)>& fn)
{
    for (const auto& pChild : footprint.GetChildren())
        if (IsPad(pChild.get()))
            fn(static_cast<cPad&>(*pChild), footprint.IsBottom());
}

CRect BoundsOfObjects(const std::vector<cPCBObject*>& objects)
{
    CRect r;
    bool first = true;
    for (const cPCBObject* p : objects) {
        // The first box is taken as it is, so that the default rectangle does not enter the union;
        // an empty list returns that default.
        r = first ? p->GetBoundingRect() : r.United(p->GetBoundingRect());
        first = false;
    }
    return r;
}

} // namespace

CTransformCmd::CTransformCmd(CTavopcbDoc& doc, const std::vector<cPCBObject*>& objects)
    : m_pDocument(&doc), m_sources(objects)
{
}

CTransformCmd::~CTransformCmd()
{
    // An edit left running would take copies holding the sources' links with it.
    if (m_begun)
        Cancel();
}

// Hands over ownership, or returns null if the command does not own the object. A caller that
// ignores the result thereby deletes the object, which is how Commit and Cancel drop copies.
std::unique_ptr<cPCBObject> CTransformCmd::Release(const cPCBObject* p)
{
    const auto it = m_owned.find(p);
    if (it == m_owned.end())
        return nullptr;
    std::unique_ptr<cPCBObject> owned = std::move(it->second);
    m_owned.erase(it);
    return owned;
}

void CTransformCmd::Own(std::unique_ptr<cPCBObject> p)
{
    if (p) {
        // The key is read before the move, since p may already be empty by the time emplace's
        // arguments are evaluated.
        const cPCBObject* key = p.get();
        m_owned.emplace(key, std::move(p));
    }
}

bool CTransformCmd::Begin(CViewBase* pView)
{
    m_begun = true;
    m_pDocument->ResetConnectivityIdle();
    m_sourceLinks.Clear();
    // The links must be recorded while the sources still have them; TakeOverLinks in the loop
    // below gives them to the copies.
    m_sourceLinks.Collect(m_sources);
    m_sourceOrders.Clear();
    m_sourceOrders.Capture(m_sourceLinks);
    m_copies.clear();
    m_copies.reserve(m_sources.size());
    m_copyOf.clear();
    bool first = true;
    for (cPCBObject* p : m_sources) {
        // The flags are set before cloning because StretchAttached and Commit look for the hidden
        // flag on the copies.
        p->SetFlags(kEditBits, kEditBits);
        std::unique_ptr<cPCBObject> pCopy = p->Clone(m_pDocument);
        p->TakeOverLinks(pCopy.get());
        m_copies.push_back(pCopy.get());
        m_copyOf[p] = pCopy.get();
        Own(std::move(pCopy));
        m_sourceBounds = first ? p->GetBoundingRect() : m_sourceBounds.United(p->GetBoundingRect());
        first = false;
    }
    SelectIn(pView, m_copies);
    m_copyLinks.Clear();
    m_copyLinks.Collect(m_copies);
    return true;
}

// Puts the copies back to their starting geometry without ending the edit. Begin and AddObject
// append to both lists together, so the same index means a source and its copy.
void CTransformCmd::Restore()
{
    for (std::size_t i = 0; i < m_sources.size() && i < m_copies.size(); ++i)
        m_copies[i]->CopyGeometry(*m_sources[i]);
    m_reRoutes.clear();
}

// Takes one more object into a running edit and returns the copy to work on. For an object already
// in the edit it returns the existing copy, or the object itself if it is a copy.
cPCBObject* CTransformCmd::AddObject(cPCBObject* pObject)
{
    if (!pObject)
        return nullptr;
    if (pObject->IsInEdit()) {
        // A source reached through a list copied before it was taken in: editing it in place
        // would outlive a cancel, so its copy stands for it.
        const auto it = m_copyOf.find(pObject);
        return it == m_copyOf.end() ? pObject : it->second;
    }
    pObject->SetFlags(cPCBObject::kFlagInEdit, cPCBObject::kFlagInEdit);
    // Links to the existing copies are not recorded: they belong to the edit. Only the copies
    // the object is linked to are marked, so taking in many tracks stays linear.
    CLinkArray probe;
    pObject->CollectLinks(probe);
    std::vector<cPCBObject*> neighbours;
    for (const LinkRecord& r : probe)
        for (CObject* o : {static_cast<CObject*>(r.pObject), r.pTarget, r.pExtra}) {
            auto* pOther = dynamic_cast<cPCBObject*>(o);
            // An object already marked is passed over: it enters the list once, and a mark set
            // before this call is not cleared afterwards.
            if (pOther && pOther != pObject && pOther->IsInEdit() &&
                !(pOther->GetFlags() & cPCBObject::kFlagMark)) {
                pOther->SetMark(true);
                neighbours.push_back(pOther);
            }
        }
    CLinkArray links;
    pObject->CollectLinks(links);
    CLinkArray::SetMarks(neighbours, false);
    // Orders and links are captured before TakeOverLinks moves them, as in Begin.
    m_sourceOrders.Capture(links);
    m_sourceLinks.Append(links);
    m_sources.push_back(pObject);
    std::unique_ptr<cPCBObject> pCopy = pObject->Clone(m_pDocument);
    pObject->TakeOverLinks(pCopy.get());
    cPCBObject* p = pCopy.get();
    m_copies.push_back(p);
    m_copyOf[pObject] = p;
    Own(std::move(pCopy));
    m_sourceBounds = m_sourceBounds.United(pObject->GetBoundingRect());
    // The copy links are taken again by Commit and Cancel, the only steps that read them, so a
    // rubber-band pass taking in many tracks does not collect them once per track.
    return p;
}

// Limits how often one track is routed again on account of the same object, so that tracks pulling
// on each other come to an end. A new pair counts from 0 and is raised before the test, so exactly
// the first kReRouteLimit calls succeed until StretchAttached or Restore clears the counts.
bool CTransformCmd::AllowReRoute(const cPCBObject* pTrack, const cPCBObject* pFrom)
{
    return ++m_reRoutes[pTrack][pFrom] <= kReRouteLimit;
}

// The object stays in the document until Commit, but its links are cut at once. They join the
// source links, so Cancel and Undo bring them back with the rest.
void CTransformCmd::AddRemoved(cPCBObject* pObject)
{
    m_removed.push_back(pObject);
    const std::vector<cPCBObject*> one{pObject};
    CLinkArray links;
    links.Collect(one);
    links.BreakAll();
    m_sourceLinks.Append(links);
}

// A new object has no source. Commit puts it after the copies, where Exchange finds no partner for
// it and adds it to the document.
void CTransformCmd::AddNew(std::unique_ptr<cPCBObject> pObject)
{
    m_added.push_back(pObject.get());
    Own(std::move(pObject));
}

void CTransformCmd::StretchAttached()
{
    m_reRoutes.clear();
    // Copies taken in while stretching are appended; they are not stretched themselves.
    const std::size_t n = m_copies.size();
    // The loop goes by index because AddObject may grow m_copies meanwhile. The hidden flag leaves
    // out followers taken in by earlier passes.
    for (std::size_t i = 0; i < n; ++i)
        if (m_copies[i]->GetFlags() & cPCBObject::kFlagHidden)
            m_copies[i]->StretchAttached(*this);
}

// Swaps two sets of objects, of which the incoming one must be owned by the command. Pairs trade
// places one for one, and the surplus of the longer list is removed or added. With two sources and
// two copies plus one new object, Commit replaces two and adds the third; Undo replaces two and
// removes the third.
void CTransformCmd::Exchange(const std::vector<cPCBObject*>& out,
                             const std::vector<cPCBObject*>& in)
{
    const std::size_t pairs = std::min(out.size(), in.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        in[i]->Invalidate(nullptr);
        // Release gives the incoming object to the document, and Own keeps the one that comes out
        // for a later undo or redo.
        Own(m_pDocument->ReplaceObject(out[i], Release(in[i])));
        in[i]->Invalidate(nullptr);
    }
    if (out.size() > pairs) {
        const std::vector<cPCBObject*> rest(out.begin() + static_cast<std::ptrdiff_t>(pairs),
                                            out.end());
        for (auto& p : m_pDocument->RemoveObjects(rest, CTavopcbDoc::kRedraw))
            Own(std::move(p));
    }
    if (in.size() > pairs) {
        CTavopcbDoc::OwnedObjects rest;
        for (std::size_t i = pairs; i < in.size(); ++i)
            rest.push_back(Release(in[i]));
        m_pDocument->AddObjects(std::move(rest), CTavopcbDoc::kRedraw);
    }
}

// Ends the edit and makes its result part of the document. With kRemoveSources the copies take the
// sources' places; without it they are added beside them as a clone.
bool CTransformCmd::Commit(std::uint32_t flags)
{
    // From here the destructor cancels nothing, and a call to Cancel means Undo.
    m_begun = false;
    m_done = true;
    m_copyOf.clear();
    if (!(flags & kRemoveSources)) {
        // A clone: the sources stay, and copies of objects that only followed are dropped.
        std::vector<cPCBObject*> keep, drop;
        for (cPCBObject* p : m_copies)
            ((p->GetFlags() & cPCBObject::kFlagHidden) ? keep : drop).push_back(p);
        CLinkArray external;
        // The kept copies must let go of everything outside their own set, as those links go back
        // to the sources.
        external.CollectAndBreak(keep);
        CLinkArray dropped;
        dropped.CollectAndBreak(drop);
        for (cPCBObject* p : m_sources)
            p->SetFlags(0, kEditBits);
        // The sources stay as they were, their link lists in their old order too, as an undo
        // and a redo of the clone leave them.
        m_sourceLinks.RestoreAll();
        m_sourceOrders.Apply();
        m_sourceLinks.Clear();
        // With no sources left, Exchange has nothing to replace and adds the copies as new
        // objects; Undo then simply removes them.
        m_sources.clear();
        for (cPCBObject* p : drop)
            Release(p);
        m_copies = keep;
        // The clone's pads find their nets by their own footprint's identifier and pin names.
        m_pDocument->RelinkNets(&m_copies);
    }
    if (!m_removed.empty())
        for (auto& p :
             m_pDocument->RemoveObjects(m_removed, CTavopcbDoc::kRedraw, &m_removedPlaces))
            Own(std::move(p));
    m_copies.insert(m_copies.end(), m_added.begin(), m_added.end());
    m_added.clear();
    Exchange(m_sources, m_copies);
    // The hidden flag picks the objects for the new selection, so this has to come before
    // ClearEditFlags.
    std::vector<cPCBObject*> moved;
    for (cPCBObject* p : m_copies)
        if (p->GetFlags() & cPCBObject::kFlagHidden)
            moved.push_back(p);
    m_pDocument->Hint(UpdateHint::SetSelection, UpdateArg::Pointer(&moved));
    // Detaching comes before attaching because only a free track end can be joined: an end that
    // moved from one pad to another must first let go of the old one.
    if (flags & kDetachTracks)
        for (cPCBObject* p : m_copies) {
            if (IsPad(p))
                DetachPad(static_cast<cPad&>(*p), false);
            else if (IsTrack(p))
                DetachTrack(static_cast<cTrack&>(*p));
            else if (const cFootPrint* pFootprint = AsFootprint(p))
                ForEachChildPad(*pFootprint,
                                [](cPad& pad, bool bottom) { DetachPad(pad, bottom); });
        }
    if (flags & kAttachTracks)
        for (cPCBObject* p : m_copies) {
            if (IsPad(p))
                AttachPad(*m_pDocument, static_cast<cPad&>(*p), false);
            else if (IsTrack(p))
                AttachTrack(*m_pDocument, static_cast<cTrack&>(*p));
            else if (const cFootPrint* pFootprint = AsFootprint(p))
                ForEachChildPad(*pFootprint, [this](cPad& pad, bool bottom) {
                    AttachPad(*m_pDocument, pad, bottom);
                });
        }
    // Recorded only now, when attaching and detaching are done, so that a redo restores the final
    // links.
    m_copyLinks.Clear();
    m_copyLinks.Collect(m_copies);
    m_copyOrders.Clear();
    m_copyOrders.Capture(m_copyLinks);
    ClearEditFlags();
    m_reRoutes.clear();
    m_pDocument->UpdateExtents(m_sourceBounds, m_copies);
    m_pDocument->MarkConnectivityDirty();
    return true;
}

void CTransformCmd::ClearEditFlags()
{
    for (const auto* list : {&m_sources, &m_copies, &m_added, &m_removed})
        for (cPCBObject* p : *list)
            p->SetFlags(0, kEditBits);
}

// Works by state: a committed edit is undone, one that never began is left alone, and a running
// one is dropped with the sources' links put back.
void CTransformCmd::Cancel()
{
    if (m_done) {
        Undo(*m_pDocument);
        return;
    }
    if (!m_begun)
        return;
    m_begun = false;
    m_copyOf.clear();
    // Collected afresh, as AddObject does not keep this record up to date.
    m_copyLinks.Clear();
    m_copyLinks.Collect(m_copies);
    m_copyLinks.BreakAll();
    m_sourceLinks.RestoreAll();
    m_sourceOrders.Apply();
    // Gathered before the flags are cleared. Objects that only followed the edit are not selected
    // again.
    std::vector<cPCBObject*> hidden;
    for (cPCBObject* p : m_sources)
        if (p->GetFlags() & cPCBObject::kFlagHidden)
            hidden.push_back(p);
    ClearEditFlags();
    // Begin gave the copies to the view as its selection, so the selection moves to the sources
    // before the copies are deleted.
    m_pDocument->Hint(UpdateHint::SetSelection, UpdateArg::Pointer(&hidden));
    for (cPCBObject* p : m_copies)
        Release(p);
    for (cPCBObject* p : m_added)
        Release(p);
    m_copies.clear();
    m_added.clear();
    m_reRoutes.clear();
    m_pDocument->MarkConnectivityDirty();
}

// Repeats the edit after an Undo, since Commit has already carried it out the first time. The
// sources' links are cut before the objects leave, and the copies' links return only once the
// copies are in the document.
bool CTransformCmd::Do(CTavopcbDoc& doc)
{
    m_pDocument = &doc;
    m_done = true;
    m_sourceLinks.BreakAll();
    if (!m_removed.empty())
        for (auto& p : doc.RemoveObjects(m_removed, 0, &m_removedPlaces))
            Own(std::move(p));
    Exchange(m_sources, m_copies);
    doc.Hint(UpdateHint::SetSelection, UpdateArg::Pointer(&m_copies));
    m_copyLinks.RestoreAll();
    m_copyOrders.Apply();
    doc.UpdateExtents(BoundsOfObjects(m_sources), m_copies);
    doc.MarkConnectivityDirty();
    return true;
}

// Mirrors Do: the copies go out and the sources come back in, then the removed objects return with
// their recorded places. Links are restored last, when both ends are on the board again.
bool CTransformCmd::Undo(CTavopcbDoc& doc)
{
    m_pDocument = &doc;
    m_done = false;
    m_copyLinks.BreakAll();
    Exchange(m_copies, m_sources);
    if (!m_removed.empty()) {
        CTavopcbDoc::OwnedObjects back;
        for (cPCBObject* p : m_removed)
            back.push_back(Release(p));
        doc.AddObjects(std::move(back), 0, &m_removedPlaces);
    }
    std::vector<cPCBObject*> shown = m_sources;
    shown.insert(shown.end(), m_removed.begin(), m_removed.end());
    doc.Hint(UpdateHint::SetSelection, UpdateArg::Pointer(&shown));
    m_sourceLinks.RestoreAll();
    m_sourceOrders.Apply();
    doc.UpdateExtents(BoundsOfObjects(m_copies), shown);
    doc.MarkConnectivityDirty();
    return true;
}

// Adds the horizontal and vertical distances: (10, 10) and (9, 12) are 1 + 2 = 3 apart. The sum is
// made in 64 bits, since coordinates of -2000000000 and 2000000000 differ by more than 32 bits
// hold.
bool CTransformCmd::Meets(CPoint a, CPoint b)
{
    return std::abs(std::int64_t{a.x} - b.x) + std::abs(std::int64_t{a.y} - b.y) <=
           kAttachTolerance;
}

// Joins at most one end of the track, trying the start first, and only an end that is still free.
// A track already on the pad is refused, so its other end cannot join the same pad.
bool CTransformCmd::ConnectTrackToPad(cTrack& track, cPad& pad)
{
    // A track without points has no end to read, so GetPoint must not be reached.
    if (!(track.GetLayerMask() & kCopperLayerMask) || track.GetCount() == 0)
        return false;
    const auto& list = pad.GetAttachedTracks();
    if (std::find(list.begin(), list.end(), &track) != list.end())
        return false;
    const CPoint centre = pad.GetCenter();
    if (!track.GetStart() && Meets(*track.GetPoint(false, 0), centre)) {
        track.Attach(false, &pad);
        return true;
    }
    if (!track.GetEnd() && Meets(*track.GetPoint(true, 0), centre)) {
        track.Attach(true, &pad);
        return true;
    }
    return false;
}

// Joins two tracks that share a layer by the first free end that lies anywhere on the other, so a
// T-junction counts too. The ends of b are tried before those of a, and one link is made at most.
bool CTransformCmd::ConnectTracks(cTrack& a, cTrack& b)
{
    if (&a == &b || !(a.GetLayerMask() & b.GetLayerMask()) || a.GetCount() == 0 ||
        b.GetCount() == 0)
        return false;
    // One link in either direction is enough; a second would have the two tracks hang on each
    // other.
    if (a.GetStart() == &b || a.GetEnd() == &b || b.GetStart() == &a || b.GetEnd() == &a)
        return false;
    const auto on = [](const cTrack& t, const CPoint& p) { return t.IsPointOnTrack(p.x, p.y); };
    if (!b.GetStart() && on(a, *b.GetPoint(false, 0))) {
        b.Attach(false, &a);
    } else if (!b.GetEnd() && on(a, *b.GetPoint(true, 0))) {
        b.Attach(true, &a);
    } else if (!a.GetStart() && on(b, *a.GetPoint(false, 0))) {
        a.Attach(false, &b);
    } else if (!a.GetEnd() && on(b, *a.GetPoint(true, 0))) {
        a.Attach(true, &b);
    } else {
        return false;
    }
    return true;
}

bool CTransformCmd::AttachTrack(CTavopcbDoc& doc, cTrack& track)
{
    constexpr std::uint32_t kTypes = 0xE0; // pads, tracks, footprints
    bool changed = false;
    const CRect area = track.GetBoundingRect();
    std::vector<cPCBObject*> found;
    doc.FindInRect(area, track.GetLayerMask(), kTypes, found);
    for (cPCBObject* p : found) {
        if (IsPad(p)) {
            // The call is made even if changed is already true, so the track's other end can still
            // find its partner.
            changed |= ConnectTrackToPad(track, static_cast<cPad&>(*p));
        } else if (IsTrack(p)) {
            changed |= ConnectTracks(track, static_cast<cTrack&>(*p));
        } else if (const cFootPrint* pFootprint = AsFootprint(p)) {
            // A surface-mount pad takes only tracks on its own side's copper.
            ForEachChildPad(*pFootprint, [&](cPad& pad, bool bottom) {
                // For a footprint on the bottom the track's layer is mirrored, as its pads keep
                // their layers as seen from the top.
                const std::int32_t layer =
                    bottom ? MirrorLayer(track.GetLayer()) : track.GetLayer();
                if (pad.GetPadKind() != cPad::kSurfaceMount || pad.IsOnLayer(layer))
                    changed |= ConnectTrackToPad(track, pad);
            });
        }
    }
    return changed;
}

bool CTransformCmd::AttachPad(CTavopcbDoc& doc, cPad& pad, bool bottomSide)
{
    const CPoint c = pad.GetCenter();
    // For a centre at (100, 200) the search covers 97 to 103 across and 197 to 203 down; Meets
    // then decides.
    const CRect area{c.x - 3, c.y - 3, c.x + 3, c.y + 3};
    const std::uint32_t layers =
        bottomSide ? MirrorLayerMask(pad.GetLayerMask()) : pad.GetLayerMask();
    std::vector<cPCBObject*> found;
    doc.FindInRect(area, layers, cPCBObject::TypeMask(cPCBObject::kTypeTrack), found);
    bool changed = false;
    for (cPCBObject* p : found) {
        // The search goes by type id, which a box's kind word may fake.
        if (!IsTrack(p))
            continue;
        auto& track = static_cast<cTrack&>(*p);
        const auto& list = pad.GetAttachedTracks();
        // A track already on this pad is skipped, so one track does not join the pad by both ends.
        if (track.GetCount() == 0 || std::find(list.begin(), list.end(), p) != list.end())
            continue;
        if (!track.GetStart() && Meets(*track.GetPoint(false, 0), c)) {
            track.Attach(false, &pad);
            changed = true;
        } else if (!track.GetEnd() && Meets(*track.GetPoint(true, 0), c)) {
            track.Attach(true, &pad);
            changed = true;
        }
    }
    return changed;
}

bool CTransformCmd::DetachPad(cPad& pad, bool bottomSide)
{
    const std::uint32_t layers =
        bottomSide ? MirrorLayerMask(pad.GetLayerMask()) : pad.GetLayerMask();
    const CPoint c = pad.GetCenter();
    bool changed = false;
    // A copy of the list, because detaching a track changes the pad's own list during the loop.
    const std::vector<cPCBObject*> tracks = pad.GetAttachedTracks();
    for (cPCBObject* p : tracks) {
        auto& track = static_cast<cTrack&>(*p);
        const bool shares = (track.GetLayerMask() & layers) != 0;
        for (const bool atEnd : {false, true}) {
            // Only an end that names this pad is looked at; the other may belong to something
            // else.
            if ((atEnd ? track.GetEnd() : track.GetStart()) != &pad || track.GetCount() == 0)
                continue;
            // The link stays only if track and pad share a layer and the end still meets the
            // centre.
            if (shares && Meets(*track.GetPoint(atEnd, 0), c))
                continue;
            track.Attach(atEnd, nullptr);
            changed = true;
        }
    }
    return changed;
}

// Checks the links both ways: first what the track's own ends hang on, then the tracks whose ends
// hang on this one.
bool CTransformCmd::DetachTrack(cTrack& track)
{
    bool changed = false;
    for (const bool atEnd : {false, true}) {
        cPCBObject* pObject = atEnd ? track.GetEnd() : track.GetStart();
        if (!pObject || track.GetCount() == 0)
            continue;
        const CPoint e = *track.GetPoint(atEnd, 0);
        bool keep;
        if (IsPad(pObject)) {
            auto& pad = static_cast<cPad&>(*pObject);
            const auto* pFootprint = pad.GetFootprint();
            const bool bottom = pFootprint && (pFootprint->GetFlags() & 1);
            const std::uint32_t layers =
                bottom ? MirrorLayerMask(pad.GetLayerMask()) : pad.GetLayerMask();
            keep = (track.GetLayerMask() & layers) && Meets(e, pad.GetCenter());
        } else {
            // An end that is not on a pad must be on a track, as the cast relies on it.
            auto& other = static_cast<cTrack&>(*pObject);
            keep = (track.GetLayerMask() & other.GetLayerMask()) && other.IsPointOnTrack(e.x, e.y);
        }
        if (!keep) {
            track.Attach(atEnd, nullptr);
            changed = true;
        }
    }
    // Copied for the same reason as in DetachPad: Attach with null alters the track's list.
    const std::vector<cTrack*> attached = track.GetAttached();
    for (cTrack* t : attached) {
        for (const bool atEnd : {false, true}) {
            if ((atEnd ? t->GetEnd() : t->GetStart()) != &track || t->GetCount() == 0)
                continue;
            const CPoint e = *t->GetPoint(atEnd, 0);
            if ((t->GetLayerMask() & track.GetLayerMask()) && track.IsPointOnTrack(e.x, e.y))
                continue;
            t->Attach(atEnd, nullptr);
            changed = true;
        }
    }
    return changed;
}
