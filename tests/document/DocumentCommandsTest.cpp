/*
 * Runs the document's undoable edits (adding, removing, copying, locking, moving the origin,
 * project settings) and checks the board after each edit, its undo and its redo. Objects pass
 * between the document and the commands in its history, so the tests follow who owns them and when
 * they are deleted. The settings sheet is answered by a scripted function instead of a user. Where
 * the exact state matters, the stored bytes of the document are compared, which also shows up
 * changes of order. The last test mixes all these edits at random and keeps the expected bytes for
 * each position in the history.
 */
#include "document/CAddObjectsCmd.h"
#include "document/CLockObjectsCmd.h"
#include "document/CMultiCmd.h"
#include "document/CRemoveObjectsCmd.h"
#include "model/CAppSettings.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/TestEnvironment.h"
#include "tests/document/DocumentTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

// A box that tells when it is deleted.
class CWatchedBox : public cRect {
public:
    // Holds a reference to the caller's counter, so the counter must outlive the box. The tests
    // declare it outside the block that holds the document.
    explicit CWatchedBox(int& deleted) : m_deleted(deleted) { SetBox({0, 0, 100, 100}); }
    ~CWatchedBox() override { ++m_deleted; }

private:
    int& m_deleted;
};

const QString kSettings = QStringLiteral("Settings");

// A through-hole pad at the point, joined to the end of the net's pad list when a net is given.
std::unique_ptr<cPad> MakePad(std::int32_t x, std::int32_t y, cNet* pNet)
{
    // The link has two sides, the pad's net and the net's pad list, and both are set here. The net
    // gets a plain pointer while the caller keeps ownership of the pad.
    auto pad = std::make_unique<cPad>();
    pad->SetPadKind(cPad::kThroughHole);
    pad->SetBox({x - 500, y - 500, x + 500, y + 500});
    if (pNet) {
        pad->SetNet(pNet);
        pNet->AddPad(pad.get());
    }
    return pad;
}

// Nets of several pads each, the pads spread over the document's object list among boxes.
std::vector<cPad*> AddPadsInNets(CTavopcbDoc& doc, int nets, int padsPerNet)
{
    // Plain pointers are kept because ownership goes to the document; they are valid as long as it
    // holds the nets.
    std::vector<cNet*> netList;
    for (int n = 0; n < nets; ++n) {
        auto net = std::make_unique<cNet>(QStringLiteral("N%1").arg(n));
        netList.push_back(net.get());
        doc.AddNet(std::move(net));
    }
    std::vector<cPad*> pads;
    for (int i = 0; i < nets * padsPerNet; ++i) {
        // Pads are dealt to the nets in turn. With two nets of four pads, the first net gets pads
        // 0, 2, 4 and 6 and the second 1, 3, 5 and 7, so neighbours in a net's list are not
        // neighbours in the object list.
        auto pad = MakePad(1000 * i, 0, netList[static_cast<std::size_t>(i % nets)]);
        pads.push_back(pad.get());
        doc.AddObject(std::move(pad), CTavopcbDoc::kSetDocument);
        doc.AddObject(MakeBox(1000 * i, 2000, 1000 * i + 500, 2500), CTavopcbDoc::kSetDocument);
    }
    return pads;
}

class DocumentCommandsTest : public ::testing::Test {
protected:
    // Some tests write defaults into the settings, so each test starts from cleared ones.
    void SetUp() override { ClearTestSettings(); }

    CScriptedUiServices m_ui;
    // Declared after m_ui because it takes its address: members are built in this order and
    // destroyed in reverse, so the scope ends while m_ui still exists.
    CUiServicesScope m_scope{&m_ui};
    CScriptedDocumentUi m_docUi;
};

} // namespace

TEST_F(DocumentCommandsTest, AddWithUndoTakesTheObjectsIntoOneCommand)
{
    CTavopcbDoc doc;
    CHintView view;
    doc.AddView(&view);
    CTavopcbDoc::OwnedObjects none;
    // An empty list is refused and leaves no command behind, so the user never meets an undo step
    // that does nothing.
    EXPECT_FALSE(doc.AddWithUndo(none));
    EXPECT_EQ(doc.GetHistory().GetCount(), 0u);

    CTavopcbDoc::OwnedObjects list;
    list.push_back(MakeBox(0, 0, 10, 10));
    list.push_back(MakeBox(200000, 0, 200010, 10));
    // Taken before the call, since AddWithUndo empties the list and the objects can then be
    // reached only through these pointers.
    const std::vector<cPCBObject*> objects{list[0].get(), list[1].get()};
    EXPECT_TRUE(doc.AddWithUndo(list));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(doc.GetHistory().GetUndoDescription(), QStringLiteral("add objects"));
    EXPECT_EQ(doc.GetObjectCount(), 2u);
    EXPECT_EQ(objects[0]->GetDocument(), &doc);
    EXPECT_EQ(view.m_selections.back(), objects);
    // The second box reaches x = 200010 and stretches the extents; after the undo below they
    // shrink back to the board rectangle.
    EXPECT_EQ(doc.GetExtents().right, 200010);
    EXPECT_TRUE(doc.IsModified());

    // Clears the mark left by the add, so that the dirty state checked below can only come from
    // the undo.
    doc.ResetConnectivityIdle();
    doc.GetHistory().Undo();
    EXPECT_EQ(doc.GetObjectCount(), 0u);
    EXPECT_EQ(doc.GetExtents(), doc.GetBoardRect());
    EXPECT_TRUE(doc.IsConnectivityDirty());
    doc.GetHistory().Redo();
    // The very same objects come back, not new ones: the command kept them while it was undone.
    EXPECT_TRUE(doc.Contains(objects[0]) && doc.Contains(objects[1]));
    // The view is declared after the document and so is destroyed first; it has to be taken off
    // before that.
    doc.RemoveView(&view);
}

TEST_F(DocumentCommandsTest, CommandsDeleteExactlyWhatIsNotInTheDocument)
{
    int deleted = 0;
    {
        // An add command dropped while undone deletes its objects.
        CTavopcbDoc doc;
        CTavopcbDoc::OwnedObjects list;
        list.push_back(std::make_unique<CWatchedBox>(deleted));
        doc.AddWithUndo(list);
        EXPECT_EQ(doc.GetHistory().GetUndoDescription(), QStringLiteral("add object"));
        doc.GetHistory().Undo();
        // With true as its last argument the change is recorded as a command of its own, and
        // recording after an undo discards what could be redone.
        doc.SetOrigin(1, 2, true); // drops the redo list
        EXPECT_EQ(deleted, 1);
    }
    deleted = 0;
    {
        // One dropped while done deletes nothing; the document still owns the objects.
        CTavopcbDoc doc;
        CTavopcbDoc::OwnedObjects list;
        list.push_back(std::make_unique<CWatchedBox>(deleted));
        doc.AddWithUndo(list);
        doc.GetHistory().RemoveAll();
        EXPECT_EQ(deleted, 0);
        EXPECT_EQ(doc.GetObjectCount(), 1u);
    }
    // The one deletion comes from the document's own end. A count of 2 would mean that the dropped
    // command had deleted the box as well.
    EXPECT_EQ(deleted, 1);
    deleted = 0;
    {
        // A remove command owns the objects while done.
        CTavopcbDoc doc;
        // Added directly, not through the history, so the removal is the only command there.
        cPCBObject* p = doc.AddObject(std::make_unique<CWatchedBox>(deleted), 0);
        EXPECT_TRUE(doc.RemoveWithUndo({p}));
        EXPECT_EQ(doc.GetHistory().GetUndoDescription(), QStringLiteral("remove object"));
        EXPECT_EQ(doc.GetObjectCount(), 0u);
        EXPECT_EQ(deleted, 0);
        // The undone add and the finished removal are alike: in both the box is outside the
        // document, and dropping the command deletes it.
        doc.GetHistory().RemoveAll();
        EXPECT_EQ(deleted, 1);
    }
}

TEST_F(DocumentCommandsTest, LockCommandSetsAndClearsTheLockBit)
{
    CTavopcbDoc doc;
    cPCBObject* a = doc.AddObject(MakeBox(0, 0, 1, 1), 0);
    cPCBObject* b = doc.AddObject(MakeBox(0, 0, 1, 1), 0);
    doc.GetHistory().Execute(std::make_unique<CLockObjectsCmd>(std::vector{a, b}, true));
    EXPECT_EQ(doc.GetHistory().GetUndoDescription(), QStringLiteral("lock objects"));
    EXPECT_NE(a->GetFlags() & cPCBObject::kFlagLocked, 0u);
    EXPECT_NE(b->GetFlags() & cPCBObject::kFlagLocked, 0u);
    doc.GetHistory().Undo();
    // The flags are joined with OR so that a lock bit left on either object shows.
    EXPECT_EQ((a->GetFlags() | b->GetFlags()) & cPCBObject::kFlagLocked, 0u);
    // The command is never executed, only asked for its text. The plural stays even for one
    // object, unlike "add object" and "remove object".
    EXPECT_EQ(CLockObjectsCmd({a}, false).GetDescription(), QStringLiteral("unlock objects"));
}

TEST_F(DocumentCommandsTest, AddCopiesAddsCopiesAndLeavesTheOriginals)
{
    CTavopcbDoc doc;
    cPCBObject* a = doc.AddObject(MakeBox(0, 0, 10, 10, 1), CTavopcbDoc::kSetDocument);
    cPCBObject* b = doc.AddObject(MakeBox(20, 0, 30, 10, 2), CTavopcbDoc::kSetDocument);
    std::vector<cPCBObject*> none;
    EXPECT_FALSE(doc.AddCopies(none));

    // Each list is taken by value because AddCopies replaces its contents with the copies; the
    // originals are saved first for the comparison.
    for (std::vector<cPCBObject*> list : {std::vector{a}, std::vector{a, b}}) {
        SCOPED_TRACE(list.size());
        const std::vector<cPCBObject*> originals = list;
        const std::size_t before = doc.GetObjectCount();
        ASSERT_TRUE(doc.AddCopies(list));
        ASSERT_EQ(list.size(), originals.size());
        EXPECT_EQ(doc.GetObjectCount(), before + originals.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_NE(list[i], originals[i]);
            EXPECT_TRUE(doc.Contains(list[i]));
            EXPECT_TRUE(doc.Contains(originals[i]));
            EXPECT_EQ(list[i]->GetDocument(), &doc);
            EXPECT_EQ(list[i]->GetBoundingRect(), originals[i]->GetBoundingRect());
            EXPECT_EQ(list[i]->GetLayer(), originals[i]->GetLayer());
        }
        // Brings the count back, so the second pass starts from the two originals alone.
        doc.GetHistory().Undo();
        EXPECT_EQ(doc.GetObjectCount(), before);
    }
}

TEST_F(DocumentCommandsTest, UndoneRemovalAndCopiesKeepTheNetsPadOrder)
{
    CTavopcbDoc doc;
    const std::vector<cPad*> pads = AddPadsInNets(doc, 2, 4);
    const QByteArray before = doc.StoreToBytes();
    const auto* net = pads[0]->GetNet();
    // The first net's list in its original order: pads 0, 2, 4 and 6.
    const std::vector<cPad*> order = net->GetPads();

    // One pad from the middle of a list, several from both nets in an order other than the
    // lists' own.
    for (const std::vector<cPCBObject*>& removed :
         {std::vector<cPCBObject*>{pads[2]},
          std::vector<cPCBObject*>{pads[6], pads[1], pads[0], pads[4]}}) {
        SCOPED_TRACE(removed.size());
        ASSERT_TRUE(doc.RemoveWithUndo(removed));
        // The first pad of either set, 2 or 6, belongs to the first net, which is the net watched
        // here.
        EXPECT_FALSE(net->HasPad(static_cast<cPad*>(removed.front())));
        ASSERT_TRUE(doc.GetHistory().Undo());
        EXPECT_EQ(net->GetPads(), order);
        EXPECT_EQ(doc.StoreToBytes(), before);
        // A second round, because the removal made by a redo must also be able to put the pads
        // back in their old places.
        ASSERT_TRUE(doc.GetHistory().Redo());
        ASSERT_TRUE(doc.GetHistory().Undo());
        EXPECT_EQ(doc.StoreToBytes(), before);
    }

    // Copying pads together with other objects cuts and restores the originals' nets.
    std::vector<cPCBObject*> copied{pads[4], doc.GetObjects().back().get(), pads[0]};
    // The list mixes two pads of one net, in reverse order, with the box that ends the object
    // list.
    ASSERT_TRUE(doc.AddCopies(copied));
    EXPECT_EQ(net->GetPads(), order);
    ASSERT_TRUE(doc.GetHistory().Undo());
    EXPECT_EQ(doc.StoreToBytes(), before);
}

TEST_F(DocumentCommandsTest, DesignRulesOnlySheetResetsTheBoardToTheStandardRectangle)
{
    CTavopcbDoc doc;
    doc.SetBoardRect({0, 0, 100000, 80000});
    doc.SetOrigin(0, 0, false);
    // Stands in for the user: it edits the sheet and returns true for OK.
    m_docUi.m_answer = [](ProjectSettingsSheet& sheet) {
        sheet.m_designRules.m_values[RuleRow(DesignRule::kClearance).valueIndex] = 333;
        sheet.m_designRules.m_enableMask = 0x80000001;
        return true;
    };
    doc.OnProjectSettings(ProjectSettingsSheet::kDesignRulesPage);
    ASSERT_EQ(m_docUi.m_shown.size(), 1u);
    const ProjectSettingsSheet& shown = m_docUi.m_shown[0];
    EXPECT_EQ(shown.m_pages, ProjectSettingsSheet::kDesignRulesPage);
    EXPECT_EQ(shown.m_boardSize.m_width, 100000);
    EXPECT_EQ(shown.m_boardSize.m_height, 80000);
    EXPECT_EQ(shown.m_layers.m_mask, 0x4FE0007Fu);
    EXPECT_EQ(shown.m_designRules.m_values[RuleRow(DesignRule::kViaSize).valueIndex], 1200);

    // Only the rules page was shown, yet the board moves. Its size of 100000 by 80000 is kept,
    // with the left side at 5000 and the bottom at -5000, so the right is 105000 and the top
    // -85000. The origin goes to the left top corner.
    EXPECT_EQ(doc.GetBoardRect(), (CRect{5000, -85000, 105000, -5000}));
    EXPECT_EQ(doc.GetOrigin(), (CPoint{5000, -85000}));
    EXPECT_EQ(doc.GetDesignRules().Value(DesignRule::kClearance), 333);
    // The enable mask is stored sign-extended.
    EXPECT_EQ(doc.GetDesignRules().m_enableMask, 0x80000001u);
    EXPECT_EQ(doc.GetDesignRules().m_enableHigh, 0xFFFFFFFFu);
    EXPECT_EQ(doc.GetHistory().GetUndoDescription(), QStringLiteral("project settings"));

    // One undo brings back rectangle, origin and rules together, so the sheet's changes form a
    // single command.
    doc.GetHistory().Undo();
    EXPECT_EQ(doc.GetBoardRect(), (CRect{0, 0, 100000, 80000}));
    EXPECT_EQ(doc.GetOrigin(), (CPoint{0, 0}));
    EXPECT_EQ(doc.GetDesignRules(), DesignRuleValues::Defaults());
}

TEST_F(DocumentCommandsTest, ProjectSettingsPagesAndDefaults)
{
    CTavopcbDoc doc;
    // An origin that matches no corner of the board, so that it shows whether the sheet moved it.
    doc.SetOrigin(777, 888, false);
    m_docUi.m_answer = [](ProjectSettingsSheet& sheet) {
        sheet.m_boardSize.m_width = 50000;
        sheet.m_boardSize.m_height = 40000;
        sheet.m_boardSize.m_resetOrigin = false;
        sheet.m_boardSize.m_makeDefault = true;
        sheet.m_layers.m_mask = 0x6; // holes left out
        sheet.m_layers.m_setAsDefault = true;
        sheet.m_designRules.m_enableMask = 0x7FFFFFFF;
        return true;
    };
    doc.OnProjectSettings(7);
    // The lowest bit is put back whatever the sheet says: 0x6 becomes 0x7, and the saved default
    // below holds the same completed mask.
    EXPECT_EQ(doc.GetEnabledLayers(), 0x7u);
    EXPECT_EQ(doc.GetBoardRect(), (CRect{5000, -45000, 55000, -5000}));
    EXPECT_EQ(doc.GetOrigin(), (CPoint{777, 888}));
    // The top bit of 0x7FFFFFFF is clear, so extending the sign fills the high half with zeros.
    EXPECT_EQ(doc.GetDesignRules().m_enableHigh, 0u);
    CAppSettings& app = GetSettings();
    EXPECT_EQ(app.GetProfileInt(kSettings, QStringLiteral("Layers"), 0), 7);
    EXPECT_EQ(app.GetProfileInt(kSettings, QStringLiteral("Board Width"), 0), 50000);
    EXPECT_EQ(app.GetProfileInt(kSettings, QStringLiteral("Board Height"), 0), 40000);

    // Cancelled: nothing recorded.
    m_docUi.m_answer = nullptr;
    // With no answer set the sheet counts as cancelled, so the count stays at the one command
    // recorded above.
    doc.OnProjectSettings(7);
    EXPECT_EQ(doc.GetHistory().GetCount(), 1u);
}

TEST_F(DocumentCommandsTest, PolygonOutlineSurvivesTheSheetAndItsUndo)
{
    CTavopcbDoc doc;
    const std::vector<CPoint> outline{{0, 0}, {50000, 0}, {25000, 40000}};
    doc.SetOutlinePolygon(outline);
    doc.SetOrigin(10, 20, false);
    // Only the width is saved, not the height, so that the sheet's two sources can be told apart
    // below.
    GetSettings().WriteProfileInt(kSettings, QStringLiteral("Board Width"), 123000);
    m_docUi.m_answer = [](ProjectSettingsSheet&) { return true; };
    doc.OnProjectSettings(ProjectSettingsSheet::kBoardSizePage);
    const ProjectSettingsSheet& shown = m_docUi.m_shown.at(0);
    EXPECT_EQ(shown.m_boardSize.m_outline, ProjectSettingsSheet::BoardSizePage::kPolygon);
    // For a polygon the sheet shows the saved board size and not the polygon's own 50000 by 40000.
    // No height is saved, so the fallback of 70000 appears.
    EXPECT_EQ(shown.m_boardSize.m_width, 123000);
    EXPECT_EQ(shown.m_boardSize.m_height, 70000);
    EXPECT_EQ(doc.GetOutlinePoints(), outline);
    EXPECT_EQ(doc.GetOrigin(), (CPoint{10, 20}));

    // The rectangle choice replaces the polygon; undo brings the polygon back.
    m_docUi.m_answer = [](ProjectSettingsSheet& sheet) {
        sheet.m_boardSize.m_outline = ProjectSettingsSheet::BoardSizePage::kRectangle;
        return true;
    };
    doc.OnProjectSettings(ProjectSettingsSheet::kBoardSizePage);
    EXPECT_TRUE(doc.IsOutlineRect());
    // Built from the size in the sheet: 5000 + 123000 = 128000 for the right and -5000 - 70000 =
    // -75000 for the top.
    EXPECT_EQ(doc.GetBoardRect(), (CRect{5000, -75000, 128000, -5000}));
    doc.GetHistory().Undo();
    EXPECT_FALSE(doc.IsOutlineRect());
    EXPECT_EQ(doc.GetOutlinePoints(), outline);
    EXPECT_EQ(doc.GetOrigin(), (CPoint{10, 20}));
}

TEST_F(DocumentCommandsTest, RandomEditsUndoAndRedoToTheSameFiles)
{
    // The loop below records at most 400 commands, so none is dropped for lack of depth. The final
    // undo back to the first state depends on that.
    GetSettings().WriteProfileInt(kSettings, QStringLiteral("UndoDepth"), 1000);
    CTavopcbDoc doc;
    std::vector<cNet*> nets;
    for (cPad* pPad : AddPadsInNets(doc, 3, 5))
        if (std::find(nets.begin(), nets.end(), pPad->GetNet()) == nets.end())
            nets.push_back(pPad->GetNet());
    // A fixed seed gives the same run each time with the same standard library, so a failing step
    // can be repeated.
    std::mt19937 random(7);
    // Gives 0 to n - 1, so n must be at least 1.
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const auto someObjects = [&] {
        // Takes about a third of the objects and may come back empty, which the callers check
        // before making a command.
        std::vector<cPCBObject*> chosen;
        for (const auto& p : doc.GetObjects())
            if (pick(3) == 0)
                chosen.push_back(p.get());
        return chosen;
    };
    m_docUi.m_answer = [&](ProjectSettingsSheet& sheet) {
        sheet.m_boardSize.m_width = 10000 * (1 + pick(50));
        sheet.m_boardSize.m_height = 10000 * (1 + pick(50));
        sheet.m_boardSize.m_resetOrigin = pick(2) == 0;
        sheet.m_boardSize.m_outline = pick(3) == 0 ? 1 : 0;
        sheet.m_layers.m_mask = static_cast<std::uint32_t>(random());
        // Picks an index from 0 to 25, so the rule values must number at least 26.
        sheet.m_designRules.m_values[pick(26)] = pick(5000);
        sheet.m_designRules.m_enableMask = static_cast<std::uint32_t>(random());
        return true;
    };
    // Makes one random edit and returns true only if a command was recorded. The main loop adds a
    // state for each true, so a wrong result would put states and history out of step.
    const auto newCommand = [&] {
        switch (pick(8)) {
        case 0:
        case 1: {
            CTavopcbDoc::OwnedObjects list;
            for (int n = 1 + pick(3); n > 0; --n) {
                const std::int32_t x = pick(200000) - 100000, y = pick(200000) - 100000;
                if (pick(2) == 0) {
                    // One more than the number of nets: with three nets the result 3 means a pad
                    // without a net.
                    const int net = pick(static_cast<int>(nets.size()) + 1);
                    list.push_back(
                        MakePad(x, y, net < static_cast<int>(nets.size()) ? nets[net] : nullptr));
                    continue;
                }
                // The added 1 keeps width and height at least 1 even when pick gives 0.
                auto box = MakeBox(x, y, x + 1 + pick(5000), y + 1 + pick(5000), pick(32));
                box->SetKind(pick(3));
                list.push_back(std::move(box));
            }
            return doc.AddWithUndo(list);
        }
        case 7: {
            std::vector<cPCBObject*> chosen = someObjects();
            return !chosen.empty() && doc.AddCopies(chosen);
        }
        case 2: {
            const auto chosen = someObjects();
            return !chosen.empty() && doc.RemoveWithUndo(chosen);
        }
        case 3: {
            // As the view does it: only objects whose state changes.
            const bool lock = pick(2) == 0;
            // The test below keeps objects whose lock bit differs from the wanted state: when
            // locking, those still unlocked.
            std::vector<cPCBObject*> chosen;
            for (cPCBObject* p : someObjects())
                if (((p->GetFlags() & cPCBObject::kFlagLocked) != 0) != lock)
                    chosen.push_back(p);
            return !chosen.empty() &&
                   doc.GetHistory().Execute(std::make_unique<CLockObjectsCmd>(chosen, lock));
        }
        case 4:
            doc.SetOrigin(pick(100000), -pick(100000), true);
            return true;
        case 5:
            doc.OnProjectSettings(7);
            return true;
        default: {
            std::vector<cPCBObject*> chosen = someObjects();
            if (chosen.empty())
                return false;
            // Remove and re-add as one: a multi-part command.
            auto multi = std::make_unique<CMultiCmd>(QStringLiteral("replace objects"));
            // Both parts run and are undone as one command, so they add a single state to the
            // list.
            multi->Add(std::make_unique<CRemoveObjectsCmd>(chosen));
            CTavopcbDoc::OwnedObjects fresh;
            fresh.push_back(MakeBox(pick(1000), pick(1000), 2000, 2000));
            multi->Add(std::make_unique<CAddObjectsCmd>(std::move(fresh)));
            return doc.GetHistory().Execute(std::move(multi));
        }
        }
    };

    // states[i] holds the document's bytes after i commands, and current is the position in the
    // history.
    std::vector<QByteArray> states{doc.StoreToBytes()};
    std::size_t current = 0;
    for (int step = 0; step < 400; ++step) {
        // Out of ten, six actions make a new command, three undo and one redoes, so the history
        // grows on the whole but is often cut short.
        const int action = pick(10);
        if (action < 6) {
            if (!newCommand())
                continue;
            // A new command discards what could be redone, and the states must follow. With five
            // states and current at 2, three are kept, the new one is added as the fourth and
            // current becomes 3.
            states.resize(current + 1);
            states.push_back(doc.StoreToBytes());
            ++current;
        } else if (action < 9) {
            // Undo must fail exactly at the start of the history, and redo below exactly at its
            // end.
            ASSERT_EQ(doc.GetHistory().Undo(), current > 0);
            if (current > 0)
                --current;
        } else {
            ASSERT_EQ(doc.GetHistory().Redo(), current + 1 < states.size());
            if (current + 1 < states.size())
                ++current;
        }
        ASSERT_EQ(doc.StoreToBytes(), states[current]) << "step " << step;
    }
    // Undoes all that is left. If the history held more or fewer commands than were counted,
    // current would not end at 0.
    while (doc.GetHistory().Undo())
        --current;
    EXPECT_EQ(current, 0u);
    EXPECT_EQ(doc.StoreToBytes(), states[0]);
}
