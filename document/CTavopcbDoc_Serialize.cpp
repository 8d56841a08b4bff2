#include "document/CTavopcbDoc.h"

#include "model/CCoordinateCheck.h"
#include "model/cNet.h"
#include "model/cPCBObject.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "model/cText.h"
#include "platform/CArchive.h"
#include "platform/CPointerIndexTable.h"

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

} // namespace

void CTavopcbDoc::RepairNetMembership(const CArchive& ar)
{
    // Each net first drops entries that do not lead back and repeated ones; then every pad
    // read whose net does not list it joins that net, in the order the pads were read.
    std::vector<cNet*> nets;
    nets.reserve(m_nets.size() + m_strayNets.size());
    for (const auto* pNets : {&m_nets, &m_strayNets})
        for (const auto& pObject : *pNets)
            nets.push_back(static_cast<cNet*>(pObject.get()));
    for (cNet* pNet : nets)
        pNet->AfterSerialize();
    const std::vector<CObject*> pads = ar.GetLoadedObjects(cPad::ThisClass());
    // A net now lists only pads that name it, each once: it lacks one exactly when more pads
    // name it than it lists. Only the pads of such nets (and of a net outside the arrays, at
    // slot 0) are looked up one by one, so that a sound board builds no table of its pads.
    CPointerIndexTable slotOf;
    slotOf.Reserve(nets.size());
    for (std::size_t i = 0; i < nets.size(); ++i)
        slotOf.Insert(nets[i], static_cast<std::uint32_t>(i + 1));
    std::vector<std::uint32_t> naming(nets.size() + 1, 0);
    for (const CObject* pObject : pads)
        if (const cNet* pNet = static_cast<const cPad*>(pObject)->GetNet())
            ++naming[slotOf.Find(pNet)];
    std::vector<bool> lacking(nets.size() + 1, false);
    lacking[0] = true;
    std::size_t entries = 0;
    for (std::size_t i = 0; i < nets.size(); ++i) {
        lacking[i + 1] = naming[i + 1] != nets[i]->GetPads().size();
        if (lacking[i + 1])
            entries += nets[i]->GetPads().size();
    }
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

    ar.WriteCount(static_cast<std::uint32_t>(m_objects.size()));
    for (const auto& pObject : m_objects)
        ar.WriteObject(pObject.get());
    StoreArray(ar, m_nets);
    StoreArray(ar, m_components);

    for (const auto& pObject : m_objects)
        pObject->AfterSerialize();
    RecalcExtents();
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
    bool inRange = true;
    for (std::uint32_t i = 0; i < objectCount; ++i) {
        std::unique_ptr<cPCBObject> pObject = ar.ReadOwnedObjectT<cPCBObject>();
        if (!pObject)
            Malformed(CArchiveException::badIndex, "empty object list entry");
        inRange = inRange && CCoordinateCheck::InRange(*pObject);
        // Objects are told apart by their class: a box's kind word may be any type id. The
        // footprints set their own children's footprint.
        if (auto* pPad = ObjectCast<cPad>(pObject.get()))
            pPad->SetFootprint(nullptr);
        else if (const auto* pFootprint = ObjectCast<const cFootPrint>(pObject.get()))
            footprints.push_back(pFootprint);
        LinkObject(std::move(pObject));
    }
    if (!inRange)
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
    // One pass over the board while each object is at hand.
    CRect extents = OutlineExtents();
    for (const auto& pObject : m_objects) {
        // A text whose owner does not list it labels nothing.
        auto* pText = ObjectCast<cText>(pObject.get());
        if (pText && pText->GetOwner() && (!Contains(pText->GetOwner()) || pText->LabelSlot() < 0))
            pText->SetOwner(nullptr);
        pObject->AfterSerialize();
        extents = extents.United(pObject->GetBoundingRect());
    }
    RepairNetMembership(ar);
    SetExtents(extents);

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
