/*
 * Tests the footprint editor's view on a document of loose pads: renumbering them, aligning them
 * to a grid with settings of its own, and drawing them. The fixture shows a real window but leaves
 * OnInitialUpdate to each test, because the stored grid has to be written before that call reads
 * it. Pads are added directly to the document without an undo step, so the undo list holds only
 * what the commands under test record. Results are read back from the document's object list, in
 * the order in which the pads were added.
 */
#include "document/CFootPrintDoc.h"
#include "model/CAppSettings.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/TestEnvironment.h"
#include "tests/model/PadTestSupport.h"
#include "view/CFootPrintView.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class FootPrintViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        ClearTestSettings();
        m_pApp = std::make_unique<CAppSettings>();
        m_pDoc = std::make_unique<CFootPrintDoc>();
        m_pDoc->OnNewDocument();
        m_pView = std::make_unique<CFootPrintView>();
        m_pDoc->AddView(m_pView.get());
        m_pView->resize(600, 400);
        m_pView->show();
        // Waits until the window is really on screen. A failure here is fatal and keeps the test
        // body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pView.get()));
    }
    void TearDown() override
    {
        // The view goes first, while the document it is attached to and the settings still exist.
        m_pView.reset();
        m_pDoc.reset();
        m_pApp.reset();
    }
    cPad* AddPad(std::int32_t x, std::int32_t y)
    {
        return static_cast<cPad*>(
            m_pDoc->AddObject(MakePad(cPad::kThroughHole, PadShape::kRound, x, y, 1500, 1500),
                              CTavopcbDoc::kSetDocument));
    }
    // The pin names of the pads in list order.
    QStringList Names() const
    {
        QStringList names;
        for (const auto& p : m_pDoc->GetObjects())
            if (p->GetType() == cPCBObject::kTypePad)
                names << static_cast<const cPad&>(*p).GetPinName();
        return names;
    }
    // Collects the objects afresh on each call, so pointers from before an edit are not used
    // again.
    void SelectAll()
    {
        std::vector<cPCBObject*> all;
        for (const auto& p : m_pDoc->GetObjects())
            all.push_back(p.get());
        m_pView->SetSelection(all);
    }

    std::unique_ptr<CAppSettings> m_pApp;
    std::unique_ptr<CFootPrintDoc> m_pDoc;
    std::unique_ptr<CFootPrintView> m_pView;
    // Declared before the scope, which holds its address and therefore has to be destroyed first.
    CScriptedUiServices m_ui;
    CUiServicesScope m_scope{&m_ui};
};

TEST_F(FootPrintViewTest, RenumberingTablesNameThePadsInOneStep)
{
    m_pView->OnInitialUpdate();
    m_pDoc->SetOrigin(0, 0, false);
    // Added out of order on purpose, so that list order and position order differ and a numbering
    // by list order would fail.
    AddPad(2540, 0);
    AddPad(0, 0);
    AddPad(1270, 0);
    struct Case {
        const char* start;
        bool radial;
        PadSortSettings settings;
        QStringList names; // in list order: x = 2540, 0, 1270
    };
    // By default the pads are numbered by rising x: 0 gets the first name, 1270 the second and
    // 2540 the third, which reads 3, 1, 2 in list order. With s1 at +1 the direction turns round.
    // Letters carry like digits, so AZ is followed by BA and BB.
    const Case cases[] = {
        {"1", false, {}, {"3", "1", "2"}},
        {"1", false, {.s1 = +1}, {"1", "3", "2"}},
        {"A1", false, {}, {"A3", "A1", "A2"}},
        {"AZ", false, {}, {"BB", "AZ", "BA"}},
        // About the origin (0, 0): the pad at the origin has angle 0 like the right-hand ones,
        // the radius orders them (Increasing: farthest first).
        {"1", true, {.primaryIsFirstAxis = false}, {"1", "3", "2"}},
    };
    int steps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // Selected again for each case, since the previous renumbering may have put other objects
        // in the list.
        SelectAll();
        m_pView->RenumberPads(QString::fromLatin1(c.start), c.radial, c.settings);
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(m_pDoc->GetHistory().FillUndoList().size(), ++steps);
    }
    EXPECT_EQ(m_pDoc->GetHistory().FillUndoList().front(), QStringLiteral("1 - Renumber pads"));
    ASSERT_TRUE(m_pDoc->GetHistory().Undo());
    // One undo takes back the radial case only, so the names of the case before it return.
    EXPECT_EQ(Names(), (QStringList{"BB", "AZ", "BA"}));
}

TEST_F(FootPrintViewTest, OnlyLockedPadsAreRenumberedAfterTheUserAgrees)
{
    m_pView->OnInitialUpdate();
    cPad* pPad = AddPad(0, 0);
    pPad->SetFlags(cPCBObject::kFlagLocked, cPCBObject::kFlagLocked);
    SelectAll();
    m_ui.AnswerNextMessage(MsgResult::No);
    m_pView->RenumberPads(QStringLiteral("7"), false, {});
    // After No nothing is recorded, so the list is still empty.
    EXPECT_TRUE(m_pDoc->GetHistory().FillUndoList().isEmpty());
    m_ui.AnswerNextMessage(MsgResult::Yes);
    m_pView->RenumberPads(QStringLiteral("7"), false, {});
    EXPECT_EQ(Names(), QStringList{"7"});
    // Read from the document rather than through pPad, which may no longer be the object in the
    // list.
    const auto& renamed = *m_pDoc->GetObjects().front();
    EXPECT_FALSE(renamed.GetFlags() & cPCBObject::kFlagLocked);
}

TEST_F(FootPrintViewTest, GridOfItsOwnAndPadsAlignedToIt)
{
    // Written before OnInitialUpdate, which loads the editor's grid from these keys.
    GetSettings().WriteProfileDouble(QStringLiteral("Settings"), QStringLiteral("FPGridX"), 25.0);
    GetSettings().WriteProfileDouble(QStringLiteral("Settings"), QStringLiteral("FPGridY"), 25.0);
    GetSettings().WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("FPGridUnits"), 1);
    m_pView->OnInitialUpdate();
    EXPECT_EQ(m_pView->GetSnapGrid().GetSpacingX(), 25.0);
    m_pView->OnGridChanged({100.0, 100.0, 1});
    EXPECT_EQ(
        GetSettings().GetProfileDouble(QStringLiteral("Settings"), QStringLiteral("FPGridX"), 0),
        100.0);
    EXPECT_EQ(
        GetSettings().GetProfileDouble(QStringLiteral("Settings"), QStringLiteral("GridX"), -1),
        -1.0); // the board views' grid is left alone

    // 100 mil = 2540 um from the origin (0, 0).
    m_pDoc->SetOrigin(0, 0, false);
    m_pView->GetSnapGrid().SetOrigin({0, 0});
    // The nearest multiples of 2540 are 2540 for x = 2000 and 0 for y = 300, so this pad moves to
    // (2540, 0).
    AddPad(2000, 300);
    AddPad(5080, 0); // on a grid point already: moved by nothing, still in the step
    SelectAll();
    m_pView->OnAlignPadsToGrid();
    std::vector<CPoint> centres;
    for (const auto& p : m_pDoc->GetObjects())
        centres.push_back(static_cast<const cPad&>(*p).GetCenter());
    EXPECT_EQ(centres, (std::vector<CPoint>{{2540, 0}, {5080, 0}}));
    EXPECT_EQ(m_pDoc->GetHistory().FillUndoList(), QStringList{"1 - Align pads to grid"});
}

TEST_F(FootPrintViewTest, EditorPicture)
{
    for (int i = 0; i < 4; ++i) {
        AddPad(i * 2540, 0)->SetPinName(QString::number(i + 1));
        // The upper row is named from right to left: i = 0 gives 8 on the left and i = 3 gives 5
        // on the right. The numbers thus run round the footprint.
        AddPad(i * 2540, 7620)->SetPinName(QString::number(8 - i));
    }
    m_pDoc->SetOutlineRect({-5000, -5000, 12620, 12620});
    m_pView->OnInitialUpdate();
    m_pView->ZoomToObjects();
    QCoreApplication::processEvents();
    // Checks only that the picture can be saved. Its content is there to be looked at and is not
    // compared.
    EXPECT_TRUE(m_pView->grab().save(TestOutputPath(QStringLiteral("footprint-editor.png"))));
}

} // namespace
