/*
 * Runs the view's CAM export command on small boards built in memory and checks the files written,
 * the messages and the opening of the report. The basic fixture holds a single pad and covers
 * cancelling, refused names, a file that cannot be written and a report that cannot be shown. The
 * derived fixture adds a filled plane and follows it as the board changes: a whole design rule
 * check reports the outdated fill, and the export asks whether to update it before showing its
 * sheet. Scripted services answer the message boxes, while m_answer decides the sheet's result and
 * may edit the request.
 */
#include "document/CDRCProgress.h"
#include "document/CDRCTask.h"
#include "document/CTavopcbDoc.h"
#include "document/IDocumentUi.h"
#include "interchange/CCamExport.h"
#include "model/CAppSettings.h"
#include "model/CDRCError.h"
#include "model/CDRCErrorList.h"
#include "model/LayerTable.h"
#include "model/SPolyLocator.h"
#include "model/cCompData.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "model/cTrack.h"
#include "platform/CScriptedUiServices.h"
#include "resources/CommandIds.h"
#include "tests/common/TestEnvironment.h"
#include "tests/view/ScriptedCamUi.h"
#include "view/CTavopcbView.h"
#include "view/IViewUi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <gtest/gtest.h>
#include <memory>

namespace {

class CamExportCommand : public testing::Test {
protected:
    void SetUp() override
    {
        ClearTestSettings();
        m_pDoc = std::make_unique<CTavopcbDoc>();
        // Each enabled layer is one bit in the mask, at the position of its layer number.
        m_pDoc->SetEnabledLayers((1u << kLayerTop) | (1u << kLayerBottom));
        auto pad = std::make_unique<cPad>();
        pad->SetPadKind(cPad::kThroughHole);
        pad->SetBox({0, 0, 1600, 1600});
        m_pDoc->AddObject(std::move(pad), CTavopcbDoc::kSetDocument);
        // Only the name is set and nothing is saved, so the folder starts empty and the file lists
        // below show the export's output alone. The export takes its folder and the stem Amp from
        // this path.
        m_pDoc->SetPathName(m_dir.filePath(QStringLiteral("Amp.pcb")), false);
        m_pView = std::make_unique<CTavopcbView>();
        m_pDoc->AddView(m_pView.get());
    }
    // The view has to leave the document while both still exist; the members are destroyed only
    // afterwards, the view first.
    void TearDown() override { m_pDoc->RemoveView(m_pView.get()); }
    void Run()
    {
        const auto* pEntry = m_pView->FindCommand(kIdExportCamFiles);
        ASSERT_NE(pEntry, nullptr);
        pEntry->handler(kIdExportCamFiles);
    }

    QTemporaryDir m_dir;
    CAppSettings m_settings;
    CScriptedUiServices m_services;
    CUiServicesScope m_scope{&m_services};
    CScriptedCamUi m_ui;
    std::unique_ptr<CTavopcbDoc> m_pDoc;
    std::unique_ptr<CTavopcbView> m_pView;
};

TEST_F(CamExportCommand, CancelWritesNothingAndOkWritesFilesThenOpensTheReport)
{
    // No m_answer is set yet, and the scripted sheet then counts as cancelled.
    Run();
    ASSERT_EQ(m_ui.m_shown.size(), 1u);
    // This reference is used only before the second Run, which adds another request to m_shown and
    // may move the stored ones.
    const CCamExportRequest& shown = m_ui.m_shown.front();
    EXPECT_EQ(QDir(shown.folder), QDir(m_dir.path()));
    EXPECT_EQ(shown.entries[kLayerTop].name, QStringLiteral("Amp.g01"));
    // The constant adds bits 0 and 26 to the bits of the two enabled copper layers.
    EXPECT_EQ(shown.layerMask, (1u << kLayerTop) | (1u << kLayerBottom) | 0x4000001u);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{});
    EXPECT_TRUE(m_ui.m_output.isEmpty());

    m_ui.m_answer = [](CCamExportRequest&) { return true; };
    Run();
    // Sorting by name fixes the order, so the whole list can be compared and an unexpected extra
    // file fails the test.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{"Amp.drl", "Amp.dru", "Amp.g01", "Amp.g02", "Amp.g26", "Amp.txt"}));
    EXPECT_TRUE(m_ui.m_output.startsWith(QStringLiteral("\fWriting CAM files:\n")));
    EXPECT_TRUE(m_ui.m_output.contains(m_dir.filePath(QStringLiteral("Amp.g01")) + "\n"));
    EXPECT_EQ(m_services.OpenedWithDefaultProgram(),
              QStringList{m_dir.filePath(QStringLiteral("Amp.txt"))});
    // Depth 0 means that each wait cursor begun was also ended, and the next line makes sure there
    // was one at all.
    EXPECT_EQ(m_services.WaitCursorDepth(), 0);
    EXPECT_GE(m_services.WaitCursorBegins(), 1);
}

TEST_F(CamExportCommand, RefusedNamesShowWhyAndWriteNothing)
{
    m_ui.m_answer = [](CCamExportRequest& r) {
        // The name would lead out of the chosen folder. The sheet is accepted, so the refusal has
        // to come from the export itself, before the first file is written.
        r.entries[kLayerTop].name = QStringLiteral("../Amp.g01");
        return true;
    };
    Run();
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{});
    ASSERT_EQ(m_services.Messages().size(), 1u);
    EXPECT_EQ(m_services.LastMessage(),
              QStringLiteral("The file name \"../Amp.g01\" is not a plain file name."));
    EXPECT_TRUE(m_services.OpenedWithDefaultProgram().isEmpty());
}

// A run that could not write one of its files said so in the output window only, and left the
// files it did write beside the previous export's. No file is replaced then, and a message box
// names the file and why.
TEST_F(CamExportCommand, AFileThatCannotBeWrittenIsNamedAndNoFileIsReplaced)
{
    m_ui.m_answer = [](CCamExportRequest&) { return true; };
    // A directory under the name of an output file makes just that file unwritable, with EISDIR as
    // the reason. Amp.g01 could be written, so its old content shows that the export replaces
    // nothing unless every file succeeds.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Amp.g02")));
    ASSERT_TRUE(WriteTestFile(m_dir.filePath(QStringLiteral("Amp.g01")), "the last export's"));
    Run();
    // QDir::Files leaves out the directory Amp.g02, so the earlier Amp.g01 is the only entry
    // expected.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"Amp.g01"});
    EXPECT_EQ(ReadTestFile(m_dir.filePath(QStringLiteral("Amp.g01"))), "the last export's");
    ASSERT_EQ(m_services.Messages().size(), 1u);
    EXPECT_EQ(m_services.LastMessage(),
              QStringLiteral("No manufacturing file was written, and the files in %1 are as they "
                             "were, since these could not be written:\n%2: %3")
                  .arg(QDir::toNativeSeparators(m_dir.path()),
                       QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("Amp.g02"))),
                       qt_error_string(EISDIR)));
    EXPECT_TRUE(m_services.OpenedWithDefaultProgram().isEmpty());
}

// A desktop without a program for the report left the user with no sign of the file written.
TEST_F(CamExportCommand, AReportNoProgramCanShowTellsWhereItWasWritten)
{
    m_ui.m_answer = [](CCamExportRequest&) { return true; };
    // Only the opening of the report fails; the files are written as usual, so the message has to
    // give the path.
    m_services.FailOpening(true);
    Run();
    const QString report = m_dir.filePath(QStringLiteral("Amp.txt"));
    EXPECT_TRUE(QFile::exists(report));
    EXPECT_EQ(m_services.LastMessage(),
              QStringLiteral("The manufacturing report has been written to %1, but no program "
                             "on this desktop can show it.")
                  .arg(QDir::toNativeSeparators(report)));
}

// The check warned only about planes without a fill, and the export wrote a plane's old
// copper over pads placed after the fill. The board: U1 and U2 joined on Top by net SIG, both
// pin 2 on GND, a GND plane on Inner 1 over the board, filled; then J1, a through-hole part,
// placed inside the plane.
class StalePlane : public CamExportCommand {
protected:
    void SetUp() override
    {
        CamExportCommand::SetUp();
        // The base fixture's pad goes, so that the board holds only what is built here. The
        // document, its view and its path name stay in use.
        m_pDoc->DeleteContents();
        m_pDoc->SetOutlineRect({0, -40000, 60000, 0});
        m_pDoc->SetEnabledLayers((1u << kLayerTop) | (1u << kLayerBottom) | (1u << kLayerInner1));
        CTavopcbDoc::OwnedObjects objects;
        for (const auto& [id, x] : {std::pair{"U1", 10000}, std::pair{"U2", 40000}}) {
            auto pFootprint = std::make_unique<cFootPrint>();
            pFootprint->SetId(QString::fromLatin1(id));
            // Pin 1 lies at the footprint's origin and pin 2 at y -2540. The matrix then moves the
            // origin to (x, -10000), which puts U1's pins at (10000, -10000) and (10000, -12540).
            for (int pin = 1; pin <= 2; ++pin)
                pFootprint->AddChild(ThroughHole(0, -(pin - 1) * 2540, QString::number(pin)));
            pFootprint->RecalcBounds();
            pFootprint->SetMatrix({1, 0, double(x), 0, 1, -10000});
            m_pDoc->AddComponent(std::make_unique<cCompData>(QString::fromLatin1(id),
                                                             QStringLiteral("PAIR"), QString()));
            objects.push_back(std::move(pFootprint));
        }
        auto pTrack = std::make_unique<cTrack>();
        pTrack->SetLayer(kLayerTop);
        pTrack->SetWidth(300);
        // The track runs between the centres of pin 1 of U1 and pin 1 of U2, the two pins that net
        // SIG joins below.
        pTrack->AddPoint({10000, -10000}, nullptr);
        pTrack->AddPoint({40000, -10000}, nullptr);
        pTrack->RecalcBounds(nullptr);
        objects.push_back(std::move(pTrack));
        auto pPlane = std::make_unique<cPlane>();
        pPlane->SetLayer(kLayerInner1);
        // The ring keeps 2000 units inside the board outline on all four sides.
        const CPoint ring[4] = {{2000, -38000}, {58000, -38000}, {58000, -2000}, {2000, -2000}};
        pPlane->SetPoints(ring);
        pPlane->RecalcBounds(nullptr);
        // The pointer is taken before ownership moves to the document; it stays valid because the
        // object itself does not move.
        m_pPlane = pPlane.get();
        objects.push_back(std::move(pPlane));
        m_pDoc->AddObjects(std::move(objects), CTavopcbDoc::kSetDocument);
        for (const auto& [name, pin] : {std::pair{"SIG", 1}, std::pair{"GND", 2}}) {
            auto pNet = std::make_unique<cNet>(QString::fromLatin1(name));
            pNet->AddConnection(QStringLiteral("U1"), QString::number(pin));
            pNet->AddConnection(QStringLiteral("U2"), QString::number(pin));
            m_pDoc->AddNet(std::move(pNet));
        }
        // The nets name their pins by text, so they are linked to the board's parts once both are
        // present. Connectivity is marked for recalculation after that, and the plane is filled
        // last, from the finished state.
        m_pDoc->RelinkNets();
        m_pDoc->ResolveNets();
        m_pDoc->MarkConnectivityDirty();
        m_pDoc->RecalcExtents();
        // The steps are normally done in idle time. No event loop runs here, so they are repeated
        // until none is left.
        while (m_pDoc->ConnectivityIdleStep()) {
        }
        ASSERT_TRUE(m_pDoc->UpdatePlane(*m_pPlane));
    }
    static std::unique_ptr<cPad> ThroughHole(std::int32_t x, std::int32_t y, const QString& pin)
    {
        auto pPad = std::make_unique<cPad>();
        pPad->SetPadKind(cPad::kThroughHole);
        pPad->SetShape(PadShape::kRound);
        // The box is centred on (x, y) and 1600 wide, so the round pad reaches 800 from its
        // centre.
        pPad->SetBox({x - 800, y - 800, x + 800, y + 800});
        pPad->SetHoleSize(800, 800);
        pPad->SetPinName(pin);
        return pPad;
    }
    // J1 placed as a library footprint is: one undoable add.
    void PlaceJ1()
    {
        auto pFootprint = std::make_unique<cFootPrint>();
        pFootprint->SetId(QStringLiteral("J1"));
        pFootprint->AddChild(ThroughHole(0, 0, QStringLiteral("1")));
        pFootprint->AddChild(ThroughHole(2540, 0, QStringLiteral("2")));
        pFootprint->RecalcBounds();
        // J1's pads land at (25000, -30000) and (27540, -30000), well inside the plane. The first
        // centre is the point where the test looks for copper.
        pFootprint->SetMatrix({1, 0, 25000, 0, 1, -30000});
        CTavopcbDoc::OwnedObjects objects;
        objects.push_back(std::move(pFootprint));
        ASSERT_TRUE(m_pDoc->AddWithUndo(objects));
    }
    // The records of a whole check that name a plane needing an update.
    static std::vector<const cPCBObject*> StaleRecords(CTavopcbDoc& doc)
    {
        // The callback steps the check to its end at once. Each call runs the whole check again,
        // so the document's error list afterwards belongs to the latest call. The pointers
        // returned are the document's own objects.
        EXPECT_TRUE(CDRCTask::Run(doc, [](CDRCProgress& progress) {
            while (progress.Step()) {
            }
        }));
        std::vector<const cPCBObject*> planes;
        const CDRCErrorList& errors = doc.GetErrorList();
        for (std::size_t i = 0; i < errors.GetCount(); ++i)
            if (errors.GetAt(i).GetType() == DRCError::kPlaneNeedsUpdate)
                planes.push_back(errors.GetAt(i).GetObjectA());
        return planes;
    }
    bool CopperAt(CPoint p) const
    {
        // The locator is built anew for each question, because an update changes the fill. A
        // result other than 0 counts as copper; the plane must have a fill.
        return SPolyLocator(*m_pPlane->GetFill()).Locate(p.x, p.y) != 0;
    }

    cPlane* m_pPlane = nullptr;
};

TEST_F(StalePlane, APlaneFilledBeforeAPartWasPlacedIsReportedAndUpdatedBeforeTheExport)
{
    EXPECT_TRUE(StaleRecords(*m_pDoc).empty());
    PlaceJ1();
    // Adding a part does not refill the plane: the old copper still covers the centre of J1's
    // first pad.
    EXPECT_TRUE(CopperAt({25000, -30000}));
    const std::vector<const cPCBObject*> stale = StaleRecords(*m_pDoc);
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_EQ(stale.front(), m_pPlane);
    // Clicked in the error list, the record marks the plane and brings it into the view, as
    // other records do with theirs.
    m_pPlane->SetFlags(0, cPCBObject::kFlagDRCError);
    // The list is the one left by the StaleRecords call above, so it holds the plane's record.
    const CDRCErrorList& errors = m_pDoc->GetErrorList();
    for (std::size_t i = 0; i < errors.GetCount(); ++i)
        if (errors.GetAt(i).GetType() == DRCError::kPlaneNeedsUpdate)
            errors.GetAt(i).ZoomTo(*m_pDoc, *m_pView);
    // The flag was cleared just before the loop, so it can only have been set by ZoomTo.
    EXPECT_TRUE(m_pPlane->GetFlags() & cPCBObject::kFlagDRCError);
    EXPECT_EQ(DRCError::Format(DRCError::kPlaneNeedsUpdate),
              std::string("Power plane needs updating"));
    // Undone, the board is the copper the fill was made from again; redone, it is not.
    m_pDoc->GetHistory().Undo();
    // No fill is made between these checks. The plane counts as current again merely because the
    // board matches its fill, so the result depends on the board's content and not on whether an
    // edit took place.
    EXPECT_TRUE(StaleRecords(*m_pDoc).empty());
    m_pDoc->GetHistory().Redo();
    EXPECT_EQ(StaleRecords(*m_pDoc).size(), 1u);

    // Cancel ends the export before the sheet; No exports the old copper.
    m_ui.m_answer = [](CCamExportRequest&) { return false; };
    // The answer is for the question about the planes, which comes before the sheet. An empty
    // m_shown proves that the command stopped there.
    m_services.AnswerNextMessage(MsgResult::Cancel);
    Run();
    EXPECT_EQ(m_services.LastMessage(),
              QStringLiteral("Power plane needs updating.\nUpdate the power planes before the "
                             "export?"));
    EXPECT_TRUE(m_ui.m_shown.empty());
    // The question is passed and the sheet appears, but m_answer still returns false, so this run
    // ends at the sheet without writing files. The copper over the pad shows that No leaves the
    // fill alone.
    m_services.AnswerNextMessage(MsgResult::No);
    Run();
    EXPECT_EQ(m_ui.m_shown.size(), 1u);
    EXPECT_TRUE(CopperAt({25000, -30000}));

    // Yes fills the plane again, around J1's pads, and the export goes on.
    m_ui.m_answer = [](CCamExportRequest&) { return true; };
    m_services.AnswerNextMessage(MsgResult::Yes);
    Run();
    EXPECT_EQ(m_ui.m_shown.size(), 2u);
    // The pad's centre is now free of copper. The point 4000 units below it, 3200 beyond the pad's
    // edge and still inside the ring, keeps its copper, so the plane was cut around the pad and
    // not emptied.
    EXPECT_FALSE(CopperAt({25000, -30000}));
    EXPECT_TRUE(CopperAt({25000, -34000}));
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("Amp.g05"))));
    // A further run must not ask again, since the fill made after Yes is current. The count is
    // compared because the earlier messages stay recorded.
    const std::size_t messages = m_services.Messages().size();
    Run();
    EXPECT_EQ(m_services.Messages().size(), messages);
    EXPECT_TRUE(StaleRecords(*m_pDoc).empty());

    // The fill is stored with the board: opened again, it is the copper the board gives.
    const QString path = m_dir.filePath(QStringLiteral("Amp.pcb"));
    ASSERT_TRUE(m_pDoc->OnSaveDocument(path));
    // A second document reads the file, so its fill comes from what was saved and not from
    // m_pDoc's memory. An empty result means that the stored fill still matches the board after
    // the round trip.
    CTavopcbDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    EXPECT_TRUE(StaleRecords(reopened).empty());
}

} // namespace
