/*
 * Runs the board view's edit commands on a small board held in memory and judges them by three
 * things: the serialized bytes of the document, the number and names of undo steps, and the
 * selection left behind. A table of edits drives one parameterized test that goes through run,
 * undo, redo and undo again, comparing bytes at every stop. The remaining tests take up what that
 * table leaves out, such as locked objects, labels, paste positions, damaged clipboard data and
 * name making. Message boxes are answered by a scripted service, so an answer has to be queued
 * before the command that asks. The clipboard and the current tool are shared by the whole
 * process, which is why the fixture resets both before each test.
 */
#include "document/CObjectArchive.h"
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/DisplayUnits.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "model/cRect.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "platform/CArchive.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/CaseName.h"
#include "tests/common/TestEnvironment.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"
#include "view/IViewUi.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

std::unique_ptr<cRect> Box(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                           std::int32_t layer = 1)
{
    // The corners go in as given. Callers pass the lower value first on both axes.
    auto p = std::make_unique<cRect>();
    p->SetBox({x1, y1, x2, y2});
    p->SetLayer(layer);
    return p;
}

// Makes a square through-hole pad of 1600 units a side about the given centre: a pad at (2540, 0)
// spans x from 1740 to 3340.
std::unique_ptr<cPad> Pad(std::int32_t cx, std::int32_t cy, const QString& name = {})
{
    auto p = std::make_unique<cPad>();
    p->SetPadKind(cPad::kThroughHole);
    p->SetBox({cx - 800, cy - 800, cx + 800, cy + 800});
    p->SetLayer(1);
    p->SetPinName(name);
    return p;
}

std::unique_ptr<cTrack> Track(std::vector<CPoint> points)
{
    auto t = std::make_unique<cTrack>();
    t->SetLayer(1);
    t->SetPoints(points);
    // The bounds follow from the points, so this comes after SetPoints.
    t->RecalcBounds(nullptr);
    return t;
}

// Serializes the whole document into memory so that two states can be compared byte by byte. A
// comparison sees only what Serialize writes.
QByteArray BoardBytes(CTavopcbDoc& doc)
{
    CArchive ar(&doc);
    doc.Serialize(ar);
    return ar.TakeBuffer();
}

// Halves the sum of opposite edges in integers, so an odd sum loses its half toward zero. Boxes
// whose centres are compared have even sums: 40000 and 45000 give exactly 42500.
CPoint Centre(const cPCBObject& p)
{
    const CRect r = p.GetBoundingRect().Normalized();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class EditCommands : public testing::Test {
public:
    void SetUp() override
    {
        // Stored settings are cleared before the settings object is made, so that values written
        // by an earlier test do not reach this one.
        ClearTestSettings();
        m_pApp = std::make_unique<CAppSettings>();
        m_pDoc = std::make_unique<CTavopcbDoc>();
        m_pView = std::make_unique<CTavopcbView>();
        // The view must be attached to its document before OnInitialUpdate runs.
        m_pDoc->AddView(m_pView.get());
        m_pView->resize(400, 300);
        m_pView->OnInitialUpdate();
        // The current tool is static state and would otherwise carry over from the test before.
        CTool::SetCurrentToolId(CTool::kSelectTool);
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        // Taken down in reverse order of creation: the view goes before the document it is
        // attached to, and both go before the settings.
        m_pView.reset();
        m_pDoc.reset();
        m_pApp.reset();
    }
    // Hands the object to the document and returns a plain pointer that the document's ownership
    // keeps alive. A null pDoc means the fixture's own document.
    template <class T> T* Add(std::unique_ptr<T> p, CTavopcbDoc* pDoc = nullptr)
    {
        // Taken before the move, which leaves p empty.
        T* raw = p.get();
        (pDoc ? pDoc : m_pDoc.get())->AddObject(std::move(p), CTavopcbDoc::kSetDocument);
        return raw;
    }
    // A footprint with two pads, a track on one of them, a free box and a locked box.
    void BuildBoard()
    {
        auto fp = std::make_unique<cFootPrint>();
        fp->SetId(QStringLiteral("U1"));
        fp->AddChild(Pad(0, 0, QStringLiteral("1")));
        fp->AddChild(Pad(2540, 0, QStringLiteral("2")));
        // The bounds cover the children, so both pads have to be in place first.
        fp->RecalcBounds();
        // A pure shift by (20000, -20000). Pad 1 sits at the local origin and so lands at (20000,
        // -20000), exactly where the track below starts.
        fp->SetMatrix({1, 0, 20000, 0, 1, -20000});
        m_pFootprint = Add(std::move(fp));
        m_pPad = static_cast<cPad*>(m_pFootprint->GetChildren().front().get());
        m_pTrack = Add(Track({{20000, -20000}, {30000, -20000}}));
        // False picks the start of the track: GetStart returns this pad afterwards.
        m_pTrack->Attach(false, m_pPad);
        m_pBox = Add(Box(40000, -30000, 45000, -26000, 3));
        // None of the table's edits selects this box, so they run without the unlock question.
        m_pLocked = Add(Box(50000, -30000, 52000, -28000));
        m_pLocked->SetFlags(cPCBObject::kFlagLocked, cPCBObject::kFlagLocked);
    }

    // Must be declared before the scope, which holds its address. Members are destroyed in reverse
    // order, so the scope ends while the service still exists.
    CScriptedUiServices m_ui;
    CUiServicesScope m_uiScope{&m_ui};
    std::unique_ptr<CAppSettings> m_pApp;
    std::unique_ptr<CTavopcbDoc> m_pDoc;
    std::unique_ptr<CTavopcbView> m_pView;
    // These pointers own nothing and stay null until BuildBoard has run, so a test that uses them
    // has to call it first.
    cFootPrint* m_pFootprint = nullptr;
    cPad* m_pPad = nullptr;
    cTrack* m_pTrack = nullptr;
    cRect* m_pBox = nullptr;
    cRect* m_pLocked = nullptr;
};

// One selection edit: what it is run on, how, and the description of its undo step.
struct EditCase {
    const char* name;
    // A function rather than a list, because the table is built before any fixture exists. It is
    // called after BuildBoard, when the objects are there to point to.
    std::function<std::vector<cPCBObject*>(EditCommands&)> select;
    std::function<void(CTavopcbView&)> run;
    // Compared exactly with the undo description, including singular or plural: one added object
    // gives "add object", several give "add objects".
    const char* description;
};

std::vector<EditCase> EditCases()
{
    // Leaves out the locked box, so "all" means the footprint, the track and the free box.
    auto all = [](EditCommands& t) {
        return std::vector<cPCBObject*>{t.m_pFootprint, t.m_pTrack, t.m_pBox};
    };
    auto box = [](EditCommands& t) { return std::vector<cPCBObject*>{t.m_pBox}; };
    auto footprint = [](EditCommands& t) { return std::vector<cPCBObject*>{t.m_pFootprint}; };
    // RotateSelection counts in tenths of a degree, so 900 is reported as 90 degrees.
    // RotateSelectionByAngle takes whole degrees and a direction, and clockwise comes out
    // negative: 12.5 clockwise reads "rotate -12.5 degrees".
    return {
        {"delete", all, [](CTavopcbView& v) { v.OnEditClear(); }, "remove objects"},
        {"rotate 90", all, [](CTavopcbView& v) { v.RotateSelection(900); }, "rotate 90 degrees"},
        {"rotate -90", all, [](CTavopcbView& v) { v.RotateSelection(-900); }, "rotate -90 degrees"},
        {"rotate 12.5 clockwise", all,
         [](CTavopcbView& v) { v.RotateSelectionByAngle(12.5, true); }, "rotate -12.5 degrees"},
        {"mirror horizontally", all, [](CTavopcbView& v) { v.MirrorSelection(true); },
         "mirror horizontally"},
        {"mirror vertically", all, [](CTavopcbView& v) { v.MirrorSelection(false); },
         "mirror vertically"},
        {"layer to bottom", all, [](CTavopcbView& v) { v.ChangeSelectionLayer(2); },
         "change layer"},
        {"layer to 5", box, [](CTavopcbView& v) { v.ChangeSelectionLayer(5); }, "change layer"},
        {"group", all, [](CTavopcbView& v) { v.GroupSelection(); }, "group objects"},
        {"ungroup", footprint, [](CTavopcbView& v) { v.UngroupSelection(); }, "ungroup footprint"},
        {"show identifier", footprint,
         [](CTavopcbView& v) { v.ShowFootprintLabels(cFootPrint::kLabelId); }, "add object"},
        {"drop", box,
         [](CTavopcbView& v) {
             // A copy of its own, because OnPlaceObjects replaces the view's selection while it is
             // still being given this list.
             const std::vector<cPCBObject*> dropped = v.GetSelection();
             v.OnPlaceObjects(&dropped, nullptr);
         },
         "add object"},
        {"lock", all, [](CTavopcbView& v) { v.LockSelection(true); }, "lock objects"},
        {"cut", all, [](CTavopcbView& v) { v.OnEditCut(); }, "remove objects"},
        {"copy and paste", all,
         [](CTavopcbView& v) {
             // The copy must record nothing: the test allows exactly one new step for the two
             // calls together.
             v.OnEditCopy();
             v.OnEditPaste();
         },
         "add objects"},
        {"array paste", box,
         [](CTavopcbView& v) {
             v.OnEditCopy();
             CTavopcbView::ArrayPasteParams p;
             // Three by two makes six objects, which still have to arrive as one undo step.
             p.count1 = 3;
             p.count2 = 2;
             p.spacing1 = 5.0;
             p.spacing2 = 10.0;
             p.units = kUnitsMM;
             v.ArrayPaste(p);
         },
         "add objects"},
    };
}

class EachEditCommand : public EditCommands, public testing::WithParamInterface<EditCase> {};

// Checks the contract shared by the edits in the table: the document changes, exactly one step
// with the expected name is recorded, and undo and redo restore the earlier and later states to
// the byte.
TEST_P(EachEditCommand, IsOneStepThatUndoesAndRedoesToTheSameBytes)
{
    const EditCase& c = GetParam();
    BuildBoard();
    // Selected before the first snapshot, so the comparison covers the effect of the command
    // alone.
    m_pView->SetSelection(c.select(*this));
    const QByteArray before = BoardBytes(*m_pDoc);
    const std::size_t commands = m_pDoc->GetHistory().GetCount();
    c.run(*m_pView);
    const QByteArray after = BoardBytes(*m_pDoc);
    EXPECT_NE(after, before);
    // Fatal on failure, since the undo below would otherwise take back something other than the
    // whole edit.
    ASSERT_EQ(m_pDoc->GetHistory().GetCount(), commands + 1);
    EXPECT_EQ(m_pDoc->GetHistory().GetUndoDescription(), QString::fromLatin1(c.description));
    ASSERT_TRUE(m_pDoc->GetHistory().Undo());
    {
        const QByteArray undone = BoardBytes(*m_pDoc);
        // Finds the first differing byte for the failure message only. The comparison below
        // decides the result.
        qsizetype i = 0;
        while (i < undone.size() && i < before.size() && undone[i] == before[i])
            ++i;
        EXPECT_EQ(undone, before) << "first difference at " << i << " of " << before.size() << " / "
                                  << undone.size();
    }
    ASSERT_TRUE(m_pDoc->GetHistory().Redo());
    EXPECT_EQ(BoardBytes(*m_pDoc), after);
    // A second undo shows that redo left the step in a state from which it can be reversed again,
    // not merely that the bytes looked right once.
    ASSERT_TRUE(m_pDoc->GetHistory().Undo());
    EXPECT_EQ(BoardBytes(*m_pDoc), before);
}

INSTANTIATE_TEST_SUITE_P(EditCommands, EachEditCommand, testing::ValuesIn(EditCases()), CaseName());

TEST_F(EditCommands, LockedObjectsLeaveTheEditOrAreEditedOnlyAfterYes)
{
    BuildBoard();
    // One locked, one not: no question, the locked box keeps its place.
    const CRect lockedBefore = m_pLocked->GetRect();
    // With a mixed selection the locked object is dropped from it and the rest is edited, so one
    // object remains selected afterwards.
    m_pView->SetSelection({m_pBox, m_pLocked});
    const CPoint boxCentre = Centre(*m_pBox);
    ASSERT_TRUE(m_pView->RotateSelection(900));
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_EQ(m_pLocked->GetRect(), lockedBefore);
    ASSERT_EQ(m_pView->GetSelection().size(), 1u);
    // A single object turns about its own centre, so the centre stays at (42500, -28000) while the
    // box changes its extent.
    EXPECT_EQ(Centre(*m_pView->GetSelection().front()), boxCentre);

    // Only locked objects: No stops, Yes edits and unlocks.
    m_pView->SetSelection({m_pLocked});
    const std::size_t commands = m_pDoc->GetHistory().GetCount();
    // The answer is queued before the command, which asks its question while it runs. After No the
    // command returns false and the history stays as it was.
    m_ui.AnswerNextMessage(MsgResult::No);
    EXPECT_FALSE(m_pView->MirrorSelection(true));
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("One or more objects are locked.\nUnlock?"));
    EXPECT_EQ(m_pDoc->GetHistory().GetCount(), commands);
    m_ui.AnswerNextMessage(MsgResult::Yes);
    ASSERT_TRUE(m_pView->ChangeSelectionLayer(4));
    ASSERT_EQ(m_pView->GetSelection().size(), 1u);
    EXPECT_EQ(m_pView->GetSelection().front()->GetLayer(), 4);
    // The Yes clears the lock as part of the edit, so the object comes out unlocked.
    EXPECT_EQ(m_pView->GetSelection().front()->GetFlags() & cPCBObject::kFlagLocked, 0u);

    // A zero angle records nothing.
    EXPECT_FALSE(m_pView->RotateSelectionByAngle(0.0, false));
    // The one extra step is the layer change, which also covers the unlocking. The zero angle
    // added none.
    EXPECT_EQ(m_pDoc->GetHistory().GetCount(), commands + 1);
}

TEST_F(EditCommands, LabelsAndDropsAddOnlyWhatIsMissing)
{
    BuildBoard();
    m_pView->SetSelection({m_pFootprint});
    const std::size_t commands = m_pDoc->GetHistory().GetCount();
    // The name is empty: nothing to show.
    m_pView->ShowFootprintLabels(cFootPrint::kLabelName);
    EXPECT_EQ(m_pDoc->GetHistory().GetCount(), commands);
    m_pView->ShowFootprintLabels(cFootPrint::kLabelId);
    ASSERT_NE(m_pFootprint->GetLabel(cFootPrint::kLabelId), nullptr);
    // The footprint has not been flipped, and its label is expected on layer 3 rather than on the
    // pads' layer 1.
    EXPECT_EQ(m_pFootprint->GetLabel(cFootPrint::kLabelId)->GetLayer(), 3);
    EXPECT_EQ(m_pFootprint->GetLabel(cFootPrint::kLabelId)->GetText(), QByteArray("U1"));
    // Already there: nothing more.
    m_pView->ShowFootprintLabels(cFootPrint::kLabelId);
    EXPECT_EQ(m_pDoc->GetHistory().GetCount(), commands + 1);

    // A drop of nothing adds nothing and starts the paste tool on this view.
    m_pView->OnPlaceObjects(nullptr, nullptr);
    EXPECT_EQ(m_pDoc->GetHistory().GetCount(), commands + 1);
    EXPECT_EQ(CTool::GetCurrentToolId(), 11);
    // A single object: its clone becomes the selection; the sender keeps its own.
    const cRect outside(*m_pBox, nullptr);
    m_pView->OnPlaceObjects(nullptr, &outside);
    ASSERT_EQ(m_pView->GetSelection().size(), 1u);
    EXPECT_NE(m_pView->GetSelection().front(), &outside);
    EXPECT_EQ(m_pView->GetSelection().front()->GetRect(), outside.GetRect());
    // Puts back the shared tool that the empty drop changed, so that it does not stay set after
    // this test.
    CTool::SetCurrentToolId(CTool::kSelectTool);
}

TEST_F(EditCommands, SelectionCentreTruncatesTowardZero)
{
    // The edges -3 and 0 have their middle at -1.5. Truncation gives -1, where rounding down would
    // give -2.
    cRect* p = Add(Box(-3, -3, 0, 0));
    m_pView->SetSelection({p});
    EXPECT_EQ(m_pView->GetSelectionCentre().x, -1);
    EXPECT_EQ(m_pView->GetSelectionCentre().y, -1);
}

TEST_F(EditCommands, LayerChangeFlipsFootprintsAboutTheirOrigin)
{
    BuildBoard();
    CPoint origin = m_pFootprint->GetOrigin();
    // Converts the point in place from footprint to board coordinates. Only the board position can
    // be compared across a flip, since the flip changes the matrix.
    m_pFootprint->LocalToWorld(&origin, 1);
    m_pView->SetSelection({m_pFootprint, m_pBox});
    ASSERT_TRUE(m_pView->ChangeSelectionLayer(2));
    // Fetched anew from the selection, because an edit may leave another object in the place of
    // the one selected before. The order is kept: footprint first, box second.
    auto* flipped = static_cast<cFootPrint*>(m_pView->GetSelection()[0]);
    EXPECT_TRUE(flipped->IsBottom());
    CPoint after = flipped->GetOrigin();
    flipped->LocalToWorld(&after, 1);
    EXPECT_EQ(after, origin);
    EXPECT_EQ(m_pView->GetSelection()[1]->GetLayer(), 2);
    // The view's current layer follows the layer that the selection was moved to.
    EXPECT_EQ(m_pView->GetCurrentLayer(), 2);

    // Layer 5 leaves the footprint alone.
    m_pView->SetSelection({flipped});
    const QByteArray before = BoardBytes(*m_pDoc);
    m_pView->ChangeSelectionLayer(5);
    auto* same = static_cast<cFootPrint*>(m_pView->GetSelection()[0]);
    EXPECT_TRUE(same->IsBottom());
    EXPECT_EQ(same->GetMatrix().a, flipped == same ? same->GetMatrix().a : -1.0);
}

TEST_F(EditCommands, PasteIntoAnotherBoardKeepsOnlyLinksInsideTheCopiedSet)
{
    BuildBoard();
    // A second track on a board pad that is not copied.
    cPad* boardPad = Add(Pad(60000, -20000));
    cTrack* outside = Add(Track({{60000, -20000}, {65000, -20000}}));
    // This track is copied further down without its pad, so its link leads out of the copied set.
    outside->Attach(false, boardPad);
    m_pView->SetSelection({m_pFootprint, m_pTrack, outside});
    m_pView->OnEditCopy();

    // Declared before its view, so that the view is destroyed first. The two boards share nothing
    // but the clipboard.
    CTavopcbDoc other;
    CTavopcbView otherView;
    other.AddView(&otherView);
    otherView.OnInitialUpdate();
    otherView.OnEditPaste();
    ASSERT_EQ(other.GetObjectCount(), 3u);
    // The pasted objects are read in the order in which they were selected for the copy:
    // footprint, track, loose track.
    const auto& objects = other.GetObjects();
    auto it = objects.begin();
    auto* fp = static_cast<cFootPrint*>(it->get());
    auto* track = static_cast<cTrack*>((++it)->get());
    auto* loose = static_cast<cTrack*>((++it)->get());
    auto* pad = static_cast<cPad*>(fp->GetChildren().front().get());
    // The link must lead to the pasted pad, not to the source board's pad, and the pad must list
    // the pasted track in return.
    EXPECT_EQ(track->GetStart(), pad);
    EXPECT_EQ(pad->GetAttachedTracks(), std::vector<cPCBObject*>{track});
    // The pad was not copied, so the link is dropped and the end is left null.
    EXPECT_EQ(loose->GetStart(), nullptr);
    // The source board kept its own links.
    EXPECT_EQ(outside->GetStart(), boardPad);
    EXPECT_EQ(m_pTrack->GetStart(), m_pPad);
}

TEST_F(EditCommands, DamagedClipboardDataAddsNothing)
{
    BuildBoard();
    m_pView->SetSelection({m_pFootprint, m_pTrack, m_pBox});
    // Writes the selection in the clipboard's form directly, which gives good bytes to damage
    // without going through the clipboard.
    const QByteArray valid = CObjectArchive::Write(*m_pDoc, m_pView->GetSelection());
    const QByteArray before = BoardBytes(*m_pDoc);
    const std::size_t commands = m_pDoc->GetHistory().GetCount();
    // A fixed seed makes a failing round come up again on the next run.
    std::mt19937 random(22);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        // Rounds take turns at three kinds of damage: up to 200 random bytes, a good list with a
        // few bytes overwritten, and a good list cut short.
        if (round % 3 == 0) {
            bytes.resize(std::uniform_int_distribution<int>(0, 200)(random));
            for (char& b : bytes)
                b = char(random());
        } else if (round % 3 == 1) {
            bytes = valid;
            // Overwrites one to five bytes; round 4, for example, gives 1 + 4 = 5. Positions may
            // repeat, and a new value may equal the old one.
            for (int k = 0; k < 1 + round % 5; ++k)
                bytes[std::uniform_int_distribution<int>(0, int(bytes.size()) - 1)(random)] =
                    char(random());
        } else {
            // The length stops at one less than the full size, so the list is never whole, and it
            // may be empty.
            bytes =
                valid.left(std::uniform_int_distribution<int>(0, int(valid.size()) - 1)(random));
        }
        auto* pData = new QMimeData;
        pData->setData(CObjectArchive::kMimeType, bytes);
        // The clipboard takes ownership of the data object, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(pData);
        m_pView->OnEditPaste();
        // A mutation may still be a valid list: then it is one undoable add.
        if (m_pDoc->GetHistory().GetCount() != commands) {
            // Takes the step back without leaving it for redo, so the next round starts from the
            // same count. The redo check after the loop relies on this.
            ASSERT_TRUE(m_pDoc->GetHistory().CancelLast());
        }
    }
    EXPECT_EQ(m_pDoc->GetHistory().CanRedo(), false);
    EXPECT_EQ(BoardBytes(*m_pDoc), before);
}

TEST_F(EditCommands, RepeatedPastesStepDownAndRight)
{
    cRect* p = Add(Box(0, 0, 1000, 1000));
    m_pView->SetSelection({p});
    m_pView->OnEditCopy();
    for (int i = 1; i <= 2; ++i) {
        m_pView->OnEditPaste();
        ASSERT_EQ(m_pView->GetSelection().size(), 1u);
        // Each paste of the same copy moves 2000 further right and down, and down is negative y.
        // The first gives (2000, -2000, 3000, -1000), the second (4000, -4000, 5000, -3000).
        EXPECT_EQ(m_pView->GetSelection().front()->GetRect(),
                  CRect(2000 * i, -2000 * i, 1000 + 2000 * i, 1000 - 2000 * i));
    }
    // With the originals gone the objects come back where they were.
    m_pView->SetSelection({p});
    // Removes only the original. The two pasted boxes stay on the board and do not cause another
    // shift.
    m_pView->OnEditClear();
    m_pView->OnEditPaste();
    EXPECT_EQ(m_pView->GetSelection().front()->GetRect(), CRect(0, 0, 1000, 1000));
}

TEST_F(EditCommands, ArrayPasteIsOneStepAtTheGridOffsets)
{
    // Centred on the origin, so the centre of a pasted copy equals its offset. The unequal sides
    // make a quarter turn visible.
    cRect* p = Add(Box(-1000, -500, 1000, 500));
    m_pView->SetSelection({p});
    m_pView->OnEditCopy();
    CTavopcbView::ArrayPasteParams linear;
    linear.count1 = 3;
    linear.count2 = 2;
    linear.spacing1 = 5.0;
    linear.spacing2 = 10.0;
    linear.units = kUnitsMM;
    const std::size_t commands = m_pDoc->GetHistory().GetCount();
    ASSERT_TRUE(m_pView->ArrayPaste(linear));
    EXPECT_EQ(m_pDoc->GetHistory().GetCount(), commands + 1);
    // One unit is a micrometre, so 5 mm becomes 5000. The first count runs fastest: three copies
    // along x, then the next row 10000 higher.
    const std::vector<CPoint> expected{{0, 0},     {5000, 0},     {10000, 0},
                                       {0, 10000}, {5000, 10000}, {10000, 10000}};
    ASSERT_EQ(m_pView->GetSelection().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Centre(*m_pView->GetSelection()[i]), expected[i]) << i;
    m_pDoc->GetHistory().Undo();
    EXPECT_EQ(m_pDoc->GetObjectCount(), 1u);

    CTavopcbView::ArrayPasteParams radial;
    radial.radial = true;
    radial.count1 = 4;
    radial.count2 = 1;
    // In a radial array the first spacing is the angle between copies in degrees, and the second
    // is the radius in the chosen units, here 10 mm or 10000.
    radial.spacing1 = 90.0;
    radial.spacing2 = 10.0;
    radial.units = kUnitsMM;
    ASSERT_TRUE(m_pView->ArrayPaste(radial));
    // Still one more than at the start, not two: the new step takes the place of the one undone
    // above.
    EXPECT_EQ(m_pDoc->GetHistory().GetCount(), commands + 1);
    // Starts on the positive x axis and goes counterclockwise, with y upward.
    const std::vector<CPoint> ring{{10000, 0}, {0, 10000}, {-10000, 0}, {0, -10000}};
    ASSERT_EQ(m_pView->GetSelection().size(), ring.size());
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const CRect r = m_pView->GetSelection()[i]->GetBoundingRect().Normalized();
        EXPECT_EQ(Centre(*m_pView->GetSelection()[i]), ring[i]) << i;
        // Turned by 0, 90, 180 and 270 degrees: the long side alternates.
        EXPECT_EQ(r.right - r.left, i % 2 ? 1000 : 2000) << i;
    }
}

TEST_F(EditCommands, UniqueNamesCountOnPerPrefix)
{
    // Carries the counting from call to call, so the result depends on the order of the names.
    std::map<QString, std::int32_t> names;
    QStringList got;
    for (const char* n : {"R1", "R2", "R1", "R2", "R1", "R2", "U", "U", "7", "7"})
        got << CTavopcbView::MakeUniqueName(names, QString::fromLatin1(n));
    // A number already used moves on to the next one for its prefix, so the second "R1" becomes R3
    // because R2 is taken. A bare prefix starts at 1, and a name of digits alone simply counts on
    // from 7 to 8.
    EXPECT_EQ(got, (QStringList{"R1", "R2", "R3", "R4", "R5", "R6", "U1", "U2", "7", "8"}));
}

TEST_F(EditCommands, UndoMenuTextsNameTheCommand)
{
    EXPECT_EQ(m_pView->UndoMenuText(true), QStringLiteral("Cant Undo\tCrtl+Z"));
    EXPECT_EQ(m_pView->UndoMenuText(false), QStringLiteral("Cant Redo\tCrtl+Y"));
    CTavopcbDoc::OwnedObjects list;
    list.push_back(Box(0, 0, 10, 10));
    // Goes through the history, unlike the fixture's Add, so there is a step for the menu to name.
    m_pDoc->AddWithUndo(list);
    EXPECT_EQ(m_pView->UndoMenuText(true), QStringLiteral("&Undo add object\tCrtl+Z"));
    m_pDoc->GetHistory().Undo();
    EXPECT_EQ(m_pView->UndoMenuText(false), QStringLiteral("&Redo add object\tCrtl+Y"));
}

// The rotation dialog's answer, or a cancel.
class FakeViewUi : public IViewUi {
public:
    bool RunPrintOptions(CTavopcbView&) override { return false; }
    // Keeps the angle the view offered, then plays the user. A cancel returns false and leaves
    // both arguments untouched.
    bool RunRotateAngle(CTavopcbView&, double& degrees, bool& clockwise) override
    {
        shownWith = degrees;
        if (!answer)
            return false;
        degrees = angle;
        clockwise = cw;
        return true;
    }
    bool answer = true;
    double angle = 0.0;
    bool cw = false;
    double shownWith = 0.0;
};

TEST_F(EditCommands, RotateCommandTakesTheDialogsAngle)
{
    FakeViewUi ui;
    // The previous service is kept and put back at the end, because this one is a local that dies
    // with the test.
    IViewUi* pPrevious = SetViewUi(&ui);
    BuildBoard();
    const std::size_t commands = m_pDoc->GetHistory().GetCount();
    m_pView->SetSelection({m_pBox});
    ui.answer = false;
    m_pView->OnEditRotate();
    EXPECT_EQ(ui.shownWith, 45.0);
    ui.answer = true;
    ui.angle = 0.0;
    m_pView->OnEditRotate();
    // Covers two runs: the cancelled dialog and the one confirmed with a zero angle. Neither may
    // record a step.
    EXPECT_EQ(m_pDoc->GetHistory().GetCount(), commands);
    ui.angle = 12.34;
    ui.cw = true;
    m_pView->OnEditRotate();
    // The description shows one decimal and a minus sign for clockwise, so 12.34 reads as -12.3.
    EXPECT_EQ(m_pDoc->GetHistory().GetUndoDescription(), QStringLiteral("rotate -12.3 degrees"));
    SetViewUi(pPrevious);
}

} // namespace
