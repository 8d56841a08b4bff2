/*
 * Runs the undoable net, net connection and component list commands against a document and checks
 * its arrays after doing, undoing and redoing them. A command reaches the history in one of two
 * ways: Execute runs and stores it, while Record only stores it, so its effect must already be in
 * place through Apply, the import command's constructor or a direct edit. Most checks look at both
 * ends of a pad's link to its net, because the pad holds a net pointer and the net holds a pad
 * list. Nets are compared by address as well as by name, which shows that undo brings back the
 * same objects and not copies.
 */
#include "document/CAddNetConnectionCmd.h"
#include "document/CAddToCompListCmd.h"
#include "document/CDeleteFromCompListCmd.h"
#include "document/CDeleteNetCmd.h"
#include "document/CDeleteNetConnectionCmd.h"
#include "document/CInsertNetCmd.h"
#include "document/CModifyCompListCmd.h"
#include "document/CModifyNetConnectionCmd.h"
#include "document/CNetlistImportCmd.h"
#include "document/CRenameNetCmd.h"
#include "document/CTavopcbDoc.h"
#include "model/cCompData.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"

#include <gtest/gtest.h>

namespace {

// The cast is unchecked, so it relies on the net array holding nothing but cNet objects, and i
// must be below the array size.
cNet& NetAt(CTavopcbDoc& doc, std::size_t i)
{
    return static_cast<cNet&>(*doc.GetNets()[i]);
}

QStringList NetNames(const CTavopcbDoc& doc)
{
    QStringList names;
    for (const auto& p : doc.GetNets())
        names << static_cast<const cNet&>(*p).m_name;
    return names;
}

QStringList ComponentIds(const CTavopcbDoc& doc)
{
    QStringList ids;
    for (const auto& p : doc.GetComponents())
        ids << static_cast<const cCompData&>(*p).m_id;
    return ids;
}

// Builds a footprint whose pads carry the pin names "1" to the given count, so that connections
// such as U1 pin 3 can find them. The document owns the result; the returned pointer is only
// borrowed.
cFootPrint* AddFootprint(CTavopcbDoc& doc, const QString& id, int pads)
{
    auto fp = std::make_unique<cFootPrint>();
    fp->SetId(id);
    for (int p = 0; p < pads; ++p) {
        auto pad = std::make_unique<cPad>();
        pad->SetPadKind(cPad::kThroughHole);
        // Each pad is 1600 square and sits 2540 below the one before: pad 0 spans y -800 to 800,
        // pad 1 spans -3340 to -1740, which leaves a gap of 940.
        pad->SetBox({-800, -800 - p * 2540, 800, 800 - p * 2540});
        pad->SetPinName(QString::number(p + 1));
        fp->AddChild(std::move(pad));
    }
    // Comes after the loop so that the bounds are worked out with all pads in place.
    fp->RecalcBounds();
    return static_cast<cFootPrint*>(doc.AddObject(std::move(fp), CTavopcbDoc::kSetDocument));
}

// A board with nets A and B, two board pads in A and one in B, and entries C1, C2.
struct Board {
    CTavopcbDoc doc;
    // Borrowed pointers in creation order: 0 and 1 belong to net A, 2 to net B. The document owns
    // the pads.
    std::vector<cPad*> pads;

    Board()
    {
        // The nets must exist before the pad loop, which looks them up by index.
        for (const char* name : {"A", "B"})
            doc.AddNet(std::make_unique<cNet>(QString::fromLatin1(name)));
        for (int i = 0; i < 3; ++i) {
            auto pad = std::make_unique<cPad>();
            pad->SetBox({1000 * i, 0, 1000 * i + 500, 500});
            cNet& net = NetAt(doc, i < 2 ? 0 : 1);
            // The link is set on both sides by hand; setting only one would leave the pad and the
            // net's list in disagreement.
            pad->SetNet(&net);
            net.AddPad(pad.get());
            // The pointer is taken before the move below, which leaves pad null.
            pads.push_back(pad.get());
            doc.AddObject(std::move(pad), CTavopcbDoc::kSetDocument);
        }
        doc.AddComponent(std::make_unique<cCompData>("C1", "RAD0.2", "10uF"));
        doc.AddComponent(std::make_unique<cCompData>("C2", "RAD0.2", "1uF"));
        // Comes last, so that the dirty flag checked after an import reflects the import and not
        // this setup.
        doc.ResetConnectivityIdle();
    }
};

TEST(NetlistCommandsTest, ImportReplacesNetsAndComponentsAndUndoGivesPadsTheirNetsBack)
{
    Board b;
    cNet* pA = &NetAt(b.doc, 0);
    CNetlistImportCmd::Nets nets;
    nets.push_back(std::make_unique<cNet>(QStringLiteral("GND")));
    CNetlistImportCmd::Components components;
    components.push_back(std::make_unique<cCompData>("U1", "DIP14", "74LS00"));
    // No Apply here: the constructor has already swapped the arrays. The two flags choose whether
    // nets and components are replaced.
    b.doc.GetHistory().Record(
        std::make_unique<CNetlistImportCmd>(b.doc, &nets, &components, true, true));
    // The command moves the entries out of the caller's lists, so both are left empty.
    EXPECT_TRUE(nets.empty());
    EXPECT_TRUE(components.empty());
    EXPECT_EQ(NetNames(b.doc), QStringList{"GND"});
    EXPECT_EQ(ComponentIds(b.doc), QStringList{"U1"});
    for (cPad* pPad : b.pads)
        EXPECT_EQ(pPad->GetNet(), nullptr);
    EXPECT_TRUE(b.doc.IsConnectivityDirty());
    EXPECT_EQ(b.doc.GetHistory().GetUndoDescription(), QStringLiteral("netlist import"));

    ASSERT_TRUE(b.doc.GetHistory().Undo());
    EXPECT_EQ(NetNames(b.doc), (QStringList{"A", "B"}));
    EXPECT_EQ(ComponentIds(b.doc), (QStringList{"C1", "C2"}));
    EXPECT_EQ(&NetAt(b.doc, 0), pA);
    EXPECT_EQ(b.pads[0]->GetNet(), pA);
    EXPECT_EQ(b.pads[2]->GetNet(), &NetAt(b.doc, 1));
    EXPECT_EQ(pA->GetPads(), (std::vector<cPad*>{b.pads[0], b.pads[1]}));

    ASSERT_TRUE(b.doc.GetHistory().Redo());
    EXPECT_EQ(NetNames(b.doc), QStringList{"GND"});
    EXPECT_EQ(b.pads[1]->GetNet(), nullptr);
    // Reading pA after the redo needs the removed net to be still alive, so the command has to
    // keep it rather than destroy it.
    EXPECT_TRUE(pA->GetPads().empty());
}

TEST(NetlistCommandsTest, ClearNetListAndClearComponentListTouchOnlyTheirArray)
{
    Board b;
    // A null list with its flag set empties that array. This constructor also takes the text that
    // the history shows for undo.
    b.doc.GetHistory().Record(std::make_unique<CNetlistImportCmd>(
        QStringLiteral("Clear net list"), b.doc, nullptr, nullptr, true, false));
    EXPECT_TRUE(b.doc.GetNets().empty());
    EXPECT_EQ(ComponentIds(b.doc), (QStringList{"C1", "C2"}));
    EXPECT_EQ(b.doc.GetHistory().GetUndoDescription(), QStringLiteral("Clear net list"));
    b.doc.GetHistory().Record(std::make_unique<CNetlistImportCmd>(
        QStringLiteral("Clear component list"), b.doc, nullptr, nullptr, false, true));
    EXPECT_TRUE(b.doc.GetComponents().empty());
    b.doc.GetHistory().Undo();
    b.doc.GetHistory().Undo();
    EXPECT_EQ(NetNames(b.doc), (QStringList{"A", "B"}));
    EXPECT_EQ(ComponentIds(b.doc), (QStringList{"C1", "C2"}));
    EXPECT_EQ(b.pads[2]->GetNet(), &NetAt(b.doc, 1));
}

TEST(NetlistCommandsTest, NetCommandsUndoRedo)
{
    Board b;
    auto& history = b.doc.GetHistory();

    auto pInsert = std::make_unique<CInsertNetCmd>(std::make_unique<cNet>(QStringLiteral("N")));
    pInsert->Apply(b.doc);
    history.Record(std::move(pInsert));
    EXPECT_EQ(NetNames(b.doc), (QStringList{"A", "B", "N"}));
    history.Undo();
    EXPECT_EQ(NetNames(b.doc), (QStringList{"A", "B"}));
    history.Redo();
    EXPECT_EQ(NetNames(b.doc), (QStringList{"A", "B", "N"}));

    // A deleted net comes back at the end of the array, with its pads.
    cNet* pA = &NetAt(b.doc, 0);
    history.Execute(std::make_unique<CDeleteNetCmd>(pA));
    EXPECT_EQ(NetNames(b.doc), (QStringList{"B", "N"}));
    EXPECT_EQ(b.pads[0]->GetNet(), nullptr);
    history.Undo();
    EXPECT_EQ(NetNames(b.doc), (QStringList{"B", "N", "A"}));
    // Net A has moved from index 0 to index 2, so it is followed by pointer from here on.
    EXPECT_EQ(b.pads[0]->GetNet(), pA);
    EXPECT_EQ(pA->GetPads(), (std::vector<cPad*>{b.pads[0], b.pads[1]}));

    // Rename: Do and Undo are the same swap.
    history.Execute(std::make_unique<CRenameNetCmd>(pA, QStringLiteral("VCC")));
    EXPECT_EQ(pA->m_name, QStringLiteral("VCC"));
    history.Undo();
    EXPECT_EQ(pA->m_name, QStringLiteral("A"));
    history.Redo();
    EXPECT_EQ(pA->m_name, QStringLiteral("VCC"));
    EXPECT_EQ(history.GetUndoDescription(), QStringLiteral("rename net"));
}

TEST(NetlistCommandsTest, ConnectionCommandsUndoRedo)
{
    Board b;
    auto& history = b.doc.GetHistory();
    cNet& net = NetAt(b.doc, 0);
    // These two connections bypass the history, so no undo below removes them and the count never
    // falls under 2.
    net.AddConnection("U1", "1");
    net.AddConnection("U1", "2");

    auto pAdd = std::make_unique<CAddNetConnectionCmd>(&net, "R1", "2");
    pAdd->Apply(b.doc);
    history.Record(std::move(pAdd));
    ASSERT_EQ(net.GetConnectionCount(), 3);
    EXPECT_EQ(net.GetConnection(2), (cNet::Connection{"R1", "2"}));
    history.Undo();
    EXPECT_EQ(net.GetConnectionCount(), 2);
    history.Redo();
    EXPECT_EQ(net.GetConnectionCount(), 3);

    // The list is U1-1, U1-2, R1-2. Deleting index 0 moves U1-2 to the front, and undo must insert
    // U1-1 at index 0 again, unlike a deleted net, which returns at the end.
    history.Execute(std::make_unique<CDeleteNetConnectionCmd>(&net, 0));
    EXPECT_EQ(net.GetConnection(0), (cNet::Connection{"U1", "2"}));
    history.Undo();
    EXPECT_EQ(net.GetConnection(0), (cNet::Connection{"U1", "1"}));
    EXPECT_EQ(net.GetConnectionCount(), 3);

    auto pModify = std::make_unique<CModifyNetConnectionCmd>(&net, 1, "U2", "5");
    pModify->Apply(b.doc);
    history.Record(std::move(pModify));
    EXPECT_EQ(net.GetConnection(1), (cNet::Connection{"U2", "5"}));
    history.Undo();
    EXPECT_EQ(net.GetConnection(1), (cNet::Connection{"U1", "2"}));
    history.Redo();
    EXPECT_EQ(net.GetConnection(1), (cNet::Connection{"U2", "5"}));
    EXPECT_EQ(history.GetUndoDescription(), QStringLiteral("modify net connection"));
}

TEST(NetlistCommandsTest, ComponentListCommandsUndoRedo)
{
    Board b;
    auto& history = b.doc.GetHistory();
    const auto entry = [&](std::size_t i) -> cCompData& {
        return static_cast<cCompData&>(*b.doc.GetComponents()[i]);
    };

    // Index 1 is C2, and the field constant limits the change to its footprint name.
    history.Execute(std::make_unique<CModifyCompListCmd>(1, QStringLiteral("C0805"),
                                                         CModifyCompListCmd::kFieldFootprint));
    EXPECT_EQ(entry(1).m_footprintName, QStringLiteral("C0805"));
    history.Undo();
    EXPECT_EQ(entry(1).m_footprintName, QStringLiteral("RAD0.2"));

    history.Execute(std::make_unique<CDeleteFromCompListCmd>(0));
    EXPECT_EQ(ComponentIds(b.doc), QStringList{"C2"});
    history.Undo();
    EXPECT_EQ(ComponentIds(b.doc), (QStringList{"C1", "C2"}));

    // The page appends the entry itself and records the command made with none.
    b.doc.AddComponent(std::make_unique<cCompData>("???", "Footprint Name", "Description"));
    // Record does not run the command, so the entry is not added twice. Undo must take the last
    // entry and keep it for the redo.
    history.Record(std::make_unique<CAddToCompListCmd>());
    history.Undo();
    EXPECT_EQ(ComponentIds(b.doc), (QStringList{"C1", "C2"}));
    history.Redo();
    EXPECT_EQ(ComponentIds(b.doc), (QStringList{"C1", "C2", "???"}));
    EXPECT_EQ(history.GetUndoDescription(), QStringLiteral("add to component list"));
}

// Footprint pads follow the connections that name them through every command.
TEST(NetlistCommandsTest, FootprintPadsFollowTheConnections)
{
    CTavopcbDoc doc;
    cFootPrint* pU1 = AddFootprint(doc, QStringLiteral("U1"), 3);
    cFootPrint* pR1 = AddFootprint(doc, QStringLiteral("R1"), 2);
    auto& history = doc.GetHistory();

    CNetlistImportCmd::Nets nets;
    nets.push_back(std::make_unique<cNet>(QStringLiteral("GND")));
    nets.back()->AddConnection("U1", "1");
    nets.back()->AddConnection("R1", "2");
    // Taken before the import, which empties nets.
    cNet* pGnd = nets.back().get();
    history.Record(std::make_unique<CNetlistImportCmd>(doc, &nets, nullptr, true, false));
    EXPECT_EQ(pU1->FindPad("1")->GetNet(), pGnd);
    EXPECT_EQ(pR1->FindPad("2")->GetNet(), pGnd);
    EXPECT_EQ(pU1->FindPad("2")->GetNet(), nullptr);

    auto pAdd = std::make_unique<CAddNetConnectionCmd>(pGnd, "U1", "3");
    pAdd->Apply(doc);
    history.Record(std::move(pAdd));
    EXPECT_EQ(pU1->FindPad("3")->GetNet(), pGnd);

    // Slot 0 changes from U1-1 to U1-2, so pad 1 has to be released as well as pad 2 joined.
    auto pModify = std::make_unique<CModifyNetConnectionCmd>(pGnd, 0, "U1", "2");
    pModify->Apply(doc);
    history.Record(std::move(pModify));
    EXPECT_EQ(pU1->FindPad("1")->GetNet(), nullptr);
    EXPECT_EQ(pU1->FindPad("2")->GetNet(), pGnd);

    // The list is now U1-2, R1-2, U1-3, so index 1 is the R1 connection.
    history.Execute(std::make_unique<CDeleteNetConnectionCmd>(pGnd, 1));
    EXPECT_EQ(pR1->FindPad("2")->GetNet(), nullptr);
    EXPECT_FALSE(pGnd->HasPad(pR1->FindPad("2")));

    auto pInsert = std::make_unique<CInsertNetCmd>(std::make_unique<cNet>(QStringLiteral("N")));
    // The connections are added before Apply, because that is when they are matched to pads.
    cNet* pN = pInsert->GetNet();
    pN->AddConnection("R1", "1");
    pN->AddConnection("U1", "2"); // taken by GND: stays there
    pInsert->Apply(doc);
    history.Record(std::move(pInsert));
    EXPECT_EQ(pR1->FindPad("1")->GetNet(), pN);
    EXPECT_EQ(pU1->FindPad("2")->GetNet(), pGnd);

    // Takes back the insert, the delete, the modify and the add, in that order, leaving only the
    // import with U1-1 and R1-2.
    for (int i = 0; i < 4; ++i)
        history.Undo();
    EXPECT_EQ(pR1->FindPad("1")->GetNet(), nullptr);
    EXPECT_EQ(pR1->FindPad("2")->GetNet(), pGnd);
    EXPECT_EQ(pU1->FindPad("1")->GetNet(), pGnd);
    EXPECT_EQ(pU1->FindPad("2")->GetNet(), nullptr);
    EXPECT_EQ(pU1->FindPad("3")->GetNet(), nullptr);
    // The fifth undo reverses the import itself; the document started without nets, so none
    // remain.
    history.Undo();
    EXPECT_TRUE(doc.GetNets().empty());
    EXPECT_EQ(pU1->FindPad("1")->GetNet(), nullptr);
    // Replays all five commands. U1-2 must go to GND again although N names it too, because GND's
    // change is redone first.
    while (history.CanRedo())
        history.Redo();
    EXPECT_EQ(pR1->FindPad("1")->GetNet(), pN);
    EXPECT_EQ(pU1->FindPad("2")->GetNet(), pGnd);
    EXPECT_EQ(pR1->FindPad("2")->GetNet(), nullptr);
}

} // namespace
