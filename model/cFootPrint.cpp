#include "model/cFootPrint.h"

#include "model/CCoordinateCheck.h"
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
#include <type_traits>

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

// The walks over a footprint's children and the footprints nested in them: depth first, each
// footprint's children in order, as a recursion would take them, but on a stack of their own,
// since files may nest footprints as deep as their size allows. Each footprint of the walk has a
// Frame, the root's given, a nested one's made by enter(nested, frame of its holder) when the
// walk reaches it. visit(child, frame) takes each child that is no footprint; it returns nothing,
// or false to end the walk there. leave(nested, its frame, frame of its holder) follows a nested
// footprint's last child. The root's frame as the walk left it is returned. A footprint without
// nested ones takes no stack.
template <class Frame, class Enter, class Visit, class Leave>
Frame WalkNested(const cFootPrint& root, Frame frame, Enter&& enter, Visit&& visit, Leave&& leave)
{
    struct Level {
        const cFootPrint::Children* pChildren;
        cFootPrint* pNested; // none for the root
        std::size_t next;
        Frame frame;
    };
    Level top{&root.GetChildren(), nullptr, 0, std::move(frame)};
    std::vector<Level> nested;
    for (;;) {
        Level& level = nested.empty() ? top : nested.back();
        const cFootPrint::Children& children = *level.pChildren;
        const std::size_t n = children.size();
        if (level.next < n) {
            // The children lie apart in memory: the next ones are asked into the cache while
            // one is taken, as a big board draws thousands of footprints per picture.
            constexpr std::size_t kAhead = 4;
            if (level.next + kAhead < n) {
                const char* pNext =
                    reinterpret_cast<const char*>(children[level.next + kAhead].get());
                __builtin_prefetch(pNext);
                __builtin_prefetch(pNext + 64);
                __builtin_prefetch(pNext + 128);
            }
            cPCBObject& child = *children[level.next++];
            if (auto* pNested = ObjectCast<cFootPrint>(&child)) {
                Frame inner = enter(*pNested, level.frame);
                nested.push_back({&pNested->GetChildren(), pNested, 0, std::move(inner)});
            } else if constexpr (std::is_same_v<decltype(visit(child, level.frame)), bool>) {
                if (!visit(child, level.frame))
                    return std::move(top.frame);
            } else {
                visit(child, level.frame);
            }
            continue;
        }
        if (nested.empty())
            return std::move(top.frame);
        Level done = std::move(nested.back());
        nested.pop_back();
        leave(*done.pNested, done.frame, nested.empty() ? top.frame : nested.back().frame);
    }
}

// A walk that keeps nothing per footprint, and the enter of such a walk.
struct NoFrame {};
constexpr auto kNoEnter = [](cFootPrint&, NoFrame) { return NoFrame{}; };

// A walk's leave that does nothing.
constexpr auto kNoLeave = [](cFootPrint&, auto&, auto&) {};

// outline added to united: the first taken as it is, every further one united with it.
void Unite(std::unique_ptr<SPoly>& united, std::unique_ptr<SPoly> outline)
{
    if (!united) {
        united = std::move(outline);
    } else {
        united->Union(*outline);
        united->Orient(1);
    }
}

} // namespace

cFootPrint::cFootPrint() = default;

cFootPrint::cFootPrint(const cFootPrint& source, IBoardDocument* pDocument, WithoutChildren)
    : cPCBObject(source, pDocument), m_matrix(source.m_matrix), m_id(source.m_id),
      m_name(source.m_name), m_description(source.m_description), m_origin(source.m_origin),
      m_depth(source.m_depth)
{
    m_children.reserve(source.m_children.size());
}

cFootPrint::cFootPrint(const cFootPrint& source, IBoardDocument* pDocument)
    : cFootPrint(source, pDocument, WithoutChildren{})
{
    // Each nested footprint is copied without its children, which the walk then adds to it.
    WalkNested(
        source, this,
        [pDocument](cFootPrint& nested, cFootPrint* pCopy) {
            std::unique_ptr<cFootPrint> pNestedCopy(
                new cFootPrint(nested, pDocument, WithoutChildren{}));
            return static_cast<cFootPrint*>(pCopy->AddChild(std::move(pNestedCopy)));
        },
        [pDocument](const cPCBObject& child, cFootPrint* pCopy) {
            if (std::unique_ptr<cPCBObject> pChildCopy = child.Clone(pDocument))
                pCopy->AddChild(std::move(pChildCopy));
        },
        kNoLeave);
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
    // Each footprint's children's links, then its labels'.
    const auto collectLabels = [&links](cFootPrint& footprint) {
        for (std::int32_t slot : {kLabelId, kLabelDescription, kLabelName}) {
            cText* pLabel = footprint.m_pLabels[slot];
            if (pLabel && !(pLabel->GetFlags() & kFlagMark))
                links.Add({&footprint, slot, pLabel, nullptr});
        }
    };
    WalkNested(
        *this, NoFrame{}, kNoEnter,
        [&links](cPCBObject& child, NoFrame) { child.CollectLinks(links); },
        [&](cFootPrint& nested, NoFrame, NoFrame) { collectLabels(nested); });
    collectLabels(*this);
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
    // Walked beside the replacement's tree: the footprint there in the same place, or none
    // where that tree has no footprint, and the next child's place in it.
    struct Beside {
        cFootPrint* pOther;
        std::size_t next = 0;
        cPCBObject* Next()
        {
            const std::size_t i = next++;
            return pOther && i < pOther->m_children.size() ? pOther->m_children[i].get() : nullptr;
        }
    };
    const auto handOverLabels = [](cFootPrint& from, cFootPrint& to) {
        for (std::int32_t slot : {kLabelId, kLabelDescription, kLabelName}) {
            cText* pLabel = from.m_pLabels[slot];
            from.m_pLabels[slot] = nullptr;
            to.SetLabel(slot, pLabel);
        }
    };
    auto* pOther = static_cast<cFootPrint*>(pReplacement);
    WalkNested(
        *this, Beside{pOther},
        [](cFootPrint&, Beside& holder) { return Beside{ObjectCast<cFootPrint>(holder.Next())}; },
        [](cPCBObject& child, Beside& holder) {
            if (cPCBObject* pOtherChild = holder.Next())
                child.TakeOverLinks(pOtherChild);
        },
        [&](cFootPrint& nested, Beside& beside, Beside&) {
            if (beside.pOther)
                handOverLabels(nested, *beside.pOther);
        });
    handOverLabels(*this, *pOther);
}

std::int32_t cFootPrint::ChildLayer(std::int32_t layer) const
{
    return IsBottom() ? MirrorLayer(layer) : layer;
}

std::uint32_t cFootPrint::ChildMask(std::uint32_t mask) const
{
    return IsBottom() ? MirrorLayerMask(mask) : mask;
}

template <class Fn>
void cFootPrint::ForEachChildOutline(std::int32_t layer, std::uint32_t flags,
                                     std::int32_t clearance, const cNet* pNet, Fn&& fn) const
{
    // Per footprint: the layer as its children see it, whether one of them lies on it (the
    // footprint does then) and the union of its children's outlines. A child is taken when
    // it lies on the layer or is a bare hole.
    struct Outlines {
        std::int32_t layer;
        bool top = false;
        bool onLayer = false;
        std::unique_ptr<SPoly> pUnited = nullptr;
    };
    const auto add = [&fn](Outlines& holder, std::unique_ptr<SPoly> pOutline) {
        if (holder.top)
            fn(std::move(pOutline));
        else
            Unite(holder.pUnited, std::move(pOutline));
    };
    WalkNested(
        *this, Outlines{ChildLayer(layer), true},
        [](cFootPrint& nested, const Outlines& holder) {
            return Outlines{nested.ChildLayer(holder.layer)};
        },
        [&](const cPCBObject& child, Outlines& holder) {
            const bool onLayer = child.IsOnLayer(holder.layer);
            holder.onLayer |= onLayer;
            const cPad* pPad = AsPad(child);
            if (!onLayer && !(pPad && pPad->GetPadKind() == cPad::kHoleOnly))
                return;
            if (std::unique_ptr<SPoly> pOutline =
                    child.MakeClearanceOutline(holder.layer, flags, clearance, pNet))
                add(holder, std::move(pOutline));
        },
        [&](cFootPrint& nested, Outlines& done, Outlines& holder) {
            if (!done.onLayer)
                return;
            holder.onLayer = true;
            if (done.pUnited) {
                done.pUnited->Transform(&nested.m_matrix);
                add(holder, std::move(done.pUnited));
            }
        });
}

std::unique_ptr<SPoly> cFootPrint::MakeClearanceOutline(std::int32_t layer, std::uint32_t flags,
                                                        std::int32_t clearance,
                                                        const cNet* pNet) const
{
    std::unique_ptr<SPoly> pResult;
    ForEachChildOutline(layer, flags, clearance, pNet, [&pResult](std::unique_ptr<SPoly> pOutline) {
        Unite(pResult, std::move(pOutline));
    });
    if (pResult)
        pResult->Transform(&m_matrix);
    return pResult;
}

void cFootPrint::AppendClearanceOutlines(SPoly& set, std::int32_t layer, std::uint32_t flags,
                                         std::int32_t clearance, const cNet* pNet) const
{
    ForEachChildOutline(layer, flags, clearance, pNet, [&](std::unique_ptr<SPoly> pOutline) {
        pOutline->Transform(&m_matrix);
        set.AppendSet(std::move(pOutline));
    });
}

int cFootPrint::AddPlaneConnections(std::vector<ThermalRecord>& list, std::int32_t clearance,
                                    std::int32_t layer, const cNet* pNet)
{
    // Per footprint: the layer as its children see it.
    int total = 0;
    WalkNested(
        *this, ChildLayer(layer),
        [](cFootPrint& nested, std::int32_t outer) { return nested.ChildLayer(outer); },
        [&](cPCBObject& child, std::int32_t childLayer) {
            total += child.AddPlaneConnections(list, clearance, childLayer, pNet);
        },
        kNoLeave);
    return total;
}

void cFootPrint::CopyGeometry(const cPCBObject& source)
{
    cPCBObject::CopyGeometry(source);
    m_matrix = static_cast<const cFootPrint&>(source).m_matrix;
}

void cFootPrint::StretchAttached(IEditTransaction& transaction)
{
    WalkNested(
        *this, NoFrame{}, kNoEnter,
        [&transaction](cPCBObject& child, NoFrame) { child.StretchAttached(transaction); },
        kNoLeave);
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
    m_matrix.tx = CCoordinateCheck::Saturate(m_matrix.tx + dx);
    m_matrix.ty = CCoordinateCheck::Saturate(m_matrix.ty + dy);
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
    // Per footprint: the context's Matrix and layer before it, which it puts back after.
    struct Placed {
        Matrix saved;
        std::int32_t layer;
        bool bottom;
    };
    const auto place = [&dc](const cFootPrint& footprint) {
        const Placed placed{dc.GetMatrix(), dc.GetLayer(), footprint.IsBottom()};
        dc.SetMatrix(Matrix::Multiply(placed.saved, footprint.m_matrix));
        if (placed.bottom)
            dc.SetLayer(MirrorLayer(placed.layer), dc.GetColour());
        return placed;
    };
    const auto restore = [&dc](const Placed& placed) {
        dc.SetMatrix(placed.saved);
        if (placed.bottom)
            dc.SetLayer(placed.layer, dc.GetColour());
    };
    restore(WalkNested(
        *this, place(*this), [&](cFootPrint& nested, const Placed&) { return place(nested); },
        [&dc](cPCBObject& child, const Placed&) { child.Draw(dc); },
        [&](cFootPrint&, const Placed& done, const Placed&) { restore(done); }));
}

std::uint32_t cFootPrint::GetDrawnLayers(bool labels, std::uint32_t alikeOf,
                                         std::uint32_t (&alike)[32]) const
{
    // Per footprint: the layers asked for as its holder sees them and as its children do, the
    // layers its children draw on and, for each asked layer, those on which every child drawn
    // there draws alike. A pad draws on the layers of its own mask, every other child only on
    // its layer, which its layer mask holds. Every child drawn on an asked layer must draw
    // alike on the other; the others may add to it.
    struct Drawn {
        std::uint32_t alikeOf;
        std::uint32_t asked = 0;
        std::uint32_t childMask = 0;
        std::uint32_t childAlike[32] = {};
    };
    const auto ask = [](const cFootPrint& footprint, std::uint32_t layers) {
        Drawn drawn{layers};
        for (std::uint32_t bits = layers; bits; bits &= bits - 1) {
            const std::int32_t seen = footprint.ChildLayer(std::countr_zero(bits));
            if (seen >= 0 && seen < 32)
                drawn.asked |= 1u << seen;
        }
        std::fill(std::begin(drawn.childAlike), std::end(drawn.childAlike), ~0u);
        return drawn;
    };
    // The footprint's answer from its children's: its drawn layers, and alike for the layers
    // asked for.
    const auto answer = [](const cFootPrint& footprint, const Drawn& drawn,
                           std::uint32_t(&layersAlike)[32]) {
        const bool bottom = footprint.IsBottom();
        for (std::uint32_t bits = drawn.alikeOf; bits; bits &= bits - 1) {
            const int layer = std::countr_zero(bits);
            const std::int32_t seen = footprint.ChildLayer(layer);
            layersAlike[layer] = seen >= 0 && seen < 32
                                     ? BoardLayers(drawn.childAlike[seen], bottom) | (1u << layer)
                                     : 1u << layer;
        }
        return BoardLayers(drawn.childMask, bottom);
    };
    // A child that draws on the layers drawn, on each asked one of them alike at least on the
    // layers alikeOn(layer).
    const auto take = [](Drawn& holder, std::uint32_t drawn, const auto& alikeOn) {
        for (std::uint32_t bits = drawn & holder.asked; bits; bits &= bits - 1) {
            const int layer = std::countr_zero(bits);
            holder.childAlike[layer] &= alikeOn(layer);
        }
        holder.childMask |= drawn;
    };
    const Drawn top = WalkNested(
        *this, ask(*this, alikeOf),
        [&](cFootPrint& nested, const Drawn& holder) { return ask(nested, holder.asked); },
        [&](const cPCBObject& child, Drawn& holder) {
            if (const cPad* pPad = AsPad(child))
                take(holder, pPad->GetDrawnLayerMask(labels),
                     [pPad](int layer) { return pPad->GetLayersDrawnAlike(layer); });
            else
                take(holder, child.GetLayerMask(), [](int layer) { return 1u << layer; });
        },
        [&](cFootPrint& nested, const Drawn& done, Drawn& holder) {
            std::uint32_t nestedAlike[32];
            const std::uint32_t drawn = answer(nested, done, nestedAlike);
            take(holder, drawn, [&nestedAlike](int layer) { return nestedAlike[layer]; });
        });
    return answer(*this, top, alike);
}

bool cFootPrint::DrawsBesideOthers() const
{
    bool beside = true;
    WalkNested(
        *this, NoFrame{}, kNoEnter,
        [&beside](const cPCBObject& child, NoFrame) {
            beside = child.DrawsBesideOthers();
            return beside;
        },
        kNoLeave);
    return beside;
}

void cFootPrint::DrawSelected(CDrawContext& dc, int mode)
{
    // Per footprint: the context's Matrix before it.
    const auto place = [&dc](const cFootPrint& footprint) {
        const Matrix saved = dc.GetMatrix();
        dc.SetMatrix(Matrix::Multiply(saved, footprint.m_matrix));
        return saved;
    };
    const auto finish = [&dc](cFootPrint& footprint, const Matrix& saved, int footprintMode) {
        dc.FillRect(footprint.m_rect, &dc.GetMatrix());
        dc.SetMatrix(saved);
        footprint.cPCBObject::DrawSelected(dc, footprintMode);
    };
    const Matrix saved = WalkNested(
        *this, place(*this), [&](cFootPrint& nested, const Matrix&) { return place(nested); },
        [&dc](cPCBObject& child, const Matrix&) { child.DrawSelected(dc, 0); },
        [&](cFootPrint& nested, const Matrix& done, const Matrix&) { finish(nested, done, 0); });
    finish(*this, saved, mode);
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
    // Per footprint: the code as its children see it.
    bool on = false;
    WalkNested(
        *this, ChildLayer(code),
        [](cFootPrint& nested, std::int32_t outer) { return nested.ChildLayer(outer); },
        [&on](const cPCBObject& child, std::int32_t childCode) {
            on = child.IsOnLayer(childCode);
            return !on;
        },
        kNoLeave);
    return on;
}

std::int32_t cFootPrint::GetType() const
{
    return kTypeFootPrint;
}

std::uint32_t cFootPrint::GetLayerMask() const
{
    // Per footprint: its children's layers as they see them.
    const auto none = [](cFootPrint&, std::uint32_t) { return std::uint32_t{0}; };
    return ChildMask(WalkNested(
        *this, std::uint32_t{0}, none,
        [](const cPCBObject& child, std::uint32_t& mask) { mask |= child.GetLayerMask(); },
        [](cFootPrint& nested, std::uint32_t done, std::uint32_t& mask) {
            mask |= nested.ChildMask(done);
        }));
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
    // Each child is checked placed by its own footprint's Matrix, on that footprint's side;
    // per footprint: whether a child of it reported, which redraws it.
    struct Checked {
        cFootPrint* pFootprint;
        int result = 0;
    };
    const auto report = [&errors](Checked& checked) {
        errors.Redraw(*checked.pFootprint);
        checked.result = 1;
    };
    return WalkNested(
               *this, Checked{this}, [](cFootPrint& nested, Checked&) { return Checked{&nested}; },
               [&](cPCBObject& child, Checked& holder) {
                   const cFootPrint& footprint = *holder.pFootprint;
                   if (child.CheckDRC(rules, errors, &footprint.m_matrix, footprint.IsBottom()))
                       report(holder);
               },
               [&](cFootPrint&, const Checked& done, Checked& holder) {
                   if (done.result)
                       report(holder);
               })
        .result;
}

CGroup* cFootPrint::SetGroup(CGroup* pGroup)
{
    WalkNested(
        *this, NoFrame{}, kNoEnter, [](cPCBObject& child, NoFrame) { child.SetGroup(nullptr); },
        kNoLeave);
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
