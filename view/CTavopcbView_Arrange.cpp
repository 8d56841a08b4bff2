// The board view's arrangement commands: align to the dominant object, space evenly, make
// the same size. Each is one edit transaction; the dominant object is the reference and
// never moves. A footprint's labels move with it and are never arranged on their own.
#include "document/CCommandHistory.h"
#include "document/CTavopcbDoc.h"
#include "document/CTransformCmd.h"
#include "model/cFootPrint.h"
#include "model/cPCBObject.h"
#include "model/cRect.h"
#include "model/cText.h"
#include "platform/CCmdUI.h"
#include "platform/CUiServices.h"
#include "view/CTavopcbView.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace {

// The numbers run in a different order from the modes AlignSelection takes, so a mode can't be
// worked out as an id minus kIdAlignTop; kAlignIds does the mapping.
constexpr std::uint32_t kIdAlignTop = 33111;
constexpr std::uint32_t kIdAlignHorizontalCentre = 33112;
constexpr std::uint32_t kIdAlignBottom = 33113;
constexpr std::uint32_t kIdAlignVerticalCentre = 33114;
constexpr std::uint32_t kIdAlignLeft = 33115;
constexpr std::uint32_t kIdAlignRight = 33116;
constexpr std::uint32_t kIdSpaceAcross = 33117;
constexpr std::uint32_t kIdSpaceDown = 33118;
constexpr std::uint32_t kIdSameHeight = 33119;
constexpr std::uint32_t kIdSameWidth = 33120;
constexpr std::uint32_t kIdSameSize = 33121;

constexpr int kAlignModes = 6;

using ObjectSet = std::unordered_set<const cPCBObject*>;

bool IsLocked(const cPCBObject* p)
{
    return (p->GetFlags() & cPCBObject::kFlagLocked) != 0;
}

// The callers ask before they change the selection or begin a command, so answering No leaves
// everything as it was. Yes only lets the command go on; the locked flag itself is cleared later,
// on the copies.
bool AskUnlock()
{
    return GetUiServices().MessageBox(QStringLiteral("One or more objects are locked.\nUnlock?"),
                                      MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

// The footprint whose label the object is, or none.
const cPCBObject* LabelOwner(const cPCBObject* p)
{
    // The type test comes first, so the cast is made for texts only. A free text has a negative
    // label slot and counts as an object of its own.
    if (p->ClassType() != cPCBObject::kTypeText)
        return nullptr;
    const auto* pText = dynamic_cast<const cText*>(p);
    return pText && pText->LabelSlot() >= 0 ? pText->GetOwner() : nullptr;
}

// Tells whether a label's footprint is in the set too. Such a label is skipped by the callers,
// because OffsetWithLabels already carries it and a second offset would move it twice.
bool OwnerIn(const cPCBObject* p, const ObjectSet& set)
{
    const cPCBObject* pOwner = LabelOwner(p);
    return pOwner && set.count(pOwner);
}

// A footprint's labels in the order identifier, description, name.
std::vector<cPCBObject*> LabelsOf(const cPCBObject* p)
{
    std::vector<cPCBObject*> labels;
    if (p->ClassType() != cPCBObject::kTypeFootPrint)
        return labels;
    const auto* pFootprint = dynamic_cast<const cFootPrint*>(p);
    if (!pFootprint)
        return labels;
    // Empty label slots are left out, so callers can use the pointers without a null test.
    for (int slot : {cFootPrint::kLabelId, cFootPrint::kLabelDescription, cFootPrint::kLabelName})
        if (cText* pLabel = pFootprint->GetLabel(slot))
            labels.push_back(pLabel);
    return labels;
}

// The object's stored local rectangle, corner by corner on the board.
std::array<CPoint, 4> BoardCorners(const cPCBObject& object)
{
    // Corners are mapped one by one because a turned object's local rectangle isn't parallel to
    // the board axes; its real extremes can only be found from the mapped points.
    const CRect& r = object.GetRect();
    std::array<CPoint, 4> c = {CPoint{r.left, r.top}, CPoint{r.right, r.top},
                               CPoint{r.right, r.bottom}, CPoint{r.left, r.bottom}};
    object.LocalToWorld(c.data(), 4);
    return c;
}

// The edge or middle of the corners a mode aligns; the middle is the sum over four, truncated
// toward zero.
std::int64_t AlignValue(const std::array<CPoint, 4>& c, int mode)
{
    // Modes 0 to 2 work on y and 3 to 5 on x. The board's y grows upward here, so top (0) and
    // right (5) take the greatest value, bottom (2) and left (3) the least.
    const bool vertical = mode < 3;
    std::int64_t least = vertical ? c[0].y : c[0].x, greatest = least, sum = 0;
    for (const CPoint& p : c) {
        const std::int64_t v = vertical ? p.y : p.x;
        least = std::min(least, v);
        greatest = std::max(greatest, v);
        sum += v;
    }
    switch (mode) {
    case 0:
    case 5:
        return greatest;
    case 2:
    case 3:
        return least;
    default:
        // Modes 1 and 4. Corners with y 0, 0, 10 and 10 give 20 / 4 = 5. The 64-bit sum leaves
        // room for four 32-bit coordinates.
        return sum / 4;
    }
}

// Moves an object and, for a footprint, its labels by the same amount, clearing the locked flag on
// each. The caller must skip labels whose footprint it also passes in.
void OffsetWithLabels(cPCBObject& object, std::int32_t dx, std::int32_t dy)
{
    object.Offset(dx, dy);
    object.SetFlags(0, cPCBObject::kFlagLocked);
    for (cPCBObject* pLabel : LabelsOf(&object)) {
        pLabel->Offset(dx, dy);
        pLabel->SetFlags(0, cPCBObject::kFlagLocked);
    }
}

// Types whose rectangle MakeSameSize may rewrite. Footprints, texts and tracks fall into the
// default and are passed over without a message.
bool CanResize(const cPCBObject* p)
{
    switch (p->ClassType()) {
    case cPCBObject::kTypeRectangle:
    case cPCBObject::kTypeObround:
    case cPCBObject::kTypeEllipse:
    case cPCBObject::kTypePoly:
    case cPCBObject::kTypePad:
    case cPCBObject::kTypeArc:
        return true;
    default:
        return false;
    }
}

} // namespace

void CTavopcbView::RegisterArrangeCommands()
{
    // Indexed by mode, so the order has to match both AlignValue's switch and the kDescriptions
    // table in AlignSelection.
    static constexpr std::uint32_t kAlignIds[kAlignModes] = {
        kIdAlignTop,  kIdAlignVerticalCentre,   kIdAlignBottom,
        kIdAlignLeft, kIdAlignHorizontalCentre, kIdAlignRight};
    // Tests the selected objects except the last, which serves as the reference. The size check
    // comes first because end() - 1 isn't valid on an empty selection.
    const auto othersAny = [this](const std::function<bool(const cPCBObject*)>& test) {
        return m_selection.size() > 1 &&
               std::any_of(m_selection.begin(), m_selection.end() - 1, test);
    };
    for (int mode = 0; mode < kAlignModes; ++mode) {
        OnCommand(
            kAlignIds[mode], [this, mode] { AlignSelection(mode); }, Kind::changesDocument);
        // othersAny is captured by value since the handler outlives this function; the copy holds
        // just the view pointer.
        OnUpdateCommand(kAlignIds[mode], [othersAny](CCmdUI& ui) {
            ui.Enable(othersAny(
                [](const cPCBObject* p) { return p->ClassType() != cPCBObject::kTypeTrack; }));
        });
    }
    // Counts the way SpaceEvenly does: a label selected along with its footprint isn't an object
    // of its own. Two footprints plus one of their labels make 2, so the command stays disabled.
    const auto spaceable = [this](CCmdUI& ui) {
        const ObjectSet selected(m_selection.begin(), m_selection.end());
        const auto counted =
            std::count_if(m_selection.begin(), m_selection.end(),
                          [&](const cPCBObject* p) { return !OwnerIn(p, selected); });
        ui.Enable(counted > 2);
    };
    OnCommand(
        kIdSpaceAcross, [this] { SpaceEvenly(false); }, Kind::changesDocument);
    OnUpdateCommand(kIdSpaceAcross, spaceable);
    OnCommand(
        kIdSpaceDown, [this] { SpaceEvenly(true); }, Kind::changesDocument);
    OnUpdateCommand(kIdSpaceDown, spaceable);
    const auto sizable = [othersAny](CCmdUI& ui) { ui.Enable(othersAny(CanResize)); };
    OnCommand(
        kIdSameHeight, [this] { MakeSameSize(0); }, Kind::changesDocument);
    OnUpdateCommand(kIdSameHeight, sizable);
    OnCommand(
        kIdSameWidth, [this] { MakeSameSize(1); }, Kind::changesDocument);
    OnUpdateCommand(kIdSameWidth, sizable);
    OnCommand(
        kIdSameSize, [this] { MakeSameSize(2); }, Kind::changesDocument);
    OnUpdateCommand(kIdSameSize, sizable);
}

// Lines up the selected objects with the dominant one: the edge or middle of the reference is
// measured, then each copy is shifted along one axis by its difference. Returns false when there
// is nothing to align, the user declines to unlock, or the commit fails.
bool CTavopcbView::AlignSelection(int mode)
{
    static const char* const kDescriptions[kAlignModes] = {
        "align top",  "align vertical centre",   "align bottom",
        "align left", "align horizontal centre", "align right"};
    CTavopcbDoc* pDoc = GetDocument();
    cPCBObject* pDominant = GetDominantObject();
    if (!pDoc || !pDominant || mode < 0 || mode >= kAlignModes)
        return false;
    if (std::any_of(m_selection.begin(), m_selection.end(), IsLocked) && !AskUnlock())
        return false;
    const ObjectSet selected(m_selection.begin(), m_selection.end());
    std::vector<cPCBObject*> list;
    // The last element, the reference, is left out. Tracks are dropped, and a footprint brings in
    // its labels whether selected or not, so that the transaction covers everything
    // OffsetWithLabels will touch. A label selected with its footprint is skipped here, which
    // keeps it from being listed twice.
    for (auto it = m_selection.begin(); it != m_selection.end() - 1; ++it) {
        cPCBObject* p = *it;
        if (p->ClassType() == cPCBObject::kTypeTrack || OwnerIn(p, selected))
            continue;
        list.push_back(p);
        for (cPCBObject* pLabel : LabelsOf(p))
            list.push_back(pLabel);
    }
    // Happens when the others are only tracks or labels of selected footprints; the selection is
    // still untouched at this point.
    if (list.empty())
        return false;
    // The command is built from m_selection, so the reduced list has to become the selection
    // first. pDominant was fetched earlier because the new selection no longer ends with it.
    SetSelection(list);

    const std::int64_t reference = AlignValue(BoardCorners(*pDominant), mode);
    auto pCmd = std::make_unique<CTransformCmd>(*pDoc, m_selection);
    pCmd->Begin(this);
    const std::vector<cPCBObject*> copies = pCmd->GetCopies();
    // The label test is repeated against the copies, since the earlier set holds pointers to the
    // selected originals.
    const ObjectSet inEdit(copies.begin(), copies.end());
    for (cPCBObject* p : copies) {
        if (OwnerIn(p, inEdit))
            continue;
        // With the reference at 500 and this object's value at 350, the shift is +150. Each object
        // gets its own shift, so relative positions along the axis are not kept.
        const std::int32_t d = std::int32_t(reference - AlignValue(BoardCorners(*p), mode));
        if (mode < 3)
            OffsetWithLabels(*p, 0, d);
        else
            OffsetWithLabels(*p, d, 0);
    }
    pCmd->SetDescription(QString::fromLatin1(kDescriptions[mode]));
    if (!pCmd->Commit(CTransformCmd::kCommitAll))
        return false;
    return pDoc->GetHistory().Record(std::move(pCmd));
}

// Spreads the selected objects so that the gaps between neighbouring bounding rectangles are
// equal. The outermost objects stay and define the span; those between are laid out one after
// another in the order of their centres. At least three objects are needed, not counting labels of
// selected footprints.
bool CTavopcbView::SpaceEvenly(bool down)
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc || m_selection.size() < 3)
        return false;
    if (std::any_of(m_selection.begin(), m_selection.end(), IsLocked) && !AskUnlock())
        return false;
    // The labels of the selected footprints: they move with their footprints.
    ObjectSet labels;
    for (const cPCBObject* p : m_selection)
        for (const cPCBObject* pLabel : LabelsOf(p))
            labels.insert(pLabel);
    // In a bounding rectangle top is the smaller y, unlike the "align top" mode, which takes the
    // greatest y.
    const auto low = [down](const CRect& r) { return down ? r.top : r.left; };
    const auto high = [down](const CRect& r) { return down ? r.bottom : r.right; };
    std::int64_t sum = 0;
    std::int64_t count = 0;
    cPCBObject* pFirst = nullptr;
    cPCBObject* pLast = nullptr;
    CRect firstBox, lastBox;
    for (cPCBObject* p : m_selection) {
        if (labels.count(p))
            continue;
        const CRect r = p->GetBoundingRect();
        sum += std::int64_t{high(r)} - low(r);
        ++count;
        // The strict comparisons keep the earlier selected object when two share an outer edge.
        if (!pFirst || low(r) < low(firstBox)) {
            pFirst = p;
            firstBox = r;
        }
        if (!pLast || high(r) > high(lastBox)) {
            pLast = p;
            lastBox = r;
        }
    }
    if (count < 3)
        return false;
    // The free length divided among count - 1 gaps. Widths of 10, 20 and 10 across a span of 100
    // leave 60, so each gap is 30. A remainder from the division ends up in the last gap, and
    // objects longer in total than the span give a negative gap, an even overlap.
    const std::int64_t gap = (std::int64_t{high(lastBox)} - low(firstBox) - sum) / (count - 1);

    // The ends stay, with their labels; the labels of the footprints that move all take part.
    ObjectSet ends{pFirst, pLast};
    // Taking these out of labels as well keeps the end footprints' labels out of the edit, even
    // when they were selected themselves.
    for (const cPCBObject* pEnd : {pFirst, pLast})
        for (const cPCBObject* pLabel : LabelsOf(pEnd)) {
            ends.insert(pLabel);
            labels.erase(pLabel);
        }
    std::vector<cPCBObject*> moving;
    for (cPCBObject* p : m_selection) {
        if (ends.count(p))
            continue;
        // A label that was itself selected goes into moving, so it is struck from labels;
        // otherwise the list below would hold it twice.
        labels.erase(p);
        moving.push_back(p);
    }
    std::vector<cPCBObject*> list;
    for (cPCBObject* p : moving)
        for (cPCBObject* pLabel : LabelsOf(p))
            if (labels.count(pLabel))
                list.push_back(pLabel);
    list.insert(list.end(), moving.begin(), moving.end());
    if (list.empty())
        return false;
    SetSelection(list);

    auto pCmd = std::make_unique<CTransformCmd>(*pDoc, m_selection);
    pCmd->Begin(this);
    // Held by value because it is sorted below. The order of the copies need not match their order
    // on the board.
    std::vector<cPCBObject*> order = pCmd->GetCopies();
    ObjectSet copyLabels;
    for (const cPCBObject* p : order)
        for (const cPCBObject* pLabel : LabelsOf(p))
            copyLabels.insert(pLabel);
    // Sorts by the centre of the local rectangle mapped to the board, so a turned object is placed
    // by its real middle. The halving is done in 64 bits because the sum of two edges can exceed
    // 32.
    const auto key = [down](const cPCBObject* p) {
        const CRect& r = p->GetRect();
        CPoint c{std::int32_t((std::int64_t{r.left} + r.right) / 2),
                 std::int32_t((std::int64_t{r.top} + r.bottom) / 2)};
        p->LocalToWorld(&c, 1);
        return down ? c.y : c.x;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&key](const cPCBObject* a, const cPCBObject* b) { return key(a) < key(b); });
    // Starts behind the first object, whose box was measured before the edit and still holds
    // because that object doesn't move. In the example above, with the first box from 0 to 10, the
    // middle one starts at 10 + 30 = 40.
    std::int64_t position = std::int64_t{high(firstBox)} + gap;
    for (cPCBObject* p : order) {
        if (copyLabels.count(p))
            continue;
        const CRect r = p->GetBoundingRect();
        const std::int32_t d = std::int32_t(position - low(r));
        if (down)
            OffsetWithLabels(*p, 0, d);
        else
            OffsetWithLabels(*p, d, 0);
        // Uses the size measured before the move, which a plain offset doesn't change: 40 + 20 +
        // 30 = 90, where the last object of the example begins.
        position += std::int64_t{high(r)} - low(r) + gap;
    }
    pCmd->SetDescription(QStringLiteral("space evenly across"));
    if (!pCmd->Commit(CTransformCmd::kCommitAll))
        return false;
    return pDoc->GetHistory().Record(std::move(pCmd));
}

// Gives the resizable objects the dominant object's height (0), width (1) or both (2), each around
// its own centre. Sizes are measured on the board and converted into each copy's local axes, so an
// object turned by 90 degrees gets the right side changed.
bool CTavopcbView::MakeSameSize(int mode)
{
    static const char* const kDescriptions[3] = {"make same height", "make same width",
                                                 "make same size"};
    CTavopcbDoc* pDoc = GetDocument();
    cPCBObject* pDominant = GetDominantObject();
    if (!pDoc || !pDominant || mode < 0 || mode > 2)
        return false;
    std::vector<cPCBObject*> list;
    bool asked = false;
    for (auto it = m_selection.begin(); it != m_selection.end() - 1; ++it) {
        cPCBObject* p = *it;
        if (!CanResize(p))
            continue;
        // Only objects that will be resized raise the question, and only once; a locked reference
        // doesn't matter because it isn't changed.
        if (IsLocked(p) && !asked) {
            if (!AskUnlock())
                return false;
            asked = true;
        }
        list.push_back(p);
    }
    if (list.empty())
        return false;
    // Two measures of the reference: the board extent for objects square to the board axes, and
    // its own local size for those at an oblique angle, where no local side lies along a board
    // axis.
    const CRect bounds = pDominant->GetBoundingRect();
    const std::int32_t W = bounds.Width();
    const std::int32_t H = bounds.Height();
    const CRect own = pDominant->GetRect().Normalized();
    SetSelection(list);

    auto pCmd = std::make_unique<CTransformCmd>(*pDoc, m_selection);
    pCmd->Begin(this);
    for (cPCBObject* p : pCmd->GetCopies()) {
        // The board vectors (W, 0) and (0, H) in the copy's local coordinates.
        CPoint v[3] = {{0, 0}, {W, 0}, {0, H}};
        p->WorldToLocal(v, 3);
        // Subtracting the mapped origin removes the translation and leaves the direction.
        // Unturned, (W, 0) stays on local x and wy is 0; at 90 degrees it falls on local y and wx
        // is 0.
        const std::int32_t wx = v[1].x - v[0].x, wy = v[1].y - v[0].y;
        const std::int32_t hx = v[2].x - v[0].x, hy = v[2].y - v[0].y;
        const CRect old = p->GetRect();
        const std::int32_t cx = std::int32_t((std::int64_t{old.left} + old.right) / 2);
        const std::int32_t cy = std::int32_t((std::int64_t{old.top} + old.bottom) / 2);
        CRect r = old;
        // Keeps the centre and accepts a negative size, which a turned or mirrored copy can yield.
        // With cx = 50 and w = -10, left is 55 and right 45; Normalized below puts them in order.
        const auto setX = [&](std::int32_t w) {
            r.left = cx - w / 2;
            r.right = r.left + w;
        };
        const auto setY = [&](std::int32_t h) {
            r.top = cy - h / 2;
            r.bottom = r.top + h;
        };
        if (mode == 0) {
            // The side not set here keeps its old edges, since r began as a copy of old.
            if (hy == 0)
                setX(hx); // turned by 90 degrees: the board height lies along local x
            else
                setY(hx == 0 ? hy : own.Height());
        } else if (mode == 1) {
            if (wy == 0)
                setX(wx);
            else if (wx == 0)
                setY(wy);
            else
                setX(own.Width());
        } else if (wy == 0) {
            setX(wx);
            setY(hy);
        } else if (wx == 0) {
            setY(wy);
            setX(hx);
        } else {
            // Oblique objects take the reference's local width and height, because the bounding
            // rectangle of a turned shape is larger than the shape.
            setX(own.Width());
            setY(own.Height());
        }
        // Both normalised, so the resize scales by positive factors.
        if (auto* pBox = dynamic_cast<cRect*>(p); pBox && p->ClassType() != cPCBObject::kTypeArc)
            pBox->SetBox(old.Normalized());
        p->SetRect(r.Normalized(), nullptr);
        p->SetFlags(0, cPCBObject::kFlagLocked);
    }
    pCmd->SetDescription(QString::fromLatin1(kDescriptions[mode]));
    if (!pCmd->Commit(CTransformCmd::kCommitAll))
        return false;
    return pDoc->GetHistory().Record(std::move(pCmd));
}
