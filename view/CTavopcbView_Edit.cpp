// The board view's edits of the selection as a whole: delete, rotate, mirror, change layer,
// group, ungroup and lock. Changes of existing objects go through one edit transaction each.
#include "document/CCommandHistory.h"
#include "document/CGroupObjectsCmd.h"
#include "document/CTavopcbDoc.h"
#include "document/CTransformCmd.h"
#include "document/CUngroupCmd.h"
#include "model/Geometry.h"
#include "model/LayerTable.h"
#include "model/Matrix.h"
#include "model/cFootPrint.h"
#include "model/cPCBObject.h"
#include "model/cText.h"
#include "platform/CCmdUI.h"
#include "platform/CUiServices.h"
#include "resources/CommandIds.h"
#include "view/CPasteTool.h"
#include "view/CTavopcbView.h"
#include "view/IViewUi.h"

#include <cmath>

namespace {

constexpr std::uint32_t kIdRotate = 32908;
constexpr std::uint32_t kIdGroup = 32795;
constexpr std::uint32_t kIdUngroup = 33170;
constexpr std::uint32_t kIdLock = 32796;
constexpr std::uint32_t kIdShowIdentifier = 33087;
constexpr std::uint32_t kIdShowName = 33088;
constexpr std::uint32_t kIdShowDescription = 33089;

// Edits that first call PrepareSelectionEdit respect this flag; ApplySelectionEdit clears it on
// every object it changes.
bool IsLocked(const cPCBObject* p)
{
    return (p->GetFlags() & cPCBObject::kFlagLocked) != 0;
}

} // namespace

// The handlers capture only this, so they read m_selection when the command runs or its menu item
// is updated, not at registration.
void CTavopcbView::RegisterEditCommands()
{
    auto needSelection = [this](CCmdUI& ui) { ui.Enable(!m_selection.empty()); };
    OnCommand(
        kIdEditClear, [this] { OnEditClear(); }, Kind::changesDocument);
    OnUpdateCommand(kIdEditClear, needSelection);
    OnCommand(
        kIdRotate90, [this] { RotateSelection(900); }, Kind::changesDocument);
    OnUpdateCommand(kIdRotate90, needSelection);
    OnCommand(
        kIdRotateMinus90, [this] { RotateSelection(-900); }, Kind::changesDocument);
    OnUpdateCommand(kIdRotateMinus90, needSelection);
    OnCommand(
        kIdRotate, [this] { OnEditRotate(); }, Kind::changesDocument);
    OnUpdateCommand(kIdRotate, needSelection);
    OnCommand(
        kIdMirrorH, [this] { MirrorSelection(true); }, Kind::changesDocument);
    OnUpdateCommand(kIdMirrorH, needSelection);
    OnCommand(
        kIdMirrorV, [this] { MirrorSelection(false); }, Kind::changesDocument);
    OnUpdateCommand(kIdMirrorV, needSelection);
    OnCommand(
        kIdGroup, [this] { GroupSelection(); }, Kind::changesDocument);
    // One selected object that isn't a footprint is enough, since GroupSelection passes over the
    // footprints in a mixed selection.
    OnUpdateCommand(kIdGroup, [this](CCmdUI& ui) {
        ui.Enable(std::any_of(m_selection.begin(), m_selection.end(), [](const cPCBObject* p) {
            return p->ClassType() != cPCBObject::kTypeFootPrint;
        }));
    });
    OnCommand(
        kIdUngroup, [this] { UngroupSelection(); }, Kind::changesDocument);
    // UngroupSelection repeats this test, because it casts the single selected object to
    // cFootPrint.
    OnUpdateCommand(kIdUngroup, [this](CCmdUI& ui) {
        ui.Enable(m_selection.size() == 1 &&
                  m_selection.front()->ClassType() == cPCBObject::kTypeFootPrint);
    });
    OnCommand(
        kIdShowIdentifier, [this] { ShowFootprintLabels(cFootPrint::kLabelId); },
        Kind::changesDocument);
    OnCommand(
        kIdShowName, [this] { ShowFootprintLabels(cFootPrint::kLabelName); },
        Kind::changesDocument);
    OnCommand(
        kIdShowDescription, [this] { ShowFootprintLabels(cFootPrint::kLabelDescription); },
        Kind::changesDocument);
    // A partly locked selection gets locked as a whole: with three objects of which one is locked,
    // AllSelectedLocked is false and LockSelection receives true. Only a fully locked selection is
    // unlocked.
    OnCommand(
        kIdLock, [this] { LockSelection(!AllSelectedLocked()); }, Kind::changesDocument);
    OnUpdateCommand(kIdLock, [this](CCmdUI& ui) {
        ui.Enable(!m_selection.empty());
        ui.SetText(AllSelectedLocked() ? QStringLiteral("Un&lock") : QStringLiteral("&Lock"));
    });
}

bool CTavopcbView::AllSelectedLocked() const
{
    // all_of yields true for an empty selection, so the update handler of the lock command tests
    // for emptiness separately.
    return std::all_of(m_selection.begin(), m_selection.end(), IsLocked);
}

// Rotate and mirror use this point as their pivot. The sums are made in 64 bits because two large
// coordinates can exceed 32 bits: 2,000,000,000 + 2,100,000,000 overflows, yet the half,
// 2,050,000,000, fits. An odd sum is truncated towards zero.
CPoint CTavopcbView::GetSelectionCentre() const
{
    const CRect r = GetSelectionRect();
    return {std::int32_t((std::int64_t{r.left} + r.right) / 2),
            std::int32_t((std::int64_t{r.top} + r.bottom) / 2)};
}

// Call this once before ApplySelectionEdit. False means the edit must not go on: the selection is
// empty, or it is wholly locked and the user declined. In a mixed selection the locked objects are
// dropped from the selection without a question, and that narrowing stays even if the edit is
// later cancelled.
bool CTavopcbView::PrepareSelectionEdit()
{
    std::vector<cPCBObject*> unlocked;
    bool anyLocked = false;
    for (cPCBObject* p : m_selection) {
        if (IsLocked(p))
            anyLocked = true;
        else
            unlocked.push_back(p);
    }
    if (unlocked.empty()) {
        if (!anyLocked)
            return false;
        // Yes only gives permission. The lock flags stay set here and are cleared by
        // ApplySelectionEdit, inside its transaction.
        return GetUiServices().MessageBox(
                   QStringLiteral("One or more objects are locked.\nUnlock?"), MsgButtons::YesNo,
                   MsgIcon::Question) == MsgResult::Yes;
    }
    // Done after the loop, since SetSelection changes the list the loop walks.
    if (unlocked.size() != m_selection.size())
        SetSelection(unlocked);
    return true;
}

// Runs change on each selected object between Begin and Commit of one command, so the whole
// selection becomes a single history entry. Returns true only if the command was also recorded;
// when Begin fails, no object has been touched.
bool CTavopcbView::ApplySelectionEdit(const QString& description,
                                      const std::function<void(cPCBObject&)>& change)
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc || m_selection.empty())
        return false;
    auto pCmd = std::make_unique<CTransformCmd>(*pDoc, m_selection);
    if (!pCmd->Begin(this))
        return false;
    pCmd->SetDescription(description);
    for (cPCBObject* p : m_selection) {
        change(*p);
        // The first argument is the new value and the second the mask, so this clears the lock bit
        // and leaves the others alone.
        p->SetFlags(0, cPCBObject::kFlagLocked);
    }
    if (!pCmd->Commit(CTransformCmd::kCommitAll))
        return false;
    return pDoc->GetHistory().Record(std::move(pCmd));
}

void CTavopcbView::OnEditClear()
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc || m_selection.empty())
        return;
    RedrawSelection();
    // The selection is emptied before the removal so that it never points at removed objects. The
    // redraw above has to come first, as it still needs the selection.
    const std::vector<cPCBObject*> objects = std::exchange(m_selection, {});
    pDoc->RemoveWithUndo(objects);
}

bool CTavopcbView::RotateSelection(std::int32_t tenths, const QString& description)
{
    if (!PrepareSelectionEdit())
        return false;
    return RotatePrepared(tenths, description);
}

// Expects PrepareSelectionEdit to have succeeded already. It is separate from RotateSelection so
// that OnEditRotate, which prepares before its dialog, doesn't ask about locked objects twice. A
// zero angle returns false and leaves no history entry.
bool CTavopcbView::RotatePrepared(std::int32_t tenths, const QString& description)
{
    if (tenths == 0)
        return false;
    // Taken once, before any object moves: all objects must turn about the same point, and the
    // selection rectangle changes as they turn.
    const CPoint c = GetSelectionCentre();
    const QString text = !description.isEmpty() ? description
                         : tenths == 900        ? QStringLiteral("rotate 90 degrees")
                         : tenths == -900       ? QStringLiteral("rotate -90 degrees")
                                          : QString::asprintf("rotate %g degrees", tenths * 0.1);
    return ApplySelectionEdit(text, [&](cPCBObject& p) { p.Rotate(tenths, c.x, c.y, nullptr); });
}

bool CTavopcbView::RotateSelectionByAngle(double degrees, bool clockwise)
{
    return PrepareSelectionEdit() && RotatePreparedByAngle(degrees, clockwise);
}

bool CTavopcbView::RotatePreparedByAngle(double degrees, bool clockwise)
{
    if (degrees == 0.0)
        return false;
    // Rounds to the nearest tenth of a degree: 45.26 gives floor(453.1) = 453. An angle such as
    // 0.04 becomes 0, which RotatePrepared rejects. The sign is applied after rounding, so both
    // directions turn by the same amount.
    std::int32_t tenths = std::int32_t(std::floor(degrees * 10.0 + 0.5));
    if (clockwise)
        tenths = -tenths;
    // Built from the rounded tenths, so the text names the angle really applied: 453 reads "rotate
    // 45.3 degrees".
    return RotatePrepared(tenths, QString::asprintf("rotate %g degrees", tenths * 0.1));
}

void CTavopcbView::OnEditRotate()
{
    IViewUi* pUi = GetViewUi();
    // Preparing before the dialog means the user isn't asked for an angle that a refused unlock
    // would then discard.
    if (!pUi || !PrepareSelectionEdit())
        return;
    double degrees = 45.0;
    bool clockwise = false;
    if (pUi->RunRotateAngle(*this, degrees, clockwise))
        RotatePreparedByAngle(degrees, clockwise);
}

bool CTavopcbView::MirrorSelection(bool horizontally)
{
    if (!PrepareSelectionEdit())
        return false;
    const CPoint c = GetSelectionCentre();
    // The two points define the mirror axis. They differ only in y here, giving a vertical axis
    // through the centre that swaps left and right; the other case uses a horizontal axis.
    if (horizontally)
        return ApplySelectionEdit(QStringLiteral("mirror horizontally"),
                                  [&](cPCBObject& p) { p.Mirror(c.x, c.y, c.x, c.y + 1000); });
    return ApplySelectionEdit(QStringLiteral("mirror vertically"),
                              [&](cPCBObject& p) { p.Mirror(c.x, c.y, c.x + 1000, c.y); });
}

// Rebuilds the footprint's matrix for the other side while keeping its origin in place and its
// rotation. Called from within ApplySelectionEdit, so the change belongs to that transaction.
void CTavopcbView::FlipFootprint(cFootPrint& footprint, bool toBottom)
{
    footprint.Invalidate(nullptr);
    const CRect r = footprint.GetRect().Normalized();
    const CPoint origin = footprint.GetOrigin();
    CPoint points[3] = {{r.left, r.top}, {r.right, r.top}, origin};
    // Must run before SetMatrix, because it needs the old placement. Afterwards points[0] and
    // points[1] give the direction of the top edge in the world, and points[2] the world origin.
    footprint.LocalToWorld(points, 3);
    const std::int32_t theta =
        AngleOf(double(points[1].y) - points[0].y, double(points[1].x) - points[0].x);
    Matrix m;
    if (toBottom) {
        // Mirrors x about the local origin: with origin.x = 300, x = 500 becomes -500 + 600 = 100,
        // while 300 stays 300.
        m.a = -1.0;
        m.tx = 2.0 * origin.x;
    }
    footprint.SetMatrix(m);
    // Angles are in tenths of a degree. On the bottom the mirrored top edge points the opposite
    // way, which adds 1800 to its angle. A footprint turned by 300 is rotated by 300 on going to
    // the bottom; its edge then measures 2100, and 2100 - 1800 restores 300 on the way back.
    footprint.Rotate(toBottom ? theta : theta - 1800, origin.x, origin.y, this);
    // Neither the mirroring nor the rotation moves the origin, so this offset alone takes it back
    // to its former world position.
    footprint.Offset(points[2].x - origin.x, points[2].y - origin.y);
    footprint.SetBottom(toBottom);
    footprint.Invalidate(nullptr);
}

// Makes the layer current and moves the selection to it. The result reports only whether objects
// were changed: with an empty selection it is false although the current layer was set.
bool CTavopcbView::ChangeSelectionLayer(std::int32_t layer)
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc || layer < 0 || layer > 31)
        return false;
    // The range check above keeps the shift within 32 bits. For a layer that isn't enabled b is 0,
    // and both masks stay as they are.
    const std::uint32_t b = pDoc->GetEnabledLayers() & (1u << layer);
    if ((m_visibleMask & b) != b) {
        m_visibleMask |= b;
        Invalidate();
    }
    m_selectableMask |= b;
    m_currentLayer = layer;
    bool changed = false;
    if (!m_selection.empty() && PrepareSelectionEdit()) {
        changed = ApplySelectionEdit(QStringLiteral("change layer"), [&](cPCBObject& p) {
            if (p.ClassType() == cPCBObject::kTypeFootPrint) {
                auto& footprint = static_cast<cFootPrint&>(p);
                // A footprint reacts only to the top or bottom layer, and only when it lies on the
                // other side.
                if (layer == kLayerTop && footprint.IsBottom())
                    FlipFootprint(footprint, false);
                else if (layer == kLayerBottom && !footprint.IsBottom())
                    FlipFootprint(footprint, true);
                // Leaves the lambda for this footprint only; the remaining objects are still
                // processed.
                return;
            }
            // Invalidated before and after SetLayer, so that both the old and the new appearance
            // are repainted.
            p.Invalidate(nullptr);
            p.SetLayer(layer);
            p.Invalidate(nullptr);
        });
    }
    setFocus();
    return changed;
}

void CTavopcbView::GroupSelection()
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc || m_selection.empty())
        return;
    auto pFootprint = std::make_unique<cFootPrint>();
    pFootprint->SetDocument(pDoc);
    // Ownership passes to the command below, so this pointer is kept to reach the footprint
    // afterwards. It is used only once Execute has succeeded.
    cFootPrint* pNew = pFootprint.get();
    std::vector<cPCBObject*> objects;
    for (cPCBObject* p : m_selection)
        if (p->ClassType() != cPCBObject::kTypeFootPrint)
            objects.push_back(p);
    if (objects.empty())
        return;
    RedrawSelection();
    m_selection.clear();
    if (!pDoc->GetHistory().Execute(
            std::make_unique<CGroupObjectsCmd>(std::move(pFootprint), std::move(objects))))
        return;
    // Set after Execute: the centre comes from the rectangle Do gives the footprint. The
    // footprint keeps its origin through undo and redo.
    const CRect r = pNew->GetRect();
    pNew->SetOrigin({std::int32_t((std::int64_t{r.left} + r.right) / 2),
                     std::int32_t((std::int64_t{r.top} + r.bottom) / 2)});
}

void CTavopcbView::UngroupSelection()
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc || m_selection.size() != 1 ||
        m_selection.front()->ClassType() != cPCBObject::kTypeFootPrint)
        return;
    auto* pFootprint = static_cast<cFootPrint*>(m_selection.front());
    RedrawSelection();
    m_selection.clear();
    auto pUngroup = std::make_unique<CUngroupCmd>();
    // Apply does the ungrouping itself, so the command is then handed to Record rather than
    // Execute. If Apply fails, nothing is recorded.
    if (pUngroup->Apply(*pDoc, *pFootprint))
        pDoc->GetHistory().Record(std::move(pUngroup));
}

void CTavopcbView::ShowFootprintLabels(int slot)
{
    CTavopcbDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    CWaitCursor wait;
    CTavopcbDoc::OwnedObjects labels;
    for (cPCBObject* p : m_selection) {
        if (p->ClassType() != cPCBObject::kTypeFootPrint)
            continue;
        auto& footprint = static_cast<cFootPrint&>(*p);
        // Any slot other than the identifier or name yields the description.
        const QString text = slot == cFootPrint::kLabelId     ? footprint.GetId()
                             : slot == cFootPrint::kLabelName ? footprint.GetName()
                                                              : footprint.GetDescription();
        // Skipping filled slots makes the command repeatable without creating duplicate labels.
        if (footprint.GetLabel(slot) || text.isEmpty())
            continue;
        auto pLabel = std::make_unique<cText>();
        pLabel->LoadDefaultFont();
        pLabel->SetDocument(pDoc);
        pLabel->SetOwner(&footprint);
        // The footprint receives a plain pointer; the unique_ptr still owns the label until it
        // moves into labels and on to AddWithUndo.
        footprint.SetLabel(slot, pLabel.get());
        pLabel->SetText(text.toLatin1());
        if (footprint.IsBottom()) {
            pLabel->SetLayer(kLayerBottomOverlay);
            pLabel->SetFlags(cText::kFlagMirrored, cText::kFlagMirrored);
        } else {
            pLabel->SetLayer(kLayerTopOverlay);
        }
        // Font, text and mirroring are set by now, so the rectangle is computed from their final
        // values before the label is placed.
        pLabel->RecalcRect();
        pLabel->AutoPlaceLabel();
        labels.push_back(std::move(pLabel));
    }
    // All new labels go in together; if none was made, the document is left alone.
    if (!labels.empty())
        pDoc->AddWithUndo(labels);
}

// Returns true in every case, even on failure. A list takes precedence over a single object, and a
// failed insertion returns before the paste tool starts.
bool CTavopcbView::OnPlaceObjects(const std::vector<cPCBObject*>* pList, const cPCBObject* pSingle)
{
    CTavopcbDoc* pDoc = GetDocument();
    setFocus();
    if (!pDoc)
        return true;
    if (pList) {
        // The caller's list is const, so AddCopies works on this vector, which then becomes the
        // selection.
        std::vector<cPCBObject*> copies = *pList;
        if (!pDoc->AddCopies(copies))
            return true;
        SetSelection(copies);
    } else if (pSingle) {
        std::unique_ptr<cPCBObject> pClone = pSingle->Clone(pDoc);
        if (!pClone)
            return true;
        // Fetched before the move, since pClone is empty afterwards and Select still needs the
        // object.
        cPCBObject* pAdded = pClone.get();
        CTavopcbDoc::OwnedObjects list;
        list.push_back(std::move(pClone));
        if (!pDoc->AddWithUndo(list))
            return true;
        Select(pAdded, false);
    }
    CPasteTool::Instance().Start(*this);
    return true;
}
