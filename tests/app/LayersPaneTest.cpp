// The workspace bar's Layers page on the running shell's board view: its rows, the clicks on
// its cells, the grid box and the colours, and the idle mirror.
#include "app/CLayersPane.h"
#include "app/CMainFrame.h"
#include "app/CTavopcbApp.h"
#include "app/CWorkspaceBar.h"
#include "dialogs/CNotifyListCtrl.h"
#include "document/CTavopcbDoc.h"
#include "model/LayerTable.h"
#include "platform/CCommandRouter.h"
#include "platform/CIdleScheduler.h"
#include "platform/CScriptedUiServices.h"
#include "tests/app/AppShellFixture.h"
#include "tests/common/TestEnvironment.h"
#include "view/CTavopcbView.h"

#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <vector>

namespace {

const QString kSettings = QStringLiteral("Settings");
constexpr std::uint32_t kIdLayerOptions = 32888;

// The view holds the state and the pane mirrors it. A test sets masks, colours or the current
// layer on the view, lets the pane catch up with Idle, and reads the cells; in the other direction
// it clicks a cell and reads the view. After a direct change to the view, Idle has to come before
// Cell, or the cell still shows the earlier state.
class LayersPane : public AppShellFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Start(BoardKinds()));
        m_pDoc = FirstBoard();
        m_pView = dynamic_cast<CTavopcbView*>(Frame()->GetActiveView());
        // The cast gives null if the active view is not a board view, and the test stops here
        // rather than at its first use.
        ASSERT_NE(m_pView, nullptr);
        m_pPage = Frame()->GetWorkspaceBar()->GetLayersPage();
        ASSERT_NE(m_pPage, nullptr);
    }
    // The board's layers, shown and selectable as a new view shows them.
    void Board(std::uint32_t enabled)
    {
        // The document decides which layers exist, the view which of them are shown and
        // selectable. All three are set before the one pass that brings the rows up to date.
        m_pDoc->SetEnabledLayers(enabled);
        m_pView->SetVisibleMask(enabled);
        m_pView->SetSelectableMask(enabled);
        Idle();
    }
    // Calls the pane's update directly, so a test knows exactly how many passes have run; the
    // cell-write counts below depend on that.
    void Idle() { m_pPage->OnUpdatePane(0); }
    // Rows move as layers are enabled, so tests name them by code: kLayerHoles is row 1 on a board
    // without copper, row 2 with one copper layer and row 3 with four. A code without a row gives
    // -1.
    int Row(std::int32_t code) const
    {
        const auto& rows = m_pPage->GetRowCodes();
        const auto it = std::find(rows.begin(), rows.end(), code);
        return it == rows.end() ? -1 : int(it - rows.begin());
    }
    // Goes straight to the pane's click handler, without a mouse event, so neither the cell's
    // position nor its visibility on screen matters. The pass afterwards lets Cell show the result
    // of the click.
    void Click(std::int32_t code, int column)
    {
        m_pPage->OnItemClick(Row(code), column);
        Idle();
    }
    CLayersPane::Image Cell(std::int32_t code, int column) const
    {
        return m_pPage->GetCellImage(Row(code), column);
    }

    // Declared before the scope that points to it, so it outlives that scope.
    CScriptedUiServices m_ui;
    CUiServicesScope m_uiScope{&m_ui};
    CTavopcbDoc* m_pDoc = nullptr;
    CTavopcbView* m_pView = nullptr;
    CLayersPane* m_pPage = nullptr;
};

// The layer must lie between 0 and 31, since shifting a 32-bit value further is undefined.
constexpr std::uint32_t Bit(std::int32_t layer)
{
    return 1u << layer;
}

// Each mask extends the one before it, giving boards of three, four and seven layers with none,
// one and four copper layers among them.
constexpr std::uint32_t kNoCopper = Bit(kLayerHoles) | Bit(kLayerTopOverlay) | Bit(kLayerBoard);
constexpr std::uint32_t kOneCopper = kNoCopper | Bit(kLayerTop);
constexpr std::uint32_t kFourCopper =
    kOneCopper | Bit(kLayerBottom) | Bit(kLayerInner1) | Bit(kLayerInner1 + 1);

TEST_F(LayersPane, RowsFollowTheBoardsLayersInTheViewsDrawingOrderTopMostFirst)
{
    // Every board has the All, Grid and Background rows besides its layers, so three layers give 6
    // rows. The first copper layer adds the Conductor row, making 4 + 3 + 1 = 8, and inner layers
    // add the Inner row, making 7 + 3 + 2 = 12.
    const struct {
        std::uint32_t enabled;
        std::vector<std::int32_t> rows;
    } cases[] = {
        {kNoCopper,
         {kLayerAll, kLayerHoles, kLayerTopOverlay, kLayerBoard, kLayerGrid, kLayerBackground}},
        {kOneCopper,
         {kLayerAll, kLayerConductor, kLayerHoles, kLayerTopOverlay, kLayerTop, kLayerBoard,
          kLayerGrid, kLayerBackground}},
        {kFourCopper,
         {kLayerAll, kLayerConductor, kLayerInner, kLayerHoles, kLayerTopOverlay, kLayerTop,
          kLayerInner1, kLayerInner1 + 1, kLayerBottom, kLayerBoard, kLayerGrid, kLayerBackground}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enabled);
        Board(c.enabled);
        EXPECT_EQ(m_pPage->GetRowCodes(), c.rows);
        // Checks the list widget as well, since the pane's codes and the rows in the list have to
        // match one to one.
        EXPECT_EQ(m_pPage->GetList()->topLevelItemCount(), int(c.rows.size()));
    }
    EXPECT_EQ(m_pPage->GetList()->topLevelItem(Row(kLayerTop))->text(0), QStringLiteral("Top"));
    // The current layer has the filled button; Holes and Board have none and no selectable box.
    m_pView->SetCurrentLayer(kLayerTop);
    Idle();
    EXPECT_EQ(Cell(kLayerTop, CLayersPane::kColumnLayer), CLayersPane::kRadioOn);
    EXPECT_EQ(Cell(kLayerBottom, CLayersPane::kColumnLayer), CLayersPane::kRadioOff);
    for (const std::int32_t fixed : {kLayerHoles, kLayerBoard}) {
        EXPECT_EQ(Cell(fixed, CLayersPane::kColumnLayer), CLayersPane::kNone);
        EXPECT_EQ(Cell(fixed, CLayersPane::kColumnSelectable), CLayersPane::kNone);
        // Clicking the layer cell of a row without a button must leave the current layer as it was
        // set above.
        Click(fixed, CLayersPane::kColumnLayer);
        EXPECT_EQ(m_pView->GetCurrentLayer(), kLayerTop);
    }
    Click(kLayerBottom, CLayersPane::kColumnLayer);
    EXPECT_EQ(m_pView->GetCurrentLayer(), kLayerBottom);
    EXPECT_EQ(Cell(kLayerBottom, CLayersPane::kColumnLayer), CLayersPane::kRadioOn);
}

TEST_F(LayersPane, VisibleAndSelectableClicksFollowTheirRows)
{
    using P = CLayersPane;
    // These hold only the copper and inner bits that this board has. Switching conductors off is
    // expected to clear those, while switching them on sets the whole kCopperLayerMask, bits of
    // layers the board lacks included.
    const std::uint32_t copper = kFourCopper & kCopperLayerMask;
    const std::uint32_t inner = kFourCopper & kInnerLayerMask;
    // Each row gives both masks before the click, the cell clicked and both masks after it.
    // 0xFBFFFFFE has every bit set except 0 and 26, so "all selectable on" leaves those two off.
    // In "inner selectable on" the first inner layer is hidden, so only the second becomes
    // selectable.
    const struct {
        const char* what;
        std::uint32_t visible, selectable; // before the click
        std::int32_t code;
        int column;
        std::uint32_t visibleAfter, selectableAfter;
    } cases[] = {
        // A visible mask wider than the board's layers: All first shows exactly the board's,
        // then hides everything.
        {"all, wider", 0xFFFFFFFF, kFourCopper, kLayerAll, P::kColumnVisible, kFourCopper,
         kFourCopper},
        {"all, exact", kFourCopper, kFourCopper, kLayerAll, P::kColumnVisible, 0, kFourCopper},
        {"all, some", Bit(kLayerTop), kFourCopper, kLayerAll, P::kColumnVisible, kFourCopper,
         kFourCopper},
        {"conductors off", kFourCopper, kFourCopper, kLayerConductor, P::kColumnVisible,
         kFourCopper & ~copper, kFourCopper},
        {"conductors on", kNoCopper, kFourCopper, kLayerConductor, P::kColumnVisible,
         kNoCopper | kCopperLayerMask, kFourCopper},
        {"inner off", kFourCopper, kFourCopper, kLayerInner, P::kColumnVisible,
         kFourCopper & ~inner, kFourCopper},
        {"layer", kFourCopper, kFourCopper, kLayerBottom, P::kColumnVisible,
         kFourCopper & ~Bit(kLayerBottom), kFourCopper},
        {"holes", kFourCopper, kFourCopper, kLayerHoles, P::kColumnVisible,
         kFourCopper & ~Bit(kLayerHoles), kFourCopper},
        {"board", kFourCopper, kFourCopper, kLayerBoard, P::kColumnVisible,
         kFourCopper & ~Bit(kLayerBoard), kFourCopper},
        // Selectable: all but Holes and Board, only what is visible.
        {"all selectable off", kFourCopper, kFourCopper, kLayerAll, P::kColumnSelectable,
         kFourCopper, Bit(kLayerHoles) | Bit(kLayerBoard)},
        {"all selectable on", kFourCopper, 0, kLayerAll, P::kColumnSelectable, kFourCopper,
         kFourCopper & 0xFBFFFFFE},
        {"conductors selectable off", kFourCopper, kFourCopper, kLayerConductor,
         P::kColumnSelectable, kFourCopper, kFourCopper & ~copper},
        {"inner selectable on", kFourCopper & ~Bit(kLayerInner1), 0, kLayerInner,
         P::kColumnSelectable, kFourCopper & ~Bit(kLayerInner1), Bit(kLayerInner1 + 1)},
        {"hidden layer", kFourCopper & ~Bit(kLayerBottom), kFourCopper & ~Bit(kLayerBottom),
         kLayerBottom, P::kColumnSelectable, kFourCopper & ~Bit(kLayerBottom),
         kFourCopper & ~Bit(kLayerBottom)},
        {"holes selectable", kFourCopper, kFourCopper, kLayerHoles, P::kColumnSelectable,
         kFourCopper, kFourCopper},
        {"board selectable", kFourCopper, kFourCopper, kLayerBoard, P::kColumnSelectable,
         kFourCopper, kFourCopper},
    };
    Board(kFourCopper);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both masks are set afresh for every case, so no case depends on the result of the one
        // before it.
        m_pView->SetVisibleMask(c.visible);
        m_pView->SetSelectableMask(c.selectable);
        Idle();
        Click(c.code, c.column);
        // Both masks are compared, so a click in one column that also changes the other column's
        // mask fails.
        EXPECT_EQ(m_pView->GetVisibleMask(), c.visibleAfter);
        EXPECT_EQ(m_pView->GetSelectableMask(), c.selectableAfter);
    }
    // The box of a hidden layer's selectable cell is greyed; All's stays ticked after the
    // first click on a wider mask.
    m_pView->SetVisibleMask(kFourCopper & ~Bit(kLayerBottom));
    Idle();
    EXPECT_EQ(Cell(kLayerBottom, P::kColumnSelectable), P::kGreyed);
    m_pView->SetVisibleMask(0xFFFFFFFF);
    Idle();
    // The click narrows the mask from all 32 bits to the board's seven layers; everything the
    // board has is still visible, hence the tick.
    Click(kLayerAll, P::kColumnVisible);
    EXPECT_EQ(Cell(kLayerAll, P::kColumnVisible), P::kChecked);
}

TEST_F(LayersPane, GridBoxAndColoursAreStoredAsSettings)
{
    Board(kOneCopper);
    // The starting state is read rather than assumed, so the test holds whether the grid begins
    // shown or hidden.
    const bool shown = m_pView->GetViewFlags() & CTavopcbView::kViewGrid;
    EXPECT_EQ(Cell(kLayerGrid, CLayersPane::kColumnVisible),
              shown ? CLayersPane::kChecked : CLayersPane::kUnchecked);
    Click(kLayerGrid, CLayersPane::kColumnVisible);
    EXPECT_EQ(bool(m_pView->GetViewFlags() & CTavopcbView::kViewGrid), !shown);
    EXPECT_EQ(m_app->GetProfileInt(kSettings, QStringLiteral("ViewFlags"), -1),
              std::int32_t(m_pView->GetViewFlags()));
    EXPECT_EQ(Cell(kLayerGrid, CLayersPane::kColumnVisible),
              shown ? CLayersPane::kUnchecked : CLayersPane::kChecked);

    m_ui.AnswerNextColour(QColor(0x10, 0x20, 0x30));
    Click(kLayerBackground, CLayersPane::kColumnColour);
    // A COLORREF keeps red in its lowest byte and blue in its third, so red 0x10, green 0x20 and
    // blue 0x30 become 0x302010.
    EXPECT_EQ(m_pView->GetColour(kLayerBackground), 0x302010u);
    EXPECT_EQ(m_app->GetProfileInt(QStringLiteral("View"), QStringLiteral("Colour33"), -1),
              0x302010);
    // A cancelled choice changes nothing; the group rows have no colour.
    const COLORREF top = m_pView->GetColour(kLayerTop);
    // No colour is queued for this click, so the scripted services answer as if the choice had
    // been cancelled.
    Click(kLayerTop, CLayersPane::kColumnColour);
    EXPECT_EQ(m_pView->GetColour(kLayerTop), top);
    // The default of -1 comes back, which shows that the cancelled choice stored no setting.
    EXPECT_EQ(m_app->GetProfileInt(QStringLiteral("View"), QStringLiteral("Colour1"), -1), -1);
    Click(kLayerAll, CLayersPane::kColumnColour);
}

TEST_F(LayersPane, AnIdlePassWithNothingChangedRewritesNoCell)
{
    Board(kFourCopper);
    // The count only grows, so it is read after Board has run its own pass and the checks below
    // use differences from it.
    const int writes = m_pPage->GetCellWrites();
    for (int i = 0; i < 5; ++i)
        Idle();
    EXPECT_EQ(m_pPage->GetCellWrites(), writes);
    // One layer hidden rewrites its own boxes and the group rows that changed, nothing else.
    m_pView->SetVisibleMask(kFourCopper & ~Bit(kLayerBottom));
    Idle();
    // An upper bound together with the check for at least one write: the number of group rows that
    // change may vary, but a rewrite of the whole list would go well past 4.
    EXPECT_LE(m_pPage->GetCellWrites() - writes, 4);
    EXPECT_GT(m_pPage->GetCellWrites(), writes);
    // A colour changed in the view reaches its swatch alone.
    const int before = m_pPage->GetCellWrites();
    m_pView->SetColour(kLayerTop, 0x123456);
    Idle();
    // Exactly one more write: the new colour must not cause the row's boxes or any other row to be
    // written again.
    EXPECT_EQ(m_pPage->GetCellWrites(), before + 1);
}

TEST_F(LayersPane, LayerOptionsShowsTheBarAtThisPage)
{
    // The bar is hidden first, so its being visible afterwards is the command's doing.
    Frame()->GetWorkspaceBar()->hide();
    ASSERT_TRUE(GetCommandRouter().SendCommand(kIdLayerOptions));
    EXPECT_TRUE(Frame()->GetWorkspaceBar()->isVisible());
    EXPECT_EQ(Frame()->GetWorkspaceBar()->GetTabControl()->currentWidget(), m_pPage);
    Board(kFourCopper);
    m_pView->SetCurrentLayer(kLayerTop);
    // Runs the program's own idle work here instead of calling the pane directly, so the picture
    // shows the page as the scheduler leaves it.
    GetIdleScheduler().RunUntilIdle();
    Frame()->GetWorkspaceBar()->resize(260, 420);
    m_pPage->grab().save(TestOutputPath(QStringLiteral("layers-page.png")));
}

// The names were cut at 100 pixels ("Dimensioning", "Top Solder...") however wide the pane,
// and shown with their "&" removed. The name column now takes the room the three picture
// columns leave, and the names keep their accelerator letter, drawn underlined.
TEST_F(LayersPane, NamesTakeThePanesRoomAndKeepTheirAcceleratorLetter)
{
    Frame()->resize(1024, 768);
    // The window has to be shown and its events processed before measuring, because Qt settles the
    // layout of widgets only then.
    Frame()->show();
    Frame()->GetWorkspaceBar()->show();
    Frame()->GetWorkspaceBar()->SelectPage(m_pPage);
    Frame()->GetWorkspaceBar()->resize(260, 420);
    GetIdleScheduler().RunUntilIdle();
    QCoreApplication::processEvents();
    CNotifyListCtrl* pList = m_pPage->GetList();
    const int names = pList->header()->sectionSize(0);
    // The three picture columns take 35 pixels each, 105 together, and the name column the rest: a
    // viewport 240 wide would leave it 135.
    EXPECT_EQ(names + 3 * 35, pList->viewport()->width());
    for (int row = 0; row < pList->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* pItem = pList->topLevelItem(row);
        SCOPED_TRACE(pItem->text(0).toStdString());
        // Every row's name, measured in the list's own font, must fit with 8 pixels to spare, so
        // none is cut short.
        EXPECT_LT(pList->fontMetrics().horizontalAdvance(pItem->text(0)) + 8, names);
    }
    const QTreeWidgetItem* pTop = pList->topLevelItem(Row(kLayerTop));
    EXPECT_EQ(pTop->text(0), QStringLiteral("Top"));
    // The item's text is the plain name, while the name with its ampersand is kept under a
    // separate data role, so the accelerator letter is not lost.
    EXPECT_EQ(pTop->data(0, Qt::UserRole + 1).toString(), QStringLiteral("&Top"));
    m_pPage->grab().save(QStringLiteral(TAVO_BUILD_DIR "/layers-page-wide.png"));
}

} // namespace
