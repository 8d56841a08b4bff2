/*
 * Runs the whole program on a test shell and checks the round trip between a board and the
 * footprint editor, plus netlist import into a board. A test puts a footprint on the board,
 * selects it, sends the edit command and works in the editor document that opens; closing that
 * window or leaving the program writes the change back to the board as one undo step. The import
 * tests write small libraries and netlists to a temporary folder and point the library settings at
 * it. Window closing and deletion are partly deferred, so the helpers pump events and idle work
 * before results are read.
 */
#include "app/CAppShell.h"
#include "app/CMainFrame.h"
#include "app/COutputBar.h"
#include "app/COutputEdit.h"
#include "app/CTavoPCBAutomation.h"
#include "app/CTavopcbApp.h"
#include "document/CCommandHistory.h"
#include "document/CFootPrintDoc.h"
#include "document/CTavopcbDoc.h"
#include "interchange/CNetlistImport.h"
#include "library/CLibraryFile.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "platform/CCommandRouter.h"
#include "platform/CDocTemplate.h"
#include "platform/CIdleScheduler.h"
#include "platform/CScriptedUiServices.h"
#include "resources/CommandIds.h"
#include "tests/app/AppShellFixture.h"
#include "tests/common/TestEnvironment.h"
#include "tests/model/PadTestSupport.h"
#include "view/CFootPrintView.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"
#include "view/IViewUi.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kIdEditFootprint = 33086;

// Answers Renumber Pads with a fixed choice.
class CFakeViewUi : public IViewUi {
public:
    bool RunPrintOptions(CTavopcbView&) override { return false; }
    bool RunRenumberPads(CTavopcbView&, PadRenumberChoice& choice) override
    {
        // Counted before the answer is looked at, so a refused run counts too.
        ++m_renumberRuns;
        if (!m_accept)
            return false;
        // Written only on acceptance; after a refusal the caller's choice is as it was.
        choice = m_choice;
        return true;
    }
    bool m_accept = true;
    PadRenumberChoice m_choice;
    int m_renumberRuns = 0;
};

// The program with the real board and footprint editor documents and views.
class FootprintCommands : public AppShellFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        CDocumentKinds kinds = BoardKinds();
        kinds.footprint = [] { return std::make_unique<CFootPrintDoc>(); };
        kinds.footprintView = [] { return new CFootPrintView; };
        // The program gets a pointer to the fixture's own object, so a test can change the answer
        // between two commands.
        kinds.pViewUi = &m_viewUi;
        // A fatal failure inside a helper ends only that helper; the wrapper makes it end SetUp as
        // well, before the board is looked up.
        ASSERT_NO_FATAL_FAILURE(Start(std::move(kinds)));
        m_pBoard = FirstBoard();
        ASSERT_NE(m_pBoard, nullptr);
    }

    std::vector<CDocument*> Editors() const
    {
        return m_app->GetDocTemplate(CTavopcbApp::kFootprints)->GetDocuments();
    }
    QMenu* Menu(const QString& title) const
    {
        // Titles are compared with their ampersand, as in "&File". The bar is read anew on each
        // call, because its menus differ between the board and the editor.
        for (QAction* pAction : Frame()->menuBar()->actions())
            if (pAction->menu() && pAction->text() == title)
                return pAction->menu();
        return nullptr;
    }
    static QStringList Texts(QMenu* pMenu)
    {
        // Emitted by hand so that items set up on opening have their current text without the menu
        // being shown.
        Q_EMIT pMenu->aboutToShow();
        QStringList texts;
        for (const QAction* pAction : pMenu->actions())
            texts << pAction->text();
        return texts;
    }
    static QStringList PinNames(const cFootPrint& footprint)
    {
        // Names come in child order, not by position, and children that are not pads are skipped.
        QStringList names;
        for (const auto& pChild : footprint.GetChildren())
            if (pChild->GetType() == cPCBObject::kTypePad)
                names << static_cast<const cPad&>(*pChild).GetPinName();
        return names;
    }
    // The board's one footprint (the edit replaces the object).
    const cFootPrint* BoardFootprint() const
    {
        for (const auto& p : m_pBoard->GetObjects())
            if (p->GetType() == cPCBObject::kTypeFootPrint)
                return static_cast<const cFootPrint*>(p.get());
        return nullptr;
    }
    cFootPrint* AddFootprint()
    {
        auto pFootprint = std::make_unique<cFootPrint>();
        pFootprint->SetName(QStringLiteral("DIP2"));
        pFootprint->SetId(QStringLiteral("U1"));
        // The right pad is added first, so the child order is "2" (x 2540), then "1" (x 0).
        // Renumbering by position therefore gives names in the reverse of child order, which tells
        // the two orders apart.
        for (std::int32_t x : {2540, 0}) {
            auto pPad = MakePad(cPad::kThroughHole, PadShape::kRound, x, 0, 1500, 1500);
            pPad->SetPinName(x == 0 ? QStringLiteral("1") : QStringLiteral("2"));
            pFootprint->AddChild(std::move(pPad));
        }
        pFootprint->RecalcBounds();
        // The board takes ownership. The returned pointer is good only until an edit replaces the
        // object.
        return static_cast<cFootPrint*>(
            m_pBoard->AddObject(std::move(pFootprint), CTavopcbDoc::kSetDocument));
    }
    CFootPrintDoc* OpenEditor(cFootPrint* pFootprint)
    {
        auto* pView = dynamic_cast<CTavopcbView*>(Frame()->GetActiveView());
        // An ASSERT macro cannot be used in a function that returns a value, hence the check and
        // the separate return.
        EXPECT_NE(pView, nullptr);
        if (!pView)
            return nullptr;
        // The edit command acts on the dominant object, so the selection has to come before it.
        pView->Select(pFootprint, false);
        EXPECT_TRUE(GetCommandRouter().SendCommand(kIdEditFootprint));
        QCoreApplication::processEvents();
        GetIdleScheduler().RunUntilIdle();
        // The last document in the list is taken as the one just opened; null means that no editor
        // came up.
        return Editors().empty() ? nullptr : dynamic_cast<CFootPrintDoc*>(Editors().back());
    }
    // Close on the active window; its frame goes when control would return to the event loop.
    void CloseActive()
    {
        ASSERT_TRUE(GetCommandRouter().SendCommand(kIdFileClose));
        // Plain processEvents does not deliver deferred deletes when called outside an event loop,
        // so they are sent explicitly first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    void WriteLibrary(const QString& path, const char* name, std::int32_t width)
    {
        CLibraryFile lib;
        ASSERT_EQ(lib.Create(path), 0);
        auto pFootprint = std::make_unique<cFootPrint>();
        pFootprint->SetName(QString::fromLatin1(name));
        // The second pad sits at x = width, which sets how wide the footprint is: 2000 for the
        // user's R_0805 against 9000 for the standard one. A width of 0 would name both pads "1".
        for (std::int32_t x : {0, width}) {
            auto pPad =
                MakePad(cPad::kSurfaceMount, PadShape::kRectangular, x, 0, 1000, 1000, 0, 1);
            pPad->SetPinName(x == 0 ? QStringLiteral("1") : QStringLiteral("2"));
            pFootprint->AddChild(std::move(pPad));
        }
        pFootprint->RecalcBounds();
        CLibraryItemHeader header(name, "", kLibraryFootprint);
        // The item data is made from a borrowed pointer; the footprint still belongs to this
        // function and is freed at its end.
        ASSERT_TRUE(lib.AddItemFromMemFile(header, CLibraryFile::MakeItemData({pFootprint.get()})));
    }

    QTemporaryDir m_dir;
    CScriptedUiServices m_ui;
    // Holds the address of m_ui, so it must stay declared after it: members are destroyed in
    // reverse order, and the scope ends first.
    CUiServicesScope m_uiScope{&m_ui};
    CFakeViewUi m_viewUi;
    // Not owned; set once the program has started.
    CTavopcbDoc* m_pBoard = nullptr;
};

} // namespace

TEST_F(FootprintCommands, EditingInTheEditorWindowAndClosingItIsOneUndoStepOfTheBoard)
{
    cFootPrint* pFootprint = AddFootprint();
    // Only a footprint as the dominant object can be edited.
    EXPECT_FALSE(GetCommandRouter().UpdateCommand(kIdEditFootprint).m_enabled.value_or(true));

    CFootPrintDoc* pEditor = OpenEditor(pFootprint);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_EQ(pEditor->GetTitle(), QStringLiteral("Footprint Editor - DIP2"));
    // The two pads are separate objects in the editor document.
    EXPECT_EQ(pEditor->GetObjectCount(), 2u);
    EXPECT_EQ(CTool::GetCurrentToolId(), CTool::kSelectTool);
    auto* pEditView = dynamic_cast<CFootPrintView*>(Frame()->GetActiveView());
    ASSERT_NE(pEditView, nullptr);
    ASSERT_EQ(pEditView->GetDocument(), pEditor);

    // The editor's own menu, with the board's name on its Close item.
    QMenu* pFile = Menu(QStringLiteral("&File"));
    QMenu* pEdit = Menu(QStringLiteral("&Edit"));
    ASSERT_TRUE(pFile && pEdit);
    const QString close = QStringLiteral("&Close and Update ") + m_pBoard->GetTitle();
    EXPECT_TRUE(Texts(pFile).contains(close));
    const QStringList edit = Texts(pEdit);
    const auto origin = edit.indexOf(QStringLiteral("Set &Origin"));
    // indexOf gives -1 for a missing item, and mid would then read from the start of the list.
    ASSERT_GE(origin, 0);
    EXPECT_EQ(edit.mid(origin + 1, 2), QStringList({"Al&ign Pads to Grid", "Renumber Pads..."}));
    Frame()->grab().save(TestOutputPath(QStringLiteral("footprint-editor.png")));
    pFile->popup(Frame()->mapToGlobal(QPoint(10, 30)));
    QCoreApplication::processEvents();
    pFile->grab().save(TestOutputPath(QStringLiteral("footprint-editor-file-menu.png")));
    pFile->close();

    // Renumber Pads needs a selected pad; the dialog's choice names them left to right.
    EXPECT_FALSE(
        GetCommandRouter().UpdateCommand(CFootPrintView::kIdRenumberPads).m_enabled.value_or(true));
    std::vector<cPCBObject*> all;
    for (const auto& p : pEditor->GetObjects())
        all.push_back(p.get());
    pEditView->SetSelection(all);
    // An unset state falls back to the value that fails the check, here false and above true, so
    // the handler must have set it explicitly.
    EXPECT_TRUE(GetCommandRouter()
                    .UpdateCommand(CFootPrintView::kIdRenumberPads)
                    .m_enabled.value_or(false));
    // A refused dialog still counts as a handled command but must leave the document unmodified.
    m_viewUi.m_accept = false;
    EXPECT_TRUE(GetCommandRouter().SendCommand(CFootPrintView::kIdRenumberPads));
    EXPECT_FALSE(pEditor->IsModified());
    m_viewUi.m_accept = true;
    // Numbering from A1 gives A1 to the pad at x 0 and A2 to the one at x 2540; in child order
    // that reads A2, A1.
    m_viewUi.m_choice.start = QStringLiteral("A1");
    EXPECT_TRUE(GetCommandRouter().SendCommand(CFootPrintView::kIdRenumberPads));
    EXPECT_EQ(m_viewUi.m_renumberRuns, 2);
    EXPECT_EQ(pEditor->GetHistory().GetUndoDescription(), QStringLiteral("renumber pads"));

    // Closing writes the edit back as one step; undo brings the old pads back.
    const std::size_t before = m_pBoard->GetHistory().GetCount();
    // pEditor and pEditView must not be used after this.
    CloseActive();
    EXPECT_TRUE(Editors().empty());
    EXPECT_EQ(m_pBoard->GetHistory().GetCount(), before + 1);
    EXPECT_EQ(m_pBoard->GetHistory().GetUndoDescription(), QStringLiteral("footprint edit"));
    ASSERT_NE(BoardFootprint(), nullptr);
    EXPECT_EQ(PinNames(*BoardFootprint()), QStringList({"A2", "A1"}));
    EXPECT_EQ(BoardFootprint()->GetId(), QStringLiteral("U1"));
    ASSERT_TRUE(m_pBoard->GetHistory().Undo());
    ASSERT_NE(BoardFootprint(), nullptr);
    EXPECT_EQ(PinNames(*BoardFootprint()), QStringList({"2", "1"}));

    // An editor closed without changes records nothing.
    GetIdleScheduler().RunUntilIdle();
    // The footprint is looked up again because the edit and its undo replaced the object that
    // pFootprint pointed to.
    pEditor = OpenEditor(const_cast<cFootPrint*>(BoardFootprint()));
    ASSERT_NE(pEditor, nullptr);
    const std::size_t after = m_pBoard->GetHistory().GetCount();
    CloseActive();
    EXPECT_TRUE(Editors().empty());
    EXPECT_EQ(m_pBoard->GetHistory().GetCount(), after);
    GetIdleScheduler().RunUntilIdle();
    EXPECT_TRUE(Texts(Menu(QStringLiteral("&File"))).contains(QStringLiteral("&Close")));
}

// Leaving the program takes an open editor's edit into its board before the board is asked
// about saving, so cancelling (or saving) the board keeps the edit.
TEST_F(FootprintCommands, ExitWritesEditorsBackBeforeAskingAboutTheBoards)
{
    CFootPrintDoc* pEditor = OpenEditor(AddFootprint());
    ASSERT_NE(pEditor, nullptr);
    // Cleared after the footprint is added, so that a modified board at the end can only come from
    // the write-back.
    m_pBoard->SetModifiedFlag(false);
    const std::size_t before = m_pBoard->GetHistory().GetCount();
    pEditor->RemoveObjects({pEditor->GetObjects().back().get()}, 0);
    // An editor without changes writes nothing back, so the flag has to be set for this test to
    // mean anything.
    pEditor->SetModifiedFlag(true);

    // One answer is queued, for the question about the board. Cancelling it makes SaveAllModified
    // return false, yet the editor is already closed and its edit kept.
    m_ui.AnswerNextMessage(MsgResult::Cancel);
    EXPECT_FALSE(m_app->SaveAllModified());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Editors().empty());
    EXPECT_TRUE(m_pBoard->IsModified());
    EXPECT_EQ(m_pBoard->GetHistory().GetCount(), before + 1);
    ASSERT_NE(BoardFootprint(), nullptr);
    EXPECT_EQ(BoardFootprint()->GetChildren().size(), 1u);
}

// The import finds footprints in the user folder first, then in the standard one, and its
// placement is an undo step of its own before "netlist import".
TEST_F(FootprintCommands, NetlistImportPlacesFootprintsFromBothLibraryFolders)
{
    const QString user = m_dir.filePath(QStringLiteral("user"));
    const QString standard = m_dir.filePath(QStringLiteral("std"));
    // One library lies in a subfolder, so the search has to go below the standard folder itself.
    ASSERT_TRUE(QDir().mkpath(user) && QDir().mkpath(standard + QStringLiteral("/smd")));
    WriteLibrary(user + QStringLiteral("/mine.vlb"), "R_0805", 2000);
    WriteLibrary(standard + QStringLiteral("/smd/ic.vlb"), "SOIC8", 5000);
    // The same name in the standard folder is never reached: the user's comes first.
    WriteLibrary(standard + QStringLiteral("/r.vlb"), "R_0805", 9000);
    m_app->WriteProfileString(QStringLiteral("Directories"), QStringLiteral("userlib"), user);
    // The trailing slash is deliberate variety: the user folder is given without one, and both
    // must work.
    m_app->WriteProfileString(QStringLiteral("Directories"), QStringLiteral("stdlib"),
                              standard + QLatin1Char('/'));

    const QString path = m_dir.filePath(QStringLiteral("amp.net"));
    ASSERT_TRUE(WriteTestFile(path, "*PADS-PCB*\n*PART*\nR1 R_0805\nR2 R_0805\nU1 SOIC8\n"
                                    "J1 HDR2\nJ2 HDR2\n*SIGNAL* GND\nR1.1 U1.2\n*END*\n"));
    ASSERT_TRUE(CNetlistImport::ReadNetlist(*m_pBoard, CNetlistImport::kPadsPcb, path, true));

    std::map<QString, CRect> placed;
    for (const auto& p : m_pBoard->GetObjects())
        if (p->GetType() == cPCBObject::kTypeFootPrint)
            placed[static_cast<const cFootPrint&>(*p).GetId()] = p->GetBoundingRect().Normalized();
    // Five parts are listed, but J1 and J2 use HDR2, which neither folder has.
    ASSERT_EQ(placed.size(), 3u);
    const CRect& board = m_pBoard->GetBoardRect();
    EXPECT_EQ(placed["R1"].left, board.left);
    EXPECT_EQ(placed["R1"].bottom, board.bottom);
    // R2 starts where R1 ends, as both use the same footprint; U1 uses another and starts at R1's
    // right edge, back at the bottom of the board.
    EXPECT_EQ(placed["R2"].bottom, placed["R1"].top);
    EXPECT_LT(placed["R1"].Width(), 5000); // the user's footprint, not the wider one
    EXPECT_EQ(placed["U1"].left, placed["R1"].right);
    EXPECT_EQ(placed["U1"].bottom, board.bottom);
    // The whole text is compared, so HDR2 must be reported once although two parts need it.
    EXPECT_EQ(Frame()->GetOutputBar()->GetEdit()->toPlainText(),
              QStringLiteral("Format : PADS PCB\nReading ") + path +
                  QStringLiteral(" ...\nSuccessfully read netlist.\n"
                                 "Component footprint HDR2 not found.\n"));

    CCommandHistory& history = m_pBoard->GetHistory();
    EXPECT_EQ(history.GetUndoDescription(), QStringLiteral("netlist import"));
    // The first undo takes back the nets and leaves the three footprints; the second removes
    // those, and nothing else may be left to undo.
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(m_pBoard->GetNets().empty());
    EXPECT_EQ(m_pBoard->GetObjectCount(), 3u);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(m_pBoard->GetObjectCount(), 0u);
    EXPECT_FALSE(history.CanUndo());
}

// The automation object reads into a board of its own, which stays open even when nothing
// could be read; the boards open before are left alone.
TEST_F(FootprintCommands, AutomationImportNetlistReadsIntoANewBoard)
{
    // The folder holds no libraries, so R_0805 cannot be found. The last case still expects
    // success and one net: a missing footprint does not fail the import.
    for (const char* entry : {"userlib", "stdlib"})
        m_app->WriteProfileString(QStringLiteral("Directories"), QString::fromLatin1(entry),
                                  m_dir.path());
    const QString path = m_dir.filePath(QStringLiteral("amp.net"));
    ASSERT_TRUE(WriteTestFile(path, "*PADS-PCB*\n*PART*\nR1 R_0805\n*SIGNAL* GND\nR1.1\n*END*\n"));
    struct Case {
        std::int16_t format;
        QString netlist;
        bool result;
        std::size_t nets;
    };
    // The first two cases name a readable netlist, so only the format can fail them; the third has
    // a good format and a file that was never written.
    const Case cases[] = {
        {0, path, false, 0}, // no format chosen
        {8, path, false, 0},
        {CNetlistImport::kPadsPcb, m_dir.filePath(QStringLiteral("none.net")), false, 0},
        {CNetlistImport::kPadsPcb, path, true, 1},
    };
    CTavoPCBAutomation automation(*m_app);
    CDocTemplate* pBoards = m_app->GetDocTemplate(CTavopcbApp::kBoards);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Taken anew for each case, since the board added by the case before stays open.
        const std::size_t before = pBoards->GetDocumentCount();
        automation.m_nNetlistFormat = c.format;
        automation.m_csNetlist = c.netlist;
        EXPECT_EQ(automation.ImportNetlist(), c.result);
        ASSERT_EQ(pBoards->GetDocumentCount(), before + 1);
        auto* pNew = dynamic_cast<CTavopcbDoc*>(pBoards->GetDocuments().back());
        ASSERT_NE(pNew, nullptr);
        EXPECT_EQ(pNew->GetNets().size(), c.nets);
    }
    EXPECT_TRUE(m_pBoard->GetNets().empty());
}
