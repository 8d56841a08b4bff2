#include "model/cFootPrint.h"

#include "model/CDRCErrorList.h"
#include "model/CDrawContext.h"
#include "model/CLinkArray.h"
#include "model/CObjectExporter.h"
#include "model/ContextPopup.h"
#include "model/Geometry.h"
#include "model/IObjectUi.h"
#include "model/LayerTable.h"
#include "model/SPoly.h"
#include "model/cPad.h"
#include "model/cText.h"
#include "platform/CArchive.h"

#include <algorithm>
#include <bit>
#include <iterator>

TAVO_IMPLEMENT_SERIAL(cFootPrint, cPCBObject, 1)

namespace {

// Every object reference takes at least one WORD.
constexpr std::size_t kMinReferenceBytes = 2;

std::int32_t Mid(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>((std::int64_t(a) + b) >> 1);
}

const cPad* AsPad(const cPCBObject& object)
{
    // By class: a box's kind word may name a pad's type.
    return dynamic_cast<const cPad*>(&object);
}

// A label reference: none, or a text object.
cText* ReadLabel(CArchive& ar)
{
    return ar.ReadObjectT<cText>();
}

// The draw-context layers of a footprint's children seen from the board: Draw hands the
// children the mirrored layer on the bottom side.
std::uint32_t BoardLayers(std::uint32_t childMask, bool bottom)
{
    if (!bottom)
        return childMask;
    std::uint32_t mask = 0;
    for (std::int32_t layer = 0; layer < 32; ++layer) {
        const std::int32_t seen = MirrorLayer(layer);
        if (seen >= 0 && seen < 32 && (childMask & (1u << seen)))
            mask |= 1u << layer;
    }
    return mask;
}

} // namespace

cFootPrint::cFootPrint() = default;

cFootPrint::cFootPrint(const cFootPrint& source, IBoardDocument* pDocument)
    : cPCBObject(source, pDocument), m_matrix(source.m_matrix), m_id(source.m_id),
      m_name(source.m_name), m_description(source.m_description), m_origin(source.m_origin),
      m_depth(source.m_depth)
{
    m_children.reserve(source.m_children.size());
    for (const auto& pChild : source.m_children)
        if (std::unique_ptr<cPCBObject> pCopy = pChild->Clone(pDocument))
            AddChild(std::move(pCopy));
}

cFootPrint::~cFootPrint()
{
    // Innermost footprints empty their lists first, so every child goes while its footprint
    // still exists and no deletion recurses, however deep the footprints nest.
    std::vector<cFootPrint*> order{this};
    for (std::size_t i = 0; i < order.size(); ++i)
        for (const auto& pChild : order[i]->m_children)
            if (auto* pNested = dynamic_cast<cFootPrint*>(pChild.get()))
                order.push_back(pNested);
    for (std::size_t i = order.size(); i-- > 0;)
        order[i]->m_children.clear();
}

void cFootPrint::ForEachDescendant(const std::function<void(cPCBObject&, cFootPrint*)>& fn) const
{
    std::vector<const cFootPrint*> work{this};
    while (!work.empty()) {
        const cFootPrint* pOuter = work.back();
        work.pop_back();
        for (const auto& pChild : pOuter->m_children) {
            auto* pNested = ObjectCast<cFootPrint>(pChild.get());
            fn(*pChild, pNested);
            if (pNested)
                work.push_back(pNested);
        }
    }
}

void cFootPrint::Serialize(CArchive& ar)
{
    cPCBObject::Serialize(ar);
    if (ar.IsStoring()) {
        m_matrix.Serialize(ar);
        ar.WriteObject(m_pLabels[kLabelDescription]);
        ar.WriteObject(m_pLabels[kLabelId]);
        ar.WriteObject(m_pLabels[kLabelName]);
        ar << m_id << m_description << m_name << m_origin.x << m_origin.y;
        if (m_flags & kFlagDepth)
            ar << m_depth;
        ar.WriteCount(static_cast<std::uint32_t>(m_children.size()));
        for (const auto& pChild : m_children)
            ar.WriteObject(pChild.get());
        return;
    }

    m_matrix.Serialize(ar);
    cText* pDescription = ReadLabel(ar);
    cText* pId = ReadLabel(ar);
    cText* pName = ReadLabel(ar);
    ar >> m_id >> m_description >> m_name >> m_origin.x >> m_origin.y;
    if (m_flags & kFlagDepth)
        ar >> m_depth;
    const std::uint32_t count = ar.ReadCount(kMinReferenceBytes);
    Children children;
    children.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Owned: a back reference to an object that has an owner already, or to this
        // footprint, fails in the archive. A label is a board object, never a child.
        cPCBObject* p = ar.ReadObjectT<cPCBObject>();
        if (!p)
            CArchive::ThrowError(CArchiveException::badIndex, "empty footprint child");
        // A text with an owner labels a footprint read before: as a child here it would go
        // with this footprint while that one still names it.
        const auto* pText = ObjectCast<const cText>(p);
        if (p == pDescription || p == pId || p == pName || (pText && pText->GetOwner()))
            CArchive::ThrowError(CArchiveException::generic, "footprint label is also a child");
        std::unique_ptr<cPCBObject> pChild(static_cast<cPCBObject*>(ar.Claim(p).release()));
        children.push_back(std::move(pChild));
    }
    m_children.clear();
    m_children.reserve(children.size());
    for (auto& pChild : children)
        AddChild(std::move(pChild));
    SetLabel(kLabelDescription, pDescription);
    SetLabel(kLabelId, pId);
    SetLabel(kLabelName, pName);
}

std::unique_ptr<cPCBObject> cFootPrint::Clone(IBoardDocument* pDocument) const
{
    return std::make_unique<cFootPrint>(*this, pDocument);
}

int cFootPrint::Export(CObjectExporter& exporter) const
{
    return exporter.ExportFootprint(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, m_matrix,
                                    m_children, m_id, m_description, m_name, m_pLabels[kLabelId],
                                    m_pLabels[kLabelDescription], m_pLabels[kLabelName], m_flags,
                                    m_layer, m_origin.x, m_origin.y);
}

void cFootPrint::CollectLinks(CLinkArray& links)
{
    for (const auto& pChild : m_children)
        pChild->CollectLinks(links);
    for (std::int32_t slot : {kLabelId, kLabelDescription, kLabelName}) {
        cText* pLabel = m_pLabels[slot];
        if (pLabel && !(pLabel->GetFlags() & kFlagMark))
            links.Add({this, slot, pLabel, nullptr});
    }
}

void cFootPrint::RestoreLink(const LinkRecord& link)
{
    if (link.kind >= kLabelId && link.kind <= kLabelName)
        SetLabel(link.kind, static_cast<cText*>(link.pTarget));
}

void cFootPrint::BreakLink(const LinkRecord& link)
{
    if (link.kind >= kLabelId && link.kind <= kLabelName)
        SetLabel(link.kind, nullptr);
}

void cFootPrint::TakeOverLinks(cPCBObject* pReplacement)
{
    auto* pOther = static_cast<cFootPrint*>(pReplacement);
    const std::size_t n = std::min(m_children.size(), pOther->m_children.size());
    for (std::size_t i = 0; i < n; ++i)
        m_children[i]->TakeOverLinks(pOther->m_children[i].get());
    for (std::int32_t slot : {kLabelId, kLabelDescription, kLabelName}) {
        cText* pLabel = m_pLabels[slot];
        m_pLabels[slot] = nullptr;
        pOther->SetLabel(slot, pLabel);
    }
}

std::int32_t cFootPrint::ChildLayer(std::int32_t layer) const
{
    return IsBottom() ? MirrorLayer(layer) : layer;
}

std::uint32_t cFootPrint::ChildMask(std::uint32_t mask) const
{
    return IsBottom() ? MirrorLayerMask(mask) : mask;
}

std::unique_ptr<SPoly> cFootPrint::MakeClearanceOutline(std::int32_t layer, std::uint32_t flags,
                                                        std::int32_t clearance,
                                                        const cNet* pNet) const
{
    const std::int32_t childLayer = ChildLayer(layer);
    std::unique_ptr<SPoly> pResult;
    for (const auto& pChild : m_children) {
        const cPad* pPad = AsPad(*pChild);
        if (!pChild->IsOnLayer(childLayer) && !(pPad && pPad->GetPadKind() == cPad::kHoleOnly))
            continue;
        std::unique_ptr<SPoly> pOutline =
            pChild->MakeClearanceOutline(childLayer, flags, clearance, pNet);
        if (!pOutline)
            continue;
        if (!pResult) {
            pResult = std::move(pOutline);
        } else {
            pResult->Union(*pOutline);
            pResult->Orient(1);
        }
    }
    if (pResult)
        pResult->Transform(&m_matrix);
    return pResult;
}

void cFootPrint::AppendClearanceOutlines(SPoly& set, std::int32_t layer, std::uint32_t flags,
                                         std::int32_t clearance, const cNet* pNet) const
{
    const std::int32_t childLayer = ChildLayer(layer);
    for (const auto& pChild : m_children) {
        const cPad* pPad = AsPad(*pChild);
        if (!pChild->IsOnLayer(childLayer) && !(pPad && pPad->GetPadKind() == cPad::kHoleOnly))
            continue;
        std::unique_ptr<SPoly> pOutline =
            pChild->MakeClearanceOutline(childLayer, flags, clearance, pNet);
        if (!pOutline)
            continue;
        pOutline->Transform(&m_matrix);
        set.AppendSet(std::move(pOutline));
    }
}

int cFootPrint::AddPlaneConnections(std::vector<ThermalRecord>& list, std::int32_t clearance,
                                    std::int32_t layer, const cNet* pNet)
{
    const std::int32_t childLayer = ChildLayer(layer);
    int total = 0;
    for (const auto& pChild : m_children)
        total += pChild->AddPlaneConnections(list, clearance, childLayer, pNet);
    return total;
}

void cFootPrint::CopyGeometry(const cPCBObject& source)
{
    cPCBObject::CopyGeometry(source);
    m_matrix = static_cast<const cFootPrint&>(source).m_matrix;
}

void cFootPrint::StretchAttached(IEditTransaction& transaction)
{
    for (const auto& pChild : m_children)
        pChild->StretchAttached(transaction);
}

void cFootPrint::SetRect(const CRect& rect, IBoardView* pView)
{
    // The rect's sides as stored, not normalised, so a flipped rect scales by a negative
    // factor. The rect itself stays: RecalcBounds is the children's business.
    const double oldW = double(m_rect.right) - m_rect.left;
    const double oldH = double(m_rect.bottom) - m_rect.top;
    if (oldW == 0 || oldH == 0)
        return;
    const double sx = (double(rect.right) - rect.left) / oldW;
    const double sy = (double(rect.bottom) - rect.top) / oldH;
    if (std::abs(sx) <= 0.00001 || std::abs(sy) <= 0.00001)
        return;
    const Matrix S{sx, 0, rect.left - sx * m_rect.left, 0, sy, rect.top - sy * m_rect.top};
    Invalidate(pView);
    m_matrix = Matrix::Multiply(m_matrix, S);
    Invalidate(pView);
}

void cFootPrint::Invalidate(IBoardView* pView)
{
    cPCBObject::Invalidate(pView);
    if (!pView)
        return;
    // The pads' labels reach past the footprint's box.
    for (const auto& pChild : m_children)
        if (const cPad* pPad = AsPad(*pChild))
            pPad->InvalidateLabel(*pView);
}

void cFootPrint::Offset(std::int32_t dx, std::int32_t dy)
{
    Invalidate(nullptr);
    m_matrix.tx += dx;
    m_matrix.ty += dy;
    Invalidate(nullptr);
}

void cFootPrint::Transform(const Matrix& matrix)
{
    m_matrix = Matrix::Multiply(matrix, m_matrix);
}

void cFootPrint::Rotate(std::int32_t angle, std::int32_t cx, std::int32_t cy, IBoardView* pView)
{
    Invalidate(pView);
    Matrix r = Matrix::Rotation(angle);
    r.tx = cx - (r.a * cx + r.b * cy);
    r.ty = cy - (r.c * cx + r.d * cy);
    m_matrix = Matrix::Multiply(r, m_matrix);
    Invalidate(pView);
}

void cFootPrint::Mirror(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    CPoint centre{Mid(m_rect.left, m_rect.right), Mid(m_rect.top, m_rect.bottom)};
    LocalToWorld(&centre, 1);
    CPoint reflected = centre;
    MirrorPoints(&reflected, 1, x1, y1, x2, y2);
    Offset(reflected.x - centre.x, reflected.y - centre.y);
}

void cFootPrint::Draw(CDrawContext& dc)
{
    const Matrix saved = dc.GetMatrix();
    const std::int32_t layer = dc.GetLayer();
    dc.SetMatrix(Matrix::Multiply(saved, m_matrix));
    if (IsBottom())
        dc.SetLayer(MirrorLayer(layer), dc.GetColour());
    // The children lie apart in memory: the next ones are asked into the cache while one is
    // drawn, as a big board draws thousands of footprints per picture.
    constexpr std::size_t kAhead = 4;
    const std::size_t n = m_children.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            const char* pNext = reinterpret_cast<const char*>(m_children[i + kAhead].get());
            __builtin_prefetch(pNext);
            __builtin_prefetch(pNext + 64);
            __builtin_prefetch(pNext + 128);
        }
        m_children[i]->Draw(dc);
    }
    dc.SetMatrix(saved);
    if (IsBottom())
        dc.SetLayer(layer, dc.GetColour());
}

std::uint32_t cFootPrint::GetDrawnLayers(bool labels, std::uint32_t alikeOf,
                                         std::uint32_t (&alike)[32]) const
{
    const bool bottom = IsBottom();
    // The layers asked for as the children see them.
    std::int32_t seen[32];
    std::uint32_t asked = 0;
    for (std::uint32_t bits = alikeOf; bits; bits &= bits - 1) {
        const int layer = std::countr_zero(bits);
        seen[layer] = bottom ? MirrorLayer(layer) : layer;
        if (seen[layer] >= 0 && seen[layer] < 32)
            asked |= 1u << seen[layer];
    }
    // A pad draws on the layers of its own mask, every other child only on its layer, which
    // its layer mask holds. Every child drawn on an asked layer must draw alike on the
    // other; the others may add to it.
    std::uint32_t childMask = 0;
    std::uint32_t childAlike[32];
    std::fill(std::begin(childAlike), std::end(childAlike), ~0u);
    for (const auto& pChild : m_children) {
        std::uint32_t drawn;
        if (const cPad* pPad = AsPad(*pChild)) {
            drawn = pPad->GetDrawnLayerMask(labels);
            for (std::uint32_t bits = drawn & asked; bits; bits &= bits - 1) {
                const int layer = std::countr_zero(bits);
                childAlike[layer] &= pPad->GetLayersDrawnAlike(layer);
            }
        } else if (const auto* pFootprint = dynamic_cast<const cFootPrint*>(pChild.get())) {
            std::uint32_t nested[32];
            drawn = pFootprint->GetDrawnLayers(labels, asked, nested);
            for (std::uint32_t bits = drawn & asked; bits; bits &= bits - 1) {
                const int layer = std::countr_zero(bits);
                childAlike[layer] &= nested[layer];
            }
        } else {
            drawn = pChild->GetLayerMask();
            for (std::uint32_t bits = drawn & asked; bits; bits &= bits - 1) {
                const int layer = std::countr_zero(bits);
                childAlike[layer] &= 1u << layer;
            }
        }
        childMask |= drawn;
    }
    for (std::uint32_t bits = alikeOf; bits; bits &= bits - 1) {
        const int layer = std::countr_zero(bits);
        alike[layer] = seen[layer] >= 0 && seen[layer] < 32
                           ? BoardLayers(childAlike[seen[layer]], bottom) | (1u << layer)
                           : 1u << layer;
    }
    return BoardLayers(childMask, bottom);
}

bool cFootPrint::DrawsBesideOthers() const
{
    return std::all_of(m_children.begin(), m_children.end(),
                       [](const auto& pChild) { return pChild->DrawsBesideOthers(); });
}

void cFootPrint::DrawSelected(CDrawContext& dc, int mode)
{
    const Matrix saved = dc.GetMatrix();
    dc.SetMatrix(Matrix::Multiply(saved, m_matrix));
    for (const auto& pChild : m_children)
        pChild->DrawSelected(dc, 0);
    dc.FillRect(m_rect, &dc.GetMatrix());
    dc.SetMatrix(saved);
    cPCBObject::DrawSelected(dc, mode);
}

void cFootPrint::AfterSerialize()
{
    ForEachDescendant([](cPCBObject& object, cFootPrint* pNested) {
        if (!pNested)
            object.AfterSerialize();
    });
}

void cFootPrint::SetMark(bool on)
{
    cPCBObject::SetMark(on);
    ForEachDescendant([on](cPCBObject& object, cFootPrint* pNested) {
        if (pNested)
            pNested->cPCBObject::SetMark(on);
        else
            object.SetMark(on);
    });
}

std::uint32_t cFootPrint::SetFlags(std::uint32_t value, std::uint32_t mask)
{
    cPCBObject::SetFlags(value, mask);
    ForEachDescendant([value, mask](cPCBObject& object, cFootPrint* pNested) {
        if (pNested)
            pNested->cPCBObject::SetFlags(value, mask);
        else
            object.SetFlags(value, mask);
    });
    return mask;
}

void cFootPrint::ResolveNets()
{
    ForEachDescendant([](cPCBObject& object, cFootPrint* pNested) {
        if (!pNested)
            object.ResolveNets();
    });
}

CRect cFootPrint::GetBoundingRect() const
{
    CPoint corners[4] = {{m_rect.left, m_rect.top},
                         {m_rect.right, m_rect.top},
                         {m_rect.right, m_rect.bottom},
                         {m_rect.left, m_rect.bottom}};
    LocalToWorld(corners, 4);
    return BoundsOf(corners, 4);
}

void cFootPrint::AddLinkedObjects(std::vector<cPCBObject*>& list)
{
    for (std::int32_t slot : {kLabelId, kLabelDescription, kLabelName})
        if (m_pLabels[slot])
            list.push_back(m_pLabels[slot]);
}

void cFootPrint::LocalToWorld(CPoint* points, int n) const
{
    TransformPoints(points, n, &m_matrix);
}

void cFootPrint::WorldToLocal(CPoint* points, int n) const
{
    InverseTransformPoints(points, n, &m_matrix);
}

int cFootPrint::GetHandleCount() const
{
    return 0;
}

void cFootPrint::SetDocument(IBoardDocument* pDocument)
{
    cPCBObject::SetDocument(pDocument);
    ForEachDescendant([pDocument](cPCBObject& object, cFootPrint* pNested) {
        if (pNested)
            pNested->cPCBObject::SetDocument(pDocument);
        else
            object.SetDocument(pDocument);
    });
}

int cFootPrint::GetAnchorCount() const
{
    const auto pads = std::count_if(m_children.begin(), m_children.end(),
                                    [](const auto& p) { return AsPad(*p) != nullptr; });
    return pads == 0 ? 10 : static_cast<int>(pads) + 1;
}

CPoint cFootPrint::GetAnchorPoint(int index) const
{
    CPoint p = m_origin;
    if (index >= 2) {
        int seen = 0;
        for (const auto& pChild : m_children)
            if (const cPad* pPad = AsPad(*pChild); pPad && ++seen == index - 1)
                return pPad->GetCenter();
        if (seen == 0) {
            const CRect& r = m_rect;
            const std::int32_t mx = Mid(r.left, r.right);
            const std::int32_t my = Mid(r.top, r.bottom);
            const CPoint kPoints[9] = {{r.left, r.top},    {mx, r.top},         {r.right, r.top},
                                       {r.right, my},      {r.right, r.bottom}, {mx, r.bottom},
                                       {r.left, r.bottom}, {r.left, my},        {mx, my}};
            if (index <= 10)
                p = kPoints[index - 2];
        }
    }
    LocalToWorld(&p, 1);
    return p;
}

cPCBObject* cFootPrint::Snap(CPoint& point, const CSnapGrid& grid, std::int64_t& bestSq)
{
    CPoint q = point;
    WorldToLocal(&q, 1);
    cPCBObject* pFound = nullptr;
    for (const auto& pChild : m_children) {
        if (!AsPad(*pChild))
            continue;
        CPoint copy = q;
        if (pChild->Snap(copy, grid, bestSq)) {
            LocalToWorld(&copy, 1);
            point = copy;
            pFound = pChild.get();
        }
    }
    return pFound;
}

int cFootPrint::HitTest(std::int32_t x, std::int32_t y, const IBoardView*, bool selected) const
{
    // A footprint has no handles: a selected one is moved, never resized.
    if (selected)
        return 0;
    CPoint p{x, y};
    WorldToLocal(&p, 1);
    const CRect r = m_rect.Normalized();
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom ? 1 : 0;
}

std::uint32_t cFootPrint::IntersectsRect(const CRect& rect) const
{
    CPoint corners[4] = {{rect.left, rect.top},
                         {rect.right, rect.top},
                         {rect.right, rect.bottom},
                         {rect.left, rect.bottom}};
    WorldToLocal(corners, 4);
    std::uint32_t mask = 0;
    for (const auto& pChild : m_children)
        mask |= pChild->IntersectsPolygon(corners, 4);
    return ChildMask(mask);
}

bool cFootPrint::IsOnLayer(std::int32_t code) const
{
    const std::int32_t childCode = ChildLayer(code);
    return std::any_of(m_children.begin(), m_children.end(),
                       [&](const auto& p) { return p->IsOnLayer(childCode); });
}

std::int32_t cFootPrint::GetType() const
{
    return kTypeFootPrint;
}

std::uint32_t cFootPrint::GetLayerMask() const
{
    std::uint32_t mask = 0;
    for (const auto& pChild : m_children)
        mask |= pChild->GetLayerMask();
    return ChildMask(mask);
}

bool cFootPrint::MeetsLayerMask(std::uint32_t mask) const
{
    // ChildMask maps each layer bit on its own, so the union meets the mask exactly when one
    // of the children's masks does.
    return std::any_of(m_children.begin(), m_children.end(), [&](const auto& pChild) {
        return (ChildMask(pChild->GetLayerMask()) & mask) != 0;
    });
}

bool cFootPrint::EditProperties(IBoardView* pView)
{
    IObjectUi* pUi = GetObjectUi();
    return pUi && pUi->EditProperties(*this, pView);
}

void cFootPrint::AppendContextMenu(QMenu* pMenu)
{
    AppendContextPopup(pMenu, kContextMenu);
}

QString cFootPrint::GetToolTip() const
{
    QString tip = m_id.isEmpty() ? QStringLiteral("Unidentified Footprint") : m_id;
    if (!m_name.isEmpty())
        tip += QStringLiteral("\nName: ") + m_name;
    if (!m_description.isEmpty())
        tip += QStringLiteral("\nDescription: ") + m_description;
    return tip.left(kToolTipLength);
}

int cFootPrint::CheckDRC(const DesignRuleValues& rules, CDRCErrorList& errors, const Matrix*, bool)
{
    int result = 0;
    for (const auto& pChild : m_children) {
        if (pChild->CheckDRC(rules, errors, &m_matrix, IsBottom())) {
            errors.Redraw(*this);
            result = 1;
        }
    }
    return result;
}

CGroup* cFootPrint::SetGroup(CGroup* pGroup)
{
    for (const auto& pChild : m_children)
        pChild->SetGroup(nullptr);
    return pGroup;
}

void cFootPrint::RecalcBounds()
{
    if (m_children.empty())
        return;
    CRect r = m_children.front()->GetBoundingRect().Normalized();
    for (const auto& pChild : m_children) {
        const CRect b = pChild->GetBoundingRect().Normalized();
        r.left = std::min(r.left, b.left);
        r.top = std::min(r.top, b.top);
        r.right = std::max(r.right, b.right);
        r.bottom = std::max(r.bottom, b.bottom);
    }
    m_rect = r;
}

QString& cFootPrint::TextOfSlot(std::int32_t slot)
{
    return slot == kLabelId ? m_id : slot == kLabelDescription ? m_description : m_name;
}

void cFootPrint::SyncLabels(int fromLabels)
{
    // The texts are kept as the file's bytes (Latin-1 in a QString), as the labels are.
    for (std::int32_t slot : {kLabelId, kLabelDescription, kLabelName}) {
        cText* pLabel = m_pLabels[slot];
        if (!pLabel)
            continue;
        if (fromLabels)
            TextOfSlot(slot) = QString::fromLatin1(pLabel->GetText());
        else
            pLabel->SetText(TextOfSlot(slot).toLatin1());
    }
}

void cFootPrint::ForEachChild(const std::function<void(cPCBObject&)>& fn) const
{
    for (const auto& pChild : m_children)
        fn(*pChild);
}

cPad* cFootPrint::FindPad(const QString& pinName) const
{
    for (const auto& pChild : m_children)
        if (const cPad* pPad = AsPad(*pChild); pPad && pPad->GetPinName() == pinName)
            return const_cast<cPad*>(pPad);
    return nullptr;
}

bool cFootPrint::AllPadsSurfaceMount() const
{
    return std::all_of(m_children.begin(), m_children.end(), [](const auto& p) {
        const cPad* pPad = AsPad(*p);
        return !pPad || pPad->GetPadKind() == cPad::kSurfaceMount;
    });
}

cPCBObject* cFootPrint::AddChild(std::unique_ptr<cPCBObject> pChild)
{
    cPCBObject* p = pChild.get();
    if (auto* pPad = ObjectCast<cPad>(p))
        pPad->SetFootprint(this);
    m_children.push_back(std::move(pChild));
    return p;
}

cText* cFootPrint::GetLabel(int slot) const
{
    return slot >= kLabelId && slot <= kLabelName ? m_pLabels[slot] : nullptr;
}

void cFootPrint::SetLabel(int slot, cText* pLabel)
{
    if (slot < kLabelId || slot > kLabelName)
        return;
    cText*& rSlot = m_pLabels[slot];
    if (rSlot && rSlot != pLabel && rSlot->GetOwner() == this)
        rSlot->SetOwner(nullptr);
    rSlot = pLabel;
    if (pLabel)
        pLabel->SetOwner(this);
}
