// The workspace bar's Netlist page on the running shell's board: its rows, their order, the
// pads wired to a pad, and the refresh walk after commands.
#include "app/CMainFrame.h"
#include "app/CNetlistPane.h"
#include "app/CWorkspaceBar.h"
#include "app/CWorkspaceItem.h"
#include "app/CWorkspaceTree.h"
#include "dialogs/CDlgNetConnection.h"
#include "dialogs/ui_CDlgNetConnection.h"
#include "document/CCommandHistory.h"
#include "document/CDeleteFromCompListCmd.h"
#include "document/CDeleteNetCmd.h"
#include "document/CInsertNetCmd.h"
#include "document/CTavopcbDoc.h"
#include "model/LayerTable.h"
#include "model/cCompData.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cTrack.h"
#include "platform/CIdleScheduler.h"
#include "platform/CScriptedUiServices.h"
#include "tests/app/AppShellFixture.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/WaitUntil.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

class NetlistPane : public AppShellFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Start(BoardKinds()));
        m_pDoc = FirstBoard();
        m_pPage = static_cast<CNetlistPane*>(Frame()->GetWorkspaceBar()->GetNetlistPage());
        ASSERT_NE(m_pPage, nullptr);
        // Five footprints with two pads each; U1's first pad wired to R1's by a track, R2's
        // second pad to C3's through a via.
        int x = 10000;
        for (const char* id : {"U1", "R10", "R2", "C3", "R1"}) {
            m_fp[id] = AddTwoPadFootprint(*m_pDoc, id, x, -20000);
            x += 10000;
        }
        // Round the other footprints, below them.
        AddTrack(kLayerTop, {Pad("U1", 1)->GetCenter(),
                             {5000, -25000},
                             {5000, -40000},
                             {55000, -40000},
                             {55000, -25000},
                             Pad("R1", 1)->GetCenter()});
        auto via = std::make_unique<cPad>();
        via->SetPadKind(cPad::kVia);
        via->SetBox({29700, -31000, 30300, -30400});
        via->SetHoleSize(300, 300);
        m_pDoc->AddObject(std::move(via), CTavopcbDoc::kSetDocument);
        AddTrack(kLayerBottom, {Pad("R2", 2)->GetCenter(), {30000, -30700}});
        AddTrack(kLayerTop, {{30000, -30700}, Pad("C3", 2)->GetCenter()});
        for (const char* id : {"R10", "R2", "C3", "R1", "U1"})
            m_pDoc->AddComponent(std::make_unique<cCompData>(
                QString::fromLatin1(id), QStringLiteral("FP_") + QString::fromLatin1(id),
                QStringLiteral("part ") + QString::fromLatin1(id)));
        auto net = std::make_unique<cNet>(QStringLiteral("A"));
        net->AddConnection(QStringLiteral("U1"), QStringLiteral("1"));
        net->AddConnection(QStringLiteral("R1"), QStringLiteral("1"));
        m_pDoc->AddNet(std::move(net));
        m_pDoc->RelinkNets();
        Walk();
    }
    void AddTrack(std::int32_t layer, std::vector<CPoint> points)
    {
        auto track = std::make_unique<cTrack>();
        track->SetLayer(layer);
        track->SetWidth(250);
        for (const CPoint p : points)
            track->AddPoint(p, nullptr);
        track->RecalcBounds(nullptr);
        m_pDoc->AddObject(std::move(track), CTavopcbDoc::kSetDocument);
    }
    // The board's bytes once its connectivity is rebuilt: the objects' changed marks, which
    // the file keeps, are cleared by the rebuild.
    QByteArray Stored()
    {
        while (m_pDoc->ConnectivityIdleStep()) {
        }
        return m_pDoc->StoreToBytes();
    }
    cPad* Pad(const char* id, int pin) { return m_fp.at(id)->FindPad(QString::number(pin)); }
    // Idle calls until the page wants no more; how many.
    int Walk()
    {
        int calls = 1;
        while (m_pPage->OnUpdatePane(0) && calls < 10000)
            ++calls;
        return calls;
    }
    CWorkspaceTree* Tree() const { return m_pPage->GetTree(); }
    static QStringList Texts(const QTreeWidgetItem* pRow)
    {
        QStringList texts;
        for (int i = 0; pRow && i < pRow->childCount(); ++i)
            texts << pRow->child(i)->text(0);
        return texts;
    }
    // The row at the path of texts under the document row, opening each on the way.
    QTreeWidgetItem* Open(const QStringList& path) const
    {
        QTreeWidgetItem* pRow = Tree()->topLevelItem(0);
        for (const QString& text : path) {
            if (!pRow)
                return nullptr;
            pRow->setExpanded(true);
            QTreeWidgetItem* pNext = nullptr;
            for (int i = 0; i < pRow->childCount(); ++i)
                if (pRow->child(i)->text(0) == text)
                    pNext = pRow->child(i);
            pRow = pNext;
        }
        if (pRow)
            pRow->setExpanded(true);
        return pRow;
    }

    CScriptedUiServices m_ui;
    CUiServicesScope m_uiScope{&m_ui};
    CTavopcbDoc* m_pDoc = nullptr;
    CNetlistPane* m_pPage = nullptr;
    std::map<std::string, cFootPrint*> m_fp;
};

TEST_F(NetlistPane, CurrentNetlistComesFirstAndComponentsInNaturalOrder)
{
    QTreeWidgetItem* pRoot = Tree()->topLevelItem(0);
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(pRoot->text(0), m_pDoc->GetTitle());
    EXPECT_EQ(Texts(pRoot), QStringList({"Current Netlist", "Target Netlist"}));
    EXPECT_EQ(Texts(Open({"Target Netlist"})), QStringList({"Nets", "Components"}));
    EXPECT_EQ(Texts(Open({"Target Netlist", "Components"})),
              QStringList({"C3", "R1", "R2", "R10", "U1"}));
    // Under an entry the footprint name comes before the description.
    EXPECT_EQ(Texts(Open({"Target Netlist", "Components", "R2"})),
              QStringList({"FP_R2", "part R2"}));
    EXPECT_EQ(Texts(Open({"Target Netlist", "Nets", "A"})), QStringList({"R1:1", "U1:1"}));
    EXPECT_EQ(Texts(Open({"Current Netlist", "Components"})),
              QStringList({"C3", "R1", "R2", "R10", "U1"}));
    EXPECT_EQ(Texts(Open({"Current Netlist", "Components", "U1"})), QStringList({"1 ('A')", "2"}));
    Frame()->GetWorkspaceBar()->SelectPage(m_pPage);
    Frame()->GetWorkspaceBar()->resize(260, 480);
    m_pPage->grab().save(TestOutputPath(QStringLiteral("netlist-page.png")));
}

// A pad row lists the pads wired to it through tracks and vias, and the search leaves no
// scratch mark on any object.
TEST_F(NetlistPane, APadListsExactlyThePadsWiredToIt)
{
    EXPECT_EQ(Texts(Open({"Current Netlist", "Components", "U1", "1 ('A')"})),
              QStringList({"R1 : 1"}));
    EXPECT_EQ(Texts(Open({"Current Netlist", "Components", "R2", "2"})), QStringList({"C3 : 2"}));
    EXPECT_TRUE(Texts(Open({"Current Netlist", "Components", "R10", "1"})).isEmpty());
    for (const auto& p : m_pDoc->GetObjects()) {
        EXPECT_EQ(p->GetFlags() & 0x80000000u, 0u);
        if (p->GetType() == cPCBObject::kTypeFootPrint) {
            for (const auto& pChild : static_cast<cFootPrint&>(*p).GetChildren())
                EXPECT_EQ(pChild->GetFlags() & 0x80000000u, 0u);
        }
    }
}

TEST_F(NetlistPane, ACommandMidWalkRestartsItAndTheWalkRefusesRightClicksAndOpening)
{
    QTreeWidgetItem* pNets = Open({"Target Netlist", "Nets"});
    Open({"Current Netlist", "Components"});
    QTreeWidgetItem* pU1 = Open({"Current Netlist", "Components"});
    ASSERT_NE(pU1, nullptr);
    // A new net: the walk starts at the top.
    m_pDoc->GetHistory().Execute(
        std::make_unique<CInsertNetCmd>(std::make_unique<cNet>(QStringLiteral("B"))));
    ASSERT_TRUE(Tree()->IsRefreshPending());
    EXPECT_TRUE(m_pPage->OnUpdatePane(0));
    EXPECT_TRUE(m_pPage->OnUpdatePane(0));
    const QTreeWidgetItem* pWalkRow = Tree()->GetWalkRow();
    ASSERT_NE(pWalkRow, nullptr);
    EXPECT_NE(pWalkRow, Tree()->topLevelItem(0)->child(0));

    // Meanwhile a closed row does not open and a right click selects nothing.
    QTreeWidgetItem* pR10 = nullptr;
    for (int i = 0; i < pU1->childCount(); ++i)
        if (pU1->child(i)->text(0) == QStringLiteral("R10"))
            pR10 = pU1->child(i);
    ASSERT_NE(pR10, nullptr);
    pR10->setExpanded(true);
    EXPECT_FALSE(pR10->isExpanded());
    EXPECT_EQ(pR10->childCount(), 0);
    Tree()->setCurrentItem(nullptr);
    Tree()->scrollToItem(pR10);
    const QPoint at = Tree()->visualItemRect(pR10).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, Tree()->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(Tree()->viewport(), &click);
    EXPECT_EQ(Tree()->currentItem(), nullptr);

    // A command recorded mid-walk starts it again from the top.
    m_pDoc->GetHistory().Undo();
    EXPECT_EQ(Tree()->GetWalkRow(), nullptr);
    EXPECT_TRUE(m_pPage->OnUpdatePane(0));
    EXPECT_EQ(Tree()->GetWalkRow(), Tree()->topLevelItem(0)->child(0));
    Walk();
    EXPECT_FALSE(Tree()->IsRefreshPending());
    EXPECT_EQ(Texts(pNets), QStringList({"A"}));
    m_pDoc->GetHistory().Redo();
    Walk();
    EXPECT_EQ(Texts(pNets), QStringList({"A", "B"}));
    pR10->setExpanded(true);
    EXPECT_EQ(Texts(pR10), QStringList({"1", "2"}));
}

// Rows named a net or an entry by pointer or index: a deleted net's rows went on following it,
// and a deleted entry's rows showed the wrong details. Rows of what is gone leave the tree.
TEST_F(NetlistPane, RowsOfDeletedNetsAndEntriesLeaveAndTheOthersRenumber)
{
    QTreeWidgetItem* pNets = Open({"Target Netlist", "Nets"});
    QTreeWidgetItem* pNet = Open({"Target Netlist", "Nets", "A"});
    ASSERT_NE(pNet, nullptr);
    QTreeWidgetItem* pEntries = Open({"Target Netlist", "Components"});
    for (const char* id : {"R10", "R2", "C3", "R1", "U1"})
        Open({"Target Netlist", "Components", id});
    auto* pA = static_cast<cNet*>(m_pDoc->GetNets().front().get());
    m_pDoc->GetHistory().Execute(std::make_unique<CDeleteNetCmd>(pA));
    // The third of five entries, C3.
    m_pDoc->GetHistory().Execute(std::make_unique<CDeleteFromCompListCmd>(2));
    Walk();
    // A folder left empty closes; the entries keep their places and take their new texts.
    EXPECT_TRUE(Texts(pNets).isEmpty());
    EXPECT_FALSE(pNets->isExpanded());
    QStringList ids = Texts(pEntries);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, QStringList({"R1", "R10", "R2", "U1"}));
    for (int i = 0; i < pEntries->childCount(); ++i) {
        const QString id = pEntries->child(i)->text(0);
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(Texts(pEntries->child(i)), QStringList({"FP_" + id, "part " + id}));
    }
    m_pDoc->GetHistory().Undo();
    m_pDoc->GetHistory().Undo();
    Walk();
    EXPECT_EQ(Texts(Open({"Target Netlist", "Nets"})), QStringList({"A"}));
    // The entry given back is a new row, and new rows sort the folder again.
    EXPECT_EQ(Texts(pEntries), QStringList({"C3", "R1", "R2", "R10", "U1"}));
}

// Types the text into the row's label editor and ends the edit with Return; false when no
// editor opened.
bool EditLabel(CWorkspaceTree* pTree, QTreeWidgetItem* pRow, const QString& text)
{
    pTree->setCurrentItem(pRow);
    pTree->editItem(pRow, 0);
    QLineEdit* pEditor = nullptr;
    for (QLineEdit* p : pTree->viewport()->findChildren<QLineEdit*>())
        if (p->isVisible())
            pEditor = p;
    if (!pEditor)
        return false;
    pEditor->setText(text);
    QTest::keyClick(pEditor, Qt::Key_Return);
    QCoreApplication::processEvents();
    return true;
}

// Label edits of nets and component entries are undoable commands: undone, the board stores
// the same bytes as before; a net renamed to nothing is one step; none during a walk.
TEST_F(NetlistPane, LabelEditsAreOneUndoableStepEachAndWaitForTheWalk)
{
    Frame()->GetWorkspaceBar()->show();
    Frame()->GetWorkspaceBar()->SelectPage(m_pPage);
    QCoreApplication::processEvents();
    const QByteArray before = m_pDoc->StoreToBytes();
    const QStringList undo = m_pDoc->FillUndoList();
    QTreeWidgetItem* pNet = Open({"Target Netlist", "Nets", "A"});
    ASSERT_TRUE(EditLabel(Tree(), pNet, QString()));
    auto* pA = static_cast<cNet*>(m_pDoc->GetNets().front().get());
    EXPECT_EQ(pA->m_name, QString());
    EXPECT_EQ(m_pDoc->FillUndoList().size(), undo.size() + 1);
    Walk();
    EXPECT_EQ(pNet->text(0), QString());
    m_pDoc->GetHistory().Undo();
    EXPECT_EQ(pA->m_name, QStringLiteral("A"));
    EXPECT_EQ(m_pDoc->StoreToBytes(), before);
    Walk();

    const struct {
        const char* path;
        const char* text;
    } entries[] = {{"R2", "R22"}, {"FP_R2", "SOT23"}, {"part R2", "a resistor"}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.path);
        QTreeWidgetItem* pRow = QString::fromLatin1(e.path) == QStringLiteral("R2")
                                    ? Open({"Target Netlist", "Components", "R2"})
                                    : Open({"Target Netlist", "Components", "R2", e.path});
        ASSERT_NE(pRow, nullptr);
        ASSERT_TRUE(EditLabel(Tree(), pRow, QString::fromLatin1(e.text)));
        EXPECT_NE(m_pDoc->StoreToBytes(), before);
        m_pDoc->GetHistory().Undo();
        EXPECT_EQ(m_pDoc->StoreToBytes(), before);
        m_pDoc->GetHistory().Redo();
        m_pDoc->GetHistory().Undo();
        EXPECT_EQ(m_pDoc->StoreToBytes(), before);
        Walk();
    }
    // Folders refuse, and nothing opens an editor while a refresh is pending.
    EXPECT_FALSE(EditLabel(Tree(), Open({"Target Netlist", "Nets"}), QStringLiteral("x")));
    m_pPage->OnDocumentChanged(0);
    EXPECT_FALSE(EditLabel(Tree(), pNet, QStringLiteral("x")));
    EXPECT_EQ(pA->m_name, QStringLiteral("A"));
}

// Right-clicks the row and chooses the command from its menu; the texts the menu offered.
QStringList ChooseFromMenu(CWorkspaceTree* pTree, QTreeWidgetItem* pRow, std::uint32_t id)
{
    QStringList offered;
    pTree->SetMenuRunner([&](QMenu& menu, QPoint) -> std::uint32_t {
        for (const QAction* pAction : menu.actions())
            offered << pAction->text() + (pAction->isEnabled() ? "" : " (greyed)");
        return id;
    });
    pTree->scrollToItem(pRow);
    const QPoint at = pTree->visualItemRect(pRow).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, pTree->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(pTree->viewport(), &click);
    return offered;
}

// Every edit from a row's menu is one command: undone the board stores the bytes it stored
// before, redone those it stored after.
TEST_F(NetlistPane, MenuEditsUndoAndRedoToTheBoardsExactBytes)
{
    const struct {
        QStringList path;
        std::uint32_t id;
    } cases[] = {
        {{"Target Netlist", "Components", "R2", "part R2"}, 33155}, // clear the component list
        {{"Target Netlist", "Components"}, 33147},                  // add a component
        {{"Target Netlist", "Components", "R10"}, 33148},           // delete a component
        {{"Target Netlist", "Nets"}, 33156},                        // clear the net list
        {{"Target Netlist", "Nets"}, 33150},                        // add a net
        {{"Target Netlist", "Nets", "A"}, 33151},                   // delete the net
        {{"Target Netlist", "Nets", "A", "U1:1"}, 33154},           // delete a connection
        {{"Target Netlist", "Nets", "A", "R1:1"}, 33151},           // delete its net
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path.join('/').toStdString() << " " << c.id);
        Walk();
        QTreeWidgetItem* pRow = Open(c.path);
        ASSERT_NE(pRow, nullptr);
        const QByteArray before = Stored();
        const int steps = int(m_pDoc->FillUndoList().size());
        ChooseFromMenu(Tree(), pRow, c.id);
        EXPECT_EQ(int(m_pDoc->FillUndoList().size()), steps + 1);
        const QByteArray after = Stored();
        EXPECT_NE(after, before);
        m_pDoc->GetHistory().Undo();
        EXPECT_EQ(Stored(), before);
        m_pDoc->GetHistory().Redo();
        EXPECT_EQ(Stored(), after);
        m_pDoc->GetHistory().Undo();
        Walk();
    }
    // The folder offers only what needs no row; Jump to an ID no footprint has says so.
    Walk();
    EXPECT_EQ(ChooseFromMenu(Tree(), Open({"Target Netlist", "Components"}), 0),
              QStringList({"&Clear Component List", "&Add Component", "&Delete Component (greyed)",
                           "&Edit Label (greyed)", "Jump to Component (greyed)"}));
    m_pDoc->AddComponent(std::make_unique<cCompData>(QStringLiteral("Q9"), QString(), QString()));
    m_pPage->OnDocumentChanged(0);
    Walk();
    ChooseFromMenu(Tree(), Open({"Target Netlist", "Components", "Q9"}), 33172);
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Object not found"));
    ChooseFromMenu(Tree(), Open({"Target Netlist", "Components", "R2"}), 33172);
    EXPECT_TRUE(m_fp.at("R2")->GetFlags() & cPCBObject::kFlagDRCError);
    ChooseFromMenu(Tree(), Open({"Current Netlist", "Components", "C3"}), 33172);
    EXPECT_TRUE(m_fp.at("C3")->GetFlags() & cPCBObject::kFlagDRCError);
    // Nothing is offered while a refresh is pending.
    m_pPage->OnDocumentChanged(0);
    EXPECT_TRUE(ChooseFromMenu(Tree(), Open({}), 0).isEmpty());
}

QLineEdit* ShownEditor(CWorkspaceTree* pTree)
{
    for (QLineEdit* p : pTree->viewport()->findChildren<QLineEdit*>())
        if (p->isVisible())
            return p;
    return nullptr;
}

// Add Net and Add Component show the new row at once, selected under its folder (opened when
// it was closed), with its label editor open. The name typed there, after the idle passes
// that follow the command, took a second undo step; it belongs to the add, which one Undo
// takes back whole and one Redo gives back named.
TEST_F(NetlistPane, AddedNetsAndComponentsOpenTheirLabelAtOnce)
{
    Frame()->GetWorkspaceBar()->show();
    Frame()->GetWorkspaceBar()->SelectPage(m_pPage);
    QCoreApplication::processEvents();
    const struct {
        QStringList path;
        bool closeFolder;
        std::uint32_t id;
        const char* typed;
    } cases[] = {
        {{"Target Netlist", "Nets"}, true, 33150, "VCC"},
        {{"Target Netlist", "Nets", "A", "U1:1"}, false, 33150, "GND"},
        {{"Target Netlist", "Components"}, true, 33147, "Q1"},
        {{"Target Netlist", "Components", "R2", "part R2"}, false, 33147, "Q2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path.join('/').toStdString() << " " << c.id);
        QTreeWidgetItem* pFolder = Open(c.path.mid(0, 2));
        QTreeWidgetItem* pRow = Open(c.path);
        ASSERT_NE(pRow, nullptr);
        if (c.closeFolder)
            pFolder->setExpanded(false);
        const int steps = int(m_pDoc->FillUndoList().size());
        ChooseFromMenu(Tree(), pRow, c.id);
        EXPECT_EQ(int(m_pDoc->FillUndoList().size()), steps + 1);
        QTreeWidgetItem* pNew = Tree()->currentItem();
        ASSERT_NE(pNew, nullptr);
        EXPECT_EQ(pNew->text(0), QStringLiteral("???"));
        EXPECT_EQ(pNew->parent(), pFolder);
        EXPECT_TRUE(pFolder->isExpanded());
        EXPECT_TRUE(Tree()->viewport()->rect().intersects(Tree()->visualItemRect(pNew)));
        if (c.id == 33147) {
            EXPECT_TRUE(pNew->isExpanded());
            EXPECT_EQ(Texts(pNew), QStringList({"Footprint Name", "Description"}));
        }
        QLineEdit* pEditor = ShownEditor(Tree());
        ASSERT_NE(pEditor, nullptr);
        EXPECT_EQ(pEditor->text(), QStringLiteral("???"));
        if (c.closeFolder)
            Frame()->GetWorkspaceBar()->grab().save(
                TestOutputPath(QStringLiteral("netlist-add-%1.png").arg(c.id)));
        Walk();
        // The walk after the command keeps the editor as it opened, its whole text selected.
        pEditor = ShownEditor(Tree());
        ASSERT_NE(pEditor, nullptr);
        EXPECT_EQ(pEditor->selectedText(), QStringLiteral("???"));
        QTest::keyClicks(pEditor, QString::fromLatin1(c.typed));
        QTest::keyClick(pEditor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(int(m_pDoc->FillUndoList().size()), steps + 1);
        const QString typed = QString::fromLatin1(c.typed);
        const auto added = [&] {
            return c.id == 33150
                       ? static_cast<const cNet&>(*m_pDoc->GetNets().back()).m_name
                       : static_cast<const cCompData&>(*m_pDoc->GetComponents().back()).m_id;
        };
        EXPECT_EQ(added(), typed);
        Walk();
        EXPECT_EQ(pNew->text(0), typed);
        const std::size_t count =
            c.id == 33150 ? m_pDoc->GetNets().size() : m_pDoc->GetComponents().size();
        m_pDoc->GetHistory().Undo();
        EXPECT_EQ(c.id == 33150 ? m_pDoc->GetNets().size() : m_pDoc->GetComponents().size(),
                  count - 1);
        m_pDoc->GetHistory().Redo();
        EXPECT_EQ(added(), typed);
        // A later rename of the row is a step of its own.
        Walk();
        pNew = Tree()->currentItem();
        ASSERT_NE(pNew, nullptr);
        ASSERT_TRUE(EditLabel(Tree(), pNew, typed + QStringLiteral("x")));
        EXPECT_EQ(int(m_pDoc->FillUndoList().size()), steps + 2);
        m_pDoc->GetHistory().Undo();
        EXPECT_EQ(added(), typed);
        Walk();
    }
}

// Right-presses the row through the main window, as the window system delivers it, and
// clicks the item of the menu that opens; false when no menu with that item showed.
bool RightClickAndChoose(CMainFrame* pFrame, CWorkspaceTree* pTree, QTreeWidgetItem* pRow,
                         const QString& item)
{
    pTree->scrollToItem(pRow);
    const QPoint at = pTree->viewport()->mapTo(pFrame, pTree->visualItemRect(pRow).center());
    bool chosen = false;
    auto* pTimer = new QTimer(pTree);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(pTimer, &QTimer::timeout, [&, pTimer] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!pMenu && waited.elapsed() < 5000)
            return;
        pTimer->stop();
        pTimer->deleteLater();
        if (!pMenu)
            return;
        // The release goes where the window system sends it while the menu is up: to the menu.
        QTest::mouseRelease(pFrame->windowHandle(), Qt::RightButton, {}, at);
        for (QAction* pAction : pMenu->actions())
            if (pAction->text() == item) {
                chosen = true;
                QTest::mouseClick(pMenu, Qt::LeftButton, {},
                                  pMenu->actionGeometry(pAction).center());
                return;
            }
        pMenu->close();
    });
    pTimer->start(10);
    QTest::mousePress(pFrame->windowHandle(), Qt::RightButton, {}, at);
    return WaitUntil([&] { return chosen || !pTimer->isActive(); }, 6000) && chosen;
}

// Driven as a user does: a right click on the Nets folder and a click on Add Net open the new
// net's label with "???" selected, so that typing VCC and Enter names it VCC. Add Connection on
// that net, which has none, opens it and shows the new connection selected under it; Delete
// Net takes the row at once.
TEST_F(NetlistPane, AddNetTypedNameAndAConnectionThroughRealClicks)
{
    Tree()->SetDialogRunner([](QDialog& dialog) {
        auto& dlg = static_cast<CDlgNetConnection&>(dialog);
        dlg.Form().componentCombo->setEditText(QStringLiteral("C3"));
        dlg.Form().pinCombo->setEditText(QStringLiteral("1"));
        dlg.accept();
        return int(QDialog::Accepted);
    });
    Frame()->resize(1024, 768);
    Frame()->show();
    Frame()->GetWorkspaceBar()->show();
    Frame()->GetWorkspaceBar()->SelectPage(m_pPage);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    Walk();
    QTreeWidgetItem* pNets = Open({"Target Netlist", "Nets"});
    ASSERT_NE(pNets, nullptr);
    ASSERT_TRUE(RightClickAndChoose(Frame(), Tree(), pNets, QStringLiteral("&Add Net")));
    ASSERT_TRUE(WaitUntil([this] { return ShownEditor(Tree()) != nullptr; }));
    Walk();
    QLineEdit* pEditor = ShownEditor(Tree());
    ASSERT_NE(pEditor, nullptr);
    QTest::keyClicks(pEditor, QStringLiteral("VCC"));
    QTest::keyClick(pEditor, Qt::Key_Return);
    QCoreApplication::processEvents();
    auto* pVcc = static_cast<cNet*>(m_pDoc->GetNets().back().get());
    EXPECT_EQ(pVcc->m_name, QStringLiteral("VCC"));
    Walk();

    QTreeWidgetItem* pNet = Tree()->currentItem();
    ASSERT_NE(pNet, nullptr);
    EXPECT_EQ(pNet->text(0), QStringLiteral("VCC"));
    EXPECT_EQ(pNet->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    ASSERT_TRUE(
        RightClickAndChoose(Frame(), Tree(), pNet, QStringLiteral("Add Net &Connection...")));
    ASSERT_EQ(pVcc->GetConnectionCount(), 1);
    // At once, before any idle pass.
    EXPECT_TRUE(pNet->isExpanded());
    EXPECT_EQ(pNet->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    ASSERT_EQ(Texts(pNet), QStringList({"C3:1"}));
    EXPECT_EQ(Tree()->currentItem(), pNet->child(0));
    EXPECT_TRUE(pNet->child(0)->isSelected());
    EXPECT_TRUE(Tree()->viewport()->rect().intersects(Tree()->visualItemRect(pNet->child(0))));
    Frame()->GetWorkspaceBar()->grab().save(
        QStringLiteral(TAVO_BUILD_DIR "/netlist-connection.png"));
    Walk();
    EXPECT_EQ(Texts(pNet), QStringList({"C3:1"}));

    ASSERT_TRUE(
        RightClickAndChoose(Frame(), Tree(), pNet->child(0), QStringLiteral("&Delete Net")));
    EXPECT_FALSE(Texts(pNets).contains(QStringLiteral("VCC")));
    EXPECT_EQ(m_pDoc->GetNets().size(), 1u);
}

// Every row under this one is of a subject still in the document and shows its text.
void ExpectRowsShowTheirSubjects(const QTreeWidgetItem* pRow)
{
    for (int i = 0; i < pRow->childCount(); ++i) {
        const auto* pChild = static_cast<const CWorkspaceItem*>(pRow->child(i));
        SCOPED_TRACE(pChild->text(0).toStdString());
        ASSERT_TRUE(pChild->IsAlive());
        EXPECT_EQ(pChild->GetText(), pChild->text(0));
        ExpectRowsShowTheirSubjects(pChild);
    }
}

// Deleting a connection or an entry from its menu renumbers the rows after it at once: before
// any idle pass every row left stands for the connection or entry it shows, and the walk that
// follows keeps them as they are.
TEST_F(NetlistPane, DeletingFromTheMenuRenumbersTheRowsAfterAtOnce)
{
    auto* pA = static_cast<cNet*>(m_pDoc->GetNets().front().get());
    pA->AddConnection(QStringLiteral("C3"), QStringLiteral("2"));
    m_pPage->OnDocumentChanged(0);
    Walk();
    QTreeWidgetItem* pNet = Open({"Target Netlist", "Nets", "A"});
    QTreeWidgetItem* pEntries = Open({"Target Netlist", "Components"});
    for (const char* id : {"R10", "R2", "C3", "R1", "U1"})
        Open({"Target Netlist", "Components", id});
    const auto expectEntries = [&](const QStringList& ids) {
        EXPECT_EQ(Texts(pEntries), ids);
        for (int i = 0; i < pEntries->childCount(); ++i) {
            const QString id = pEntries->child(i)->text(0);
            SCOPED_TRACE(id.toStdString());
            EXPECT_EQ(Texts(pEntries->child(i)), QStringList({"FP_" + id, "part " + id}));
        }
        ExpectRowsShowTheirSubjects(pEntries);
    };

    // The second of three connections, R1:1.
    ChooseFromMenu(Tree(), Open({"Target Netlist", "Nets", "A", "R1:1"}), 33154);
    ASSERT_TRUE(Tree()->IsRefreshPending());
    EXPECT_EQ(Texts(pNet), QStringList({"C3:2", "U1:1"}));
    ExpectRowsShowTheirSubjects(pNet);
    Walk();
    EXPECT_EQ(Texts(pNet), QStringList({"C3:2", "U1:1"}));
    ExpectRowsShowTheirSubjects(pNet);

    // The third of five entries, C3, from its description row.
    ChooseFromMenu(Tree(), Open({"Target Netlist", "Components", "C3", "part C3"}), 33148);
    ASSERT_TRUE(Tree()->IsRefreshPending());
    expectEntries({"R1", "R2", "R10", "U1"});
    Walk();
    expectEntries({"R1", "R2", "R10", "U1"});

    m_pDoc->GetHistory().Undo();
    m_pDoc->GetHistory().Undo();
    Walk();
    EXPECT_EQ(Texts(pNet), QStringList({"C3:2", "R1:1", "U1:1"}));
    ExpectRowsShowTheirSubjects(pNet);
    // The row the walk adds for the entry given back comes closed.
    EXPECT_EQ(Texts(pEntries), QStringList({"C3", "R1", "R2", "R10", "U1"}));
    ExpectRowsShowTheirSubjects(pEntries);
}

// Add Connection asks in "Insert Net Connection" and Modify Connection, which was titled so
// too, in "Modify Net Connection"; the component list offered only footprints on the board,
// not a component of the netlist still to be placed (Q7 here). The pin list follows the
// chosen component; each answer is one command, undone to the board's exact bytes.
TEST_F(NetlistPane, ConnectionsAreAddedAndModifiedThroughTheirDialog)
{
    m_pDoc->AddComponent(std::make_unique<cCompData>(QStringLiteral("Q7"), QStringLiteral("TO92"),
                                                     QStringLiteral("transistor")));
    m_pPage->OnDocumentChanged(0);
    Walk();
    QStringList pins;
    QStringList titles;
    Tree()->SetDialogRunner([&](QDialog& dialog) {
        auto& dlg = static_cast<CDlgNetConnection&>(dialog);
        titles << dlg.windowTitle();
        QStringList components;
        for (int i = 0; i < dlg.Form().componentCombo->count(); ++i)
            components << dlg.Form().componentCombo->itemText(i);
        EXPECT_EQ(components, QStringList({"C3", "Q7", "R1", "R10", "R2", "U1"}));
        dlg.Form().componentCombo->setEditText(QStringLiteral("C3"));
        pins.clear();
        for (int i = 0; i < dlg.Form().pinCombo->count(); ++i)
            pins << dlg.Form().pinCombo->itemText(i);
        dlg.Form().pinCombo->setEditText(QStringLiteral("2"));
        dlg.grab().save(TestOutputPath(QStringLiteral("net-connection-%1.png").arg(titles.size())));
        dlg.accept();
        return int(QDialog::Accepted);
    });
    auto* pA = static_cast<cNet*>(m_pDoc->GetNets().front().get());
    const QByteArray before = Stored();
    ChooseFromMenu(Tree(), Open({"Target Netlist", "Nets", "A"}), 33152);
    EXPECT_EQ(pins, QStringList({"1", "2"}));
    ASSERT_EQ(pA->GetConnectionCount(), 3);
    EXPECT_EQ(pA->GetConnection(2).componentId, QStringLiteral("C3"));
    EXPECT_EQ(Pad("C3", 2)->GetNet(), pA);
    Walk();
    EXPECT_EQ(Texts(Open({"Target Netlist", "Nets", "A"})), QStringList({"C3:2", "R1:1", "U1:1"}));
    const QByteArray added = Stored();
    // The first connection, U1:1, becomes C3:2 as well.
    ChooseFromMenu(Tree(), Open({"Target Netlist", "Nets", "A", "U1:1"}), 33153);
    EXPECT_EQ(pA->GetConnection(0).componentId, QStringLiteral("C3"));
    EXPECT_EQ(titles, QStringList({"Insert Net Connection", "Modify Net Connection"}));
    m_pDoc->GetHistory().Undo();
    EXPECT_EQ(Stored(), added);
    m_pDoc->GetHistory().Undo();
    EXPECT_EQ(Stored(), before);
    // A cancelled dialog changes nothing.
    Walk();
    Tree()->SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    ChooseFromMenu(Tree(), Open({"Target Netlist", "Nets", "A"}), 33152);
    EXPECT_EQ(Stored(), before);
}

} // namespace

namespace {

// Undo closed the Nets and Components folders the user had open: cleared, they close as they
// empty, and undone they came back closed. Fixture: both folders open; each cleared from its
// menu, then Ctrl+Z twice in the page; Components closed by the user stays closed.
TEST_F(NetlistPane, FoldersAChangeEmptiedOpenAgainWhenUndoGivesTheirRowsBack)
{
    Frame()->resize(1024, 768);
    Frame()->show();
    Frame()->GetWorkspaceBar()->show();
    Frame()->GetWorkspaceBar()->SelectPage(m_pPage);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    QTreeWidgetItem* pNets = Open({"Target Netlist", "Nets"});
    QTreeWidgetItem* pEntries = Open({"Target Netlist", "Components"});
    ChooseFromMenu(Tree(), pNets, 33156);
    Walk();
    ChooseFromMenu(Tree(), pEntries, 33155);
    Walk();
    ASSERT_FALSE(pNets->isExpanded());
    ASSERT_FALSE(pEntries->isExpanded());
    Tree()->setFocus();
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::processEvents();
        Walk();
    }
    ASSERT_EQ(m_pDoc->GetNets().size(), 1u);
    EXPECT_TRUE(pNets->isExpanded());
    EXPECT_EQ(Texts(pNets), QStringList({"A"}));
    EXPECT_TRUE(pEntries->isExpanded());
    EXPECT_EQ(Texts(pEntries), QStringList({"C3", "R1", "R2", "R10", "U1"}));
    Frame()->GetWorkspaceBar()->grab().save(TestOutputPath(QStringLiteral("netlist-undo.png")));

    pEntries->setExpanded(false);
    ChooseFromMenu(Tree(), pEntries, 33155);
    Walk();
    ASSERT_TRUE(m_pDoc->GetComponents().empty());
    m_pDoc->GetHistory().Undo();
    Walk();
    EXPECT_EQ(m_pDoc->GetComponents().size(), 5u);
    EXPECT_FALSE(pEntries->isExpanded());
}

} // namespace
