#include "document/CTavopcbDoc.h"
#include "model/CCoordinateCheck.h"
#include "model/RunPieces.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPCBObject.h"
#include "model/cPad.h"
#include "model/cText.h"
#include "platform/CArchive.h"
#include "platform/CPointerIndexTable.h"

#include <algorithm>
#include <array>
#include <vector>

// The board file: a fixed part (magic, origin, board rectangle, layers, the design-rule block,
// outline flags and points), then the object list, the net array and the component array as
// counts of object references, and a DWORD count of embedded items, always 0. Nothing follows.

namespace {

// Every object reference takes at least one WORD.
constexpr std::size_t kMinReferenceBytes = 2;
constexpr std::size_t kPointBytes = 8;

[[noreturn]] void Malformed(CArchiveException::Cause cause, const char* what)
{
    CArchive::ThrowError(cause, what);
}

void StoreArray(CArchive& ar, const std::vector<std::unique_ptr<CObject>>& items)
{
    ar.WriteCount(static_cast<std::uint32_t>(items.size()));
    for (const auto& pItem : items)
        ar.WriteObject(pItem.get());
}

// An array of one class: the entries are claimed from the archive, which may have read them
// already through another object's record.
void LoadArray(CArchive& ar, const char* className, std::vector<std::unique_ptr<CObject>>& items)
{
    const std::uint32_t count = ar.ReadCount(kMinReferenceBytes);
    if (!count)
        return;
    const CRuntimeClass* pClass = CRuntimeClass::FromName(className);
    if (!pClass)
        Malformed(CArchiveException::badClass, "unknown class in an array");
    items.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<CObject> pItem = ar.ReadOwnedObject(pClass);
        if (!pItem)
            Malformed(CArchiveException::badIndex, "empty array entry");
        items.push_back(std::move(pItem));
    }
}

// Loading's passes over every object or net run in pieces of about this many, which the piece
// threads take in turn: small enough that the costly part of a list (a board's footprints come
// first, each with its children) spreads over all of them.
constexpr std::size_t kItemsPerPiece = 512;

int PieceCount(std::size_t items)
{
    return static_cast<int>(items / kItemsPerPiece + 1);
}

// Whether every object keeps its coordinates within the limit. The check only reads the
// objects, so it runs in fixed pieces on the piece threads.
bool AllInRange(const std::vector<const cPCBObject*>& objects)
{
    const int pieces = PieceCount(objects.size());
    std::vector<char> inRange(static_cast<std::size_t>(pieces), 1);
    CWorkerPool::Instance().Run(pieces, [&](int k) {
        const auto [begin, end] = polymath::PieceRange(objects.size(), pieces, k);
        for (std::size_t i = begin; i < end; ++i) {
            if (!CCoordinateCheck::InRange(*objects[i])) {
                inRange[static_cast<std::size_t>(k)] = 0;
                return;
            }
        }
    });
    return std::all_of(inRange.begin(), inRange.end(), [](char ok) { return ok != 0; });
}

} // namespace

void CTavopcbDoc::ResolveLoadedNets()
{
    std::vector<cPCBObject*> objects;
    objects.reserve(m_objects.size());
    for (const auto& pObject : m_objects)
        objects.push_back(pObject.get());
    const int pieces = PieceCount(objects.size());
    CWorkerPool::Instance().Run(pieces, [&](int k) {
        const auto [begin, end] = polymath::PieceRange(objects.size(), pieces, k);
        for (std::size_t i = begin; i < end; ++i)
            objects[i]->ResolveNets();
    });
}

void CTavopcbDoc::AfterLoad(const CArchive& ar)
{
    std::vector<cNet*> nets;
    nets.reserve(m_nets.size() + m_strayNets.size());
    for (const auto* pNets : {&m_nets, &m_strayNets})
        for (const auto& pObject : *pNets)
            nets.push_back(static_cast<cNet*>(pObject.get()));
    const std::vector<CObject*> pads = ar.GetLoadedObjects(cPad::ThisClass());
    CPointerIndexTable slotOf;
    slotOf.Reserve(nets.size());
    for (std::size_t i = 0; i < nets.size(); ++i)
        slotOf.Insert(nets[i], static_cast<std::uint32_t>(i + 1));

    // Four kinds of piece run side by side, none writing what another reads: every object's
    // own pass in list order (pads and tracks look at each other's links, so they stay on one
    // thread), the count of the pads that name each net (at slot 0 a net outside the arrays),
    // the nets in fixed ranges, each dropping the entries that do not lead back and repeated
    // ones, and the objects in fixed ranges, each text letting go of an owner that does not
    // list it and every object's bounds united into its range's extents (the geometry the
    // bounds read is none of what the objects' own passes change).
    std::vector<cPCBObject*> objects;
    objects.reserve(m_objects.size());
    for (const auto& pObject : m_objects)
        objects.push_back(pObject.get());
    std::vector<std::uint32_t> naming(nets.size() + 1, 0);
    const int netPieces = PieceCount(nets.size());
    const int objectPieces = PieceCount(objects.size());
    std::vector<CRect> extentsOf(static_cast<std::size_t>(objectPieces));
    const auto piece = [&](int k) {
        if (k == 0) {
            for (cPCBObject* pObject : objects)
                pObject->AfterSerialize();
        } else if (k == 1) {
            for (const CObject* pObject : pads)
                if (const cNet* pNet = static_cast<const cPad*>(pObject)->GetNet())
                    ++naming[slotOf.Find(pNet)];
        } else if (k < 2 + netPieces) {
            const auto [begin, end] = polymath::PieceRange(nets.size(), netPieces, k - 2);
            for (std::size_t i = begin; i < end; ++i)
                nets[i]->AfterSerialize();
        } else {
            const int range = k - 2 - netPieces;
            const auto [begin, end] = polymath::PieceRange(objects.size(), objectPieces, range);
            CRect& extents = extentsOf[static_cast<std::size_t>(range)];
            for (std::size_t i = begin; i < end; ++i) {
                // A text whose owner does not list it labels nothing.
                auto* pText = ObjectCast<cText>(objects[i]);
                if (pText && pText->GetOwner() &&
                    (!Contains(pText->GetOwner()) || pText->LabelSlot() < 0))
                    pText->SetOwner(nullptr);
                extents = extents.United(objects[i]->GetBoundingRect());
            }
        }
    };
    const int pieces = 2 + netPieces + objectPieces;
    // A small board is done before threads would have started.
    if (objects.size() + pads.size() + nets.size() < kItemsPerPiece) {
        for (int k = 0; k < pieces; ++k)
            piece(k);
    } else {
        CWorkerPool::Instance().Run(pieces, piece);
    }
    CRect extents = OutlineExtents();
    for (const CRect& r : extentsOf)
        extents = extents.United(r);
    SetExtents(extents);

    // A net now lists only pads that name it, each once: it lacks one exactly when more pads
    // name it than it lists. A pad its net lacks joins the end of the list, in the order the
    // pads were read; only the pads of such nets are looked up one by one, so that a sound
    // board builds no table of its pads.
    std::vector<bool> lacking(nets.size() + 1, false);
    lacking[0] = naming[0] != 0;
    std::size_t entries = 0;
    for (std::size_t i = 0; i < nets.size(); ++i) {
        lacking[i + 1] = naming[i + 1] != nets[i]->GetPads().size();
        if (lacking[i + 1])
            entries += nets[i]->GetPads().size();
    }
    if (std::find(lacking.begin(), lacking.end(), true) == lacking.end())
        return;
    // The table serves as a set of pads (every index 1).
    CPointerIndexTable listed;
    listed.Reserve(entries);
    for (std::size_t i = 0; i < nets.size(); ++i)
        if (lacking[i + 1])
            for (const cPad* pPad : nets[i]->GetPads())
                listed.Insert(pPad, 1);
    for (CObject* pObject : pads) {
        auto* pPad = static_cast<cPad*>(pObject);
        cNet* pNet = pPad->GetNet();
        if (pNet && lacking[slotOf.Find(pNet)] && !listed.Find(pPad)) {
            listed.Insert(pPad, 1);
            pNet->AddPad(pPad);
        }
    }
}

void CTavopcbDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        StoreContents(ar);
    else
        LoadContents(ar);
}

void CTavopcbDoc::StoreContents(CArchive& ar)
{
    ar << kMagic << m_origin.x << m_origin.y << m_boardRect.left << m_boardRect.top
       << m_boardRect.right << m_boardRect.bottom << m_enabledLayers;
    for (const std::int32_t value : m_rules.m_values)
        ar << value;
    ar << m_rules.m_enableMask << m_rules.m_enableHigh << m_outlineFlags
       << static_cast<std::int32_t>(m_outline.size());
    for (const CPoint& point : m_outline)
        ar << point.x << point.y;

    // Every object, pad, net and component gets an index: the archive's index of them is
    // made at its full size at once.
    std::size_t records = m_objects.size() + m_nets.size() + m_components.size();
    for (const auto& pObject : m_objects)
        if (const auto* pFootprint = ObjectCast<cFootPrint>(pObject.get()))
            records += pFootprint->GetChildren().size();
    ar.ReserveStoreIndex(records);
    ar.WriteCount(static_cast<std::uint32_t>(m_objects.size()));
    // Each object's own pass, in list order, and its bounds follow its record at once, while
    // what they read is still in the caches: on a big board a pass after the last record meets
    // every object again from memory. Once its record is written, an object's record and its
    // children's are whole, and the pass changes the links of those alone, so the bytes and
    // the links kept are those of a pass after the last record.
    CRect extents;
    for (const auto& pObject : m_objects) {
        ar.WriteObject(pObject.get());
        pObject->AfterSerialize();
        extents = extents.United(pObject->GetBoundingRect());
    }
    StoreArray(ar, m_nets);
    StoreArray(ar, m_components);
    SetExtents(OutlineExtents().United(extents));
    ar << std::uint32_t{0};
}

namespace {

// Footprints inside footprints label nothing: their labels would not be board objects. A
// work list, as files may nest footprints as deep as their size allows.
void DropNestedLabels(const cFootPrint& footprint)
{
    std::vector<const cFootPrint*> work{&footprint};
    while (!work.empty()) {
        const cFootPrint* pOuter = work.back();
        work.pop_back();
        for (const auto& pChild : pOuter->GetChildren()) {
            // The class, not the type id: a box's kind word may name any type.
            auto* pNested = ObjectCast<cFootPrint>(pChild.get());
            if (!pNested)
                continue;
            for (int slot = 0; slot < IFootprint::kLabelCount; ++slot)
                pNested->SetLabel(slot, nullptr);
            work.push_back(pNested);
        }
    }
}

} // namespace

void CTavopcbDoc::CheckLabels(const std::vector<const cFootPrint*>& footprints) const
{
    // Every label of a footprint is a text of the board that names the footprint as its
    // owner, so that either side can let go of the other.
    for (const cFootPrint* pFootprint : footprints) {
        DropNestedLabels(*pFootprint);
        for (int slot = 0; slot < IFootprint::kLabelCount; ++slot) {
            const cText* pLabel = pFootprint->GetLabel(slot);
            if (pLabel && (!Contains(pLabel) || pLabel->GetOwner() != pFootprint))
                Malformed(CArchiveException::badIndex, "footprint label outside the board");
        }
    }
}

std::vector<const cFootPrint*> CTavopcbDoc::LoadObjectList(CArchive& ar)
{
    const std::uint32_t objectCount = ar.ReadCount(kMinReferenceBytes);
    m_index.reserve(objectCount);
    std::vector<const cFootPrint*> footprints;
    std::vector<const cPCBObject*> objects;
    objects.reserve(objectCount);
    for (std::uint32_t i = 0; i < objectCount; ++i) {
        std::unique_ptr<cPCBObject> pObject = ar.ReadOwnedObjectT<cPCBObject>();
        if (!pObject)
            Malformed(CArchiveException::badIndex, "empty object list entry");
        objects.push_back(pObject.get());
        // Objects are told apart by their class: a box's kind word may be any type id. The
        // footprints set their own children's footprint.
        if (auto* pPad = ObjectCast<cPad>(pObject.get()))
            pPad->SetFootprint(nullptr);
        else if (const auto* pFootprint = ObjectCast<const cFootPrint>(pObject.get()))
            footprints.push_back(pFootprint);
        LinkObject(std::move(pObject));
    }
    if (!AllInRange(objects))
        Malformed(CArchiveException::generic, "coordinate out of range");
    return footprints;
}

void CTavopcbDoc::LoadContents(CArchive& ar)
{
    std::uint16_t magic = 0;
    ar >> magic;
    if (magic != kMagic)
        Malformed(CArchiveException::generic, "not a board file");
    ar >> m_origin.x >> m_origin.y >> m_boardRect.left >> m_boardRect.top >> m_boardRect.right >>
        m_boardRect.bottom >> m_enabledLayers;
    for (std::int32_t& value : m_rules.m_values)
        ar >> value;
    std::int32_t pointCount = 0;
    ar >> m_rules.m_enableMask >> m_rules.m_enableHigh >> m_outlineFlags >> pointCount;
    // A polygon outline of fewer than two points keeps the stored board rectangle; such a
    // board saves, so it must open.
    if (pointCount < 0)
        Malformed(CArchiveException::badIndex, "bad outline point count");
    ar.CheckRemaining(static_cast<std::uint64_t>(pointCount), kPointBytes);
    m_outline.resize(static_cast<std::size_t>(pointCount));
    for (CPoint& point : m_outline)
        ar >> point.x >> point.y;
    // Positions far outside the board limit would overflow whatever measures or draws them.
    if (!CCoordinateCheck::InRange(std::array{m_origin, CPoint{m_boardRect.left, m_boardRect.top},
                                              CPoint{m_boardRect.right, m_boardRect.bottom}}) ||
        !CCoordinateCheck::InRange(m_outline))
        Malformed(CArchiveException::generic, "board coordinate out of range");

    const std::vector<const cFootPrint*> footprints = LoadObjectList(ar);
    LoadArray(ar, "cNet", m_nets);
    LoadArray(ar, "cCompData", m_components);
    // A pad's record stores its net, whether the net array holds it or not.
    for (auto& pNet : ar.ClaimUnclaimed(cNet::ThisClass()))
        m_strayNets.push_back(std::move(pNet));

    CheckLabels(footprints);
    AfterLoad(ar);

    std::uint32_t itemCount = 0;
    ar >> itemCount;
    // A board never holds embedded items, and nothing follows the count.
    if (itemCount != 0)
        Malformed(CArchiveException::badClass, "embedded items in a board file");
    if (!ar.AtEnd())
        Malformed(CArchiveException::badIndex, "data after the end of the board");
    // Every object read must belong to the board, the nets or the component list, or to an
    // object that does (a footprint's pads); one nobody took means a malformed file.
    if (ar.UnclaimedCount() != 0)
        Malformed(CArchiveException::badIndex, "object outside the board");
}
