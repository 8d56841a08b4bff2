// The board view's display and settings commands driven as the user drives them: from the
// board window's menus and from their keys, in the running shell with the real board.
#include "app/CAppShell.h"
#include "app/CLayerComboBox.h"
#include "app/CMainFrame.h"
#include "app/CTavopcbApp.h"
#include "app/CWorkspaceBar.h"
#include "dialogs/CDlgAutoPlace.h"
#include "dialogs/CDlgSelectNets.h"
#include "dialogs/CDlgTrackWidth.h"
#include "dialogs/CViewDialogs.h"
#include "dialogs/ui_CDlgSelectNets.h"
#include "dialogs/ui_CDlgTrackWidth.h"
#include "document/CCommandHistory.h"
#include "document/CTavopcbDoc.h"
#include "document/ProjectSettingsSheet.h"
#include "model/CGroup.h"
#include "model/LayerTable.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "model/cRect.h"
#include "platform/CCommandRouter.h"
#include "platform/CDocTemplate.h"
#include "platform/CIdleScheduler.h"
#include "platform/CScriptedUiServices.h"
#include "tests/app/AppShellFixture.h"
#include "tests/common/TestEnvironment.h"
#include "tests/document/PlacementBoard.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The profile section that the tests both write to and read back. Its keys here are ViewFlags,
// TrackType and TrackWidth.
const QString kSettings = QStringLiteral("Settings");
// Holes, Top, Bottom, both overlays, both solder and paste masks, Drawing, Board, Drawing
// Bottom, Dimensioning: a two-layer board.
constexpr std::uint32_t kTwoLayers = 0x4FE0001F;

// Makes a rectangle from two opposite corners on a given layer. The caller owns it until Add or a
// footprint's AddChild takes it over.
std::unique_ptr<cRect> Box(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                           std::int32_t layer)
{
    auto p = std::make_unique<cRect>();
    p->SetBox({x1, y1, x2, y2});
    p->SetLayer(layer);
    return p;
}

class DisplayCommands : public AppShellFixture {
protected:
    void SetUp() override
    {
        // The runner looks at m_runDialog on each call, so a test may set or change it after
        // SetUp. While it is empty, each dialog counts as cancelled.
        m_dialogs.SetDialogRunner([this](QDialog& dlg) {
            return m_runDialog ? m_runDialog(dlg) : int(QDialog::Rejected);
        });
        CDocumentKinds kinds = BoardKinds();
        // Notes which pages were asked for and returns without showing the sheet, so the command
        // can be tested with no modal window.
        kinds.projectSettings = [this](CTavopcbDoc&, ProjectSettingsSheet& sheet) {
            m_projectPages = sheet.m_pages;
            return false;
        };
        // The view's dialogs must be hooked in before Start, since kinds is moved away there.
        kinds.pViewUi = &m_dialogs;
        // A fatal failure inside Start only returns from Start. This wrapper ends SetUp too,
        // before a missing board is used.
        ASSERT_NO_FATAL_FAILURE(Start(std::move(kinds)));
        m_pDoc = FirstBoard();
        ASSERT_NE(m_pDoc, nullptr);
        // The enabled layers decide what the layer menus offer and which layer keys work, so the
        // tests below rest on this mask.
        m_pDoc->SetEnabledLayers(kTwoLayers);
        m_pView = dynamic_cast<CTavopcbView*>(Frame()->GetActiveView());
        ASSERT_NE(m_pView, nullptr);
        // Qt matches window shortcuts only in the active window, so the frame must be active and
        // the view focused before any test presses a key.
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
        m_pView->setFocus();
        // The current tool is static and outlives a test, so each one starts from the select tool.
        CTool::SetCurrentToolId(CTool::kSelectTool);
    }
    void TearDown() override
    {
        // Some tests leave the paste or the zoom tool current. It is put back while the shell
        // still exists.
        CTool::SetCurrentToolId(CTool::kSelectTool);
        AppShellFixture::TearDown();
    }

    // The board menu as it shows when it opens (layer menus fill then).
    QWidget* OpenMenu(const QString& path) const
    {
        // Walks down from the menu bar, one title for each part of the path. Titles are compared
        // whole, ampersands included, so a renamed menu is reported as a failure and gives null.
        QWidget* pAt = Frame()->menuBar();
        for (const QString& title : path.split(QLatin1Char('/'))) {
            QMenu* pMenu = nullptr;
            for (QAction* pAction : pAt->actions())
                if (pAction->menu() && pAction->text() == title)
                    pMenu = pAction->menu();
            if (!pMenu) {
                ADD_FAILURE() << "no menu " << title.toStdString();
                return nullptr;
            }
            // The menu is not popped up, so the signal is sent by hand. It must come before the
            // actions are read, at this level and the next, because handlers fill and refresh the
            // menu then.
            Q_EMIT pMenu->aboutToShow();
            pAt = pMenu;
        }
        return pAt;
    }
    // Finds an item by its full text, including the tab and the shortcut after it. A missing item
    // is recorded as a failure and gives null, so callers must check the pointer.
    QAction* Item(const QString& path, const QString& text) const
    {
        if (QWidget* pMenu = OpenMenu(path))
            for (QAction* pAction : pMenu->actions())
                if (pAction->text() == text)
                    return pAction;
        ADD_FAILURE() << "no item " << text.toStdString() << " in " << path.toStdString();
        return nullptr;
    }
    // The menu's items in order, with "-" for each separator, so a whole menu can be compared in
    // one step.
    QStringList Texts(const QString& path) const
    {
        QStringList texts;
        if (QWidget* pMenu = OpenMenu(path))
            for (const QAction* pAction : pMenu->actions())
                texts << (pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
        return texts;
    }
    // Chooses the item; false when it was disabled.
    bool Choose(const QString& path, const QString& text) const
    {
        // Triggering a disabled action does nothing in Qt, so the state is tested first and
        // reported as false. A missing item also gives false, but Item has then recorded a failure
        // already.
        QAction* pAction = Item(path, text);
        if (!pAction || !pAction->isEnabled())
            return false;
        pAction->trigger();
        // Lets events posted by the command run before the test looks at the result.
        QCoreApplication::processEvents();
        return true;
    }
    // The item's check mark as its menu shows it.
    bool Checked(const QString& path, const QString& text) const
    {
        // A missing item gives false here, yet a misspelt name cannot pass an expected false,
        // because Item records the failure.
        QAction* pAction = Item(path, text);
        return pAction && pAction->isCheckable() && pAction->isChecked();
    }
    bool Enabled(const QString& path, const QString& text) const
    {
        QAction* pAction = Item(path, text);
        return pAction && pAction->isEnabled();
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sends the key to the view itself, as when the user works on the board, then lets the
        // events it posted run.
        QTest::keyClick(m_pView, Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    // Asks the router for a command's state by id, which also reaches ids that no tested menu
    // shows. The fields are optional: one that no handler set stays empty, so the checks give
    // value_or a fallback that would fail.
    CCmdUI State(std::uint32_t id) const { return GetCommandRouter().UpdateCommand(id); }
    std::int32_t StoredViewFlags() const
    {
        // Gives -1 when nothing was stored.
        return m_app->GetProfileInt(kSettings, QStringLiteral("ViewFlags"), -1);
    }
    cPCBObject* Add(std::unique_ptr<cPCBObject> pObject)
    {
        // The document takes ownership. The returned pointer is only borrowed, for selecting and
        // checking.
        return m_pDoc->AddObject(std::move(pObject), CTavopcbDoc::kSetDocument);
    }

    // The scope below holds a pointer to this member, so this one must be declared first: members
    // are destroyed in reverse order, and the scope has to end while the services still exist.
    CScriptedUiServices m_ui;
    CUiServicesScope m_uiScope{&m_ui};
    CViewDialogs m_dialogs;
    // Plays the user in a dialog: it may press the dialog's buttons and returns the result code
    // that the command will see.
    std::function<int(QDialog&)> m_runDialog;
    // Empty until the project settings are asked for, which tells "not called" from any page
    // value.
    std::optional<std::uint32_t> m_projectPages;
    // Both pointers are borrowed from the running shell and set in SetUp.
    CTavopcbDoc* m_pDoc = nullptr;
    CTavopcbView* m_pView = nullptr;
};

// Menu paths for OpenMenu: titles joined by a slash, spelt just as the menus show them.
const QString kUnits = QStringLiteral("&View/Un&its");
const QString kCurrent = QStringLiteral("&View/&Current Layer");
const QString kVisible = QStringLiteral("&View/&Visible Layers");
const QString kSelectable = QStringLiteral("&View/Selecta&ble Layers");
const QString kOrder = QStringLiteral("&View/La&yer Order");
const QString kRats = QStringLiteral("&View/Rats N&est");
const QString kPlanes = QStringLiteral("&View/&Power Planes");
const QString kView = QStringLiteral("&View");
const QString kTrackMode = QStringLiteral("&Place/Track &Mode");
const QString kTrackWidth = QStringLiteral("&Place/Track &Width");

TEST_F(DisplayCommands, UnitsAreOneRadioChoiceAndTheRulerButtonNamesThem)
{
    const struct {
        const char* item;
        std::int32_t units;
        const char* text;
    } cases[] = {{"mi&l", 1, "mil"}, {"i&nches", 2, "inches"}, {"&mm", 0, "mm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Each choice is followed by a look at all the unit items, so a mark left on the former
        // unit would be found too.
        ASSERT_TRUE(Choose(kUnits, QString::fromLatin1(c.item)));
        EXPECT_EQ(m_app->m_nUnits, c.units);
        for (const char* other : {"&mm", "mi&l", "i&nches"})
            EXPECT_EQ(Checked(kUnits, QString::fromLatin1(other)), other == c.item) << other;
        // The ruler button takes its text from the state of command 32816. A state without text
        // gives an empty string and fails.
        EXPECT_EQ(State(32816).m_text.value_or(QString()), QString::fromLatin1(c.text));
    }
}

TEST_F(DisplayCommands, SelectAllTakesEveryObjectInDocumentOrderWhateverItsLayer)
{
    // This must be read before the first object is added: the command is disabled on an empty
    // board.
    EXPECT_FALSE(Enabled(QStringLiteral("&Edit"), QStringLiteral("Select &All\tCtrl+A")));
    cPCBObject* a = Add(Box(0, 0, 1000, 1000, kLayerBottom));
    cPCBObject* b = Add(Box(0, 0, 1000, 1000, kLayerMechanical)); // a layer not shown
    cPCBObject* c = Add(Box(0, 0, 1000, 1000, kLayerTop));
    ASSERT_TRUE(Choose(QStringLiteral("&Edit"), QStringLiteral("Select &All\tCtrl+A")));
    // Compares the order as well as the members: the selection follows the order in which the
    // boxes were added, not their layers.
    EXPECT_EQ(m_pView->GetSelection(), (std::vector<cPCBObject*>{a, b, c}));
    // Clears the selection, so that the three objects counted next can only come from the key.
    m_pView->Select(nullptr, false);
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(m_pView->GetSelection().size(), 3u);
}

TEST_F(DisplayCommands, CurrentLayerFromMenuOrKeyIsShownAndSelectable)
{
    // Only the enabled layers are offered; Drawing Bottom and Board have each other's ids.
    ASSERT_TRUE(Choose(kCurrent, QStringLiteral("Bo&ard\tA")));
    EXPECT_EQ(m_pView->GetCurrentLayer(), kLayerBoard);
    EXPECT_TRUE(Checked(kCurrent, QStringLiteral("Bo&ard\tA")));
    EXPECT_FALSE(Checked(kCurrent, QStringLiteral("&Top\tT")));

    // Both bits are cleared first, so if they are set after the key, choosing the layer as current
    // has set them.
    m_pView->SetVisibleMask(m_pView->GetVisibleMask() & ~LayerBit(kLayerBottomOverlay));
    m_pView->SetSelectableMask(m_pView->GetSelectableMask() & ~LayerBit(kLayerBottomOverlay));
    Key(Qt::Key_M);
    EXPECT_EQ(m_pView->GetCurrentLayer(), kLayerBottomOverlay);
    EXPECT_TRUE(m_pView->GetVisibleMask() & LayerBit(kLayerBottomOverlay));
    EXPECT_TRUE(m_pView->GetSelectableMask() & LayerBit(kLayerBottomOverlay));

    Key(Qt::Key_K);
    EXPECT_EQ(m_pView->GetCurrentLayer(), kLayerDrawingBottom);
    // Inner 1 is not on this board: its key changes nothing.
    Key(Qt::Key_1);
    // The former current layer stays, and the next check shows that the refused key did not make
    // the missing layer visible either.
    EXPECT_EQ(m_pView->GetCurrentLayer(), kLayerDrawingBottom);
    EXPECT_FALSE(m_pView->GetVisibleMask() & LayerBit(kLayerInner1));
}

TEST_F(DisplayCommands, VisibleLayersShowAllOfAGroupWhenOneIsHiddenElseHideThem)
{
    const std::uint32_t conductors = LayerBit(kLayerTop) | LayerBit(kLayerBottom);
    // Both conductor layers are forced on to give a known start. The choices then run: both shown,
    // so both hidden; Top alone shown by its key, so one is still hidden and both are shown again.
    m_pView->SetVisibleMask(m_pView->GetVisibleMask() | conductors);
    EXPECT_TRUE(Checked(kVisible, QStringLiteral("Conductor Layers")));
    ASSERT_TRUE(Choose(kVisible, QStringLiteral("Conductor Layers")));
    EXPECT_EQ(m_pView->GetVisibleMask() & conductors, 0u);
    EXPECT_FALSE(Checked(kVisible, QStringLiteral("Conductor Layers")));

    Key(Qt::Key_T, Qt::ControlModifier | Qt::AltModifier); // Top alone shown again
    EXPECT_EQ(m_pView->GetVisibleMask() & conductors, LayerBit(kLayerTop));
    EXPECT_TRUE(Checked(kVisible, QStringLiteral("&Top\tCtrl+Alt+T")));
    ASSERT_TRUE(Choose(kVisible, QStringLiteral("Conductor Layers"))); // one hidden: all shown
    EXPECT_EQ(m_pView->GetVisibleMask() & conductors, conductors);

    // Inner layers on a two-layer board: nothing to show or hide, so it reads as shown.
    const std::uint32_t before = m_pView->GetVisibleMask();
    // The item is enabled and can be chosen, but with no inner layer on the board the mask must
    // come out unchanged.
    ASSERT_TRUE(Choose(kVisible, QStringLiteral("Inner Layers")));
    EXPECT_EQ(m_pView->GetVisibleMask(), before);
    EXPECT_TRUE(Checked(kVisible, QStringLiteral("Inner Layers")));
    // The Keep Out ids name no layer: always checked, never selectable.
    EXPECT_EQ(State(33031).m_check.value_or(-1), 1);
    EXPECT_FALSE(State(32987).m_enabled.value_or(true));
    EXPECT_FALSE(State(33078).m_radio.has_value());
}

TEST_F(DisplayCommands, SelectableLayersWorkOnTheVisibleEnabledOnes)
{
    // No inner layer on this board: disabled and unchecked.
    EXPECT_FALSE(Enabled(kSelectable, QStringLiteral("Visible Inner Layers")));
    // An empty group reads as unchecked here, while the same group under Visible Layers reads as
    // checked.
    EXPECT_FALSE(Checked(kSelectable, QStringLiteral("Visible Inner Layers")));

    const std::uint32_t top = LayerBit(kLayerTop);
    // Top is made selectable first, so choosing its item must turn it off. The group item then
    // finds a visible conductor layer that is not selectable and turns it on again.
    m_pView->SetSelectableMask(m_pView->GetSelectableMask() | top);
    EXPECT_TRUE(Checked(kSelectable, QStringLiteral("&Top")));
    ASSERT_TRUE(Choose(kSelectable, QStringLiteral("&Top")));
    EXPECT_EQ(m_pView->GetSelectableMask() & top, 0u);
    ASSERT_TRUE(Choose(kSelectable, QStringLiteral("Visible Conductor Layers")));
    EXPECT_TRUE(m_pView->GetSelectableMask() & top);

    // A hidden layer is left out of the group and its own item is disabled.
    m_pView->SetVisibleMask(m_pView->GetVisibleMask() & ~LayerBit(kLayerBottom));
    // Bottom is now hidden. Its bit is noted rather than assumed, since the test is only that the
    // group item leaves it as it was.
    const std::uint32_t bottomBefore = m_pView->GetSelectableMask() & LayerBit(kLayerBottom);
    ASSERT_TRUE(Choose(kSelectable, QStringLiteral("Visible Conductor Layers")));
    EXPECT_EQ(m_pView->GetSelectableMask() & LayerBit(kLayerBottom), bottomBefore);
    EXPECT_FALSE(Enabled(kSelectable, QStringLiteral("&Bottom")));
}

TEST_F(DisplayCommands, LayerOrderItemsMoveTheCurrentLayerAndRestoreTheDefault)
{
    // The layer's index in the view's 32 drawing-order entries, where a higher index lies nearer
    // the front. A layer not in the list would give 32, which matches no expected position.
    const auto position = [this](std::int32_t layer) {
        const std::int32_t* order = m_pView->GetDrawingOrder();
        return int(std::find(order, order + 32, layer) - order);
    };
    // The order items act on the current layer, so Top must be made current before they are used.
    Key(Qt::Key_T); // Top current
    const int start = position(kLayerTop);
    ASSERT_TRUE(Choose(kOrder, QStringLiteral("Move To Front")));
    EXPECT_EQ(position(kLayerTop), 31);
    EXPECT_FALSE(Enabled(kOrder, QStringLiteral("Move To Front")));
    // Top is now the last visible layer: nothing to move forward over.
    EXPECT_FALSE(Enabled(kOrder, QStringLiteral("Move Forward")));
    ASSERT_TRUE(Choose(kOrder, QStringLiteral("Move Back")));
    // Only the direction is checked here, not how many places the layer moved.
    EXPECT_LT(position(kLayerTop), 31);
    ASSERT_TRUE(Choose(kOrder, QStringLiteral("Move To Back")));
    // The back is place 1 and not 0, because the board layer keeps place 0, as the last check of
    // this test confirms.
    EXPECT_EQ(position(kLayerTop), 1);
    EXPECT_FALSE(Enabled(kOrder, QStringLiteral("Move To Back")));
    ASSERT_TRUE(Choose(kOrder, QStringLiteral("Restore Default")));
    EXPECT_EQ(position(kLayerTop), start);
    EXPECT_EQ(position(kLayerBoard), 0);
}

// Runs each item from known flags and checks the flags, the stored value and the check mark. Items
// that toggle appear in the table from both sides, and radio items start from another choice.
TEST_F(DisplayCommands, EachViewFlagItemSetsItsBitsChecksAndIsStored)
{
    struct Case {
        QString path;
        const char* item;
        std::uint32_t before;
        std::uint32_t after;
        bool checked; // the item afterwards
    };
    constexpr std::uint32_t kSelected = CTavopcbView::kViewRatsSelected;
    constexpr std::uint32_t kAll = CTavopcbView::kViewRatsAll;
    constexpr std::uint32_t kGrid = CTavopcbView::kViewGrid;
    // The grid bit in the two None rows stands for unrelated flags: selected, all and grid
    // together must become grid alone, so None clears its own bits and no others.
    const Case cases[] = {
        {kRats, "&None", kSelected | kAll | kGrid, kGrid, true},
        {kRats, "&All", kSelected, kAll, true},
        {kRats, "Net Na&mes", 0, CTavopcbView::kViewRatsNames, true},
        {kRats, "Net Na&mes", CTavopcbView::kViewRatsNames, 0, false},
        {kRats, "Net Na&mes on Pads", 0, CTavopcbView::kViewPadNets, true},
        {kRats, "Pad &Identifiers", CTavopcbView::kViewPadNames, 0, false},
        {kPlanes, "None", CTavopcbView::kViewPlanesSolid | kGrid, kGrid, true},
        {kPlanes, "Hatched", CTavopcbView::kViewPlanesSolid, CTavopcbView::kViewPlanesHatched,
         true},
        {kPlanes, "Solid", CTavopcbView::kViewPlanesHatched, CTavopcbView::kViewPlanesSolid, true},
        {kView, "Cross H&air", 0, CTavopcbView::kViewCrossHair, true},
        {kView, "Cross H&air", CTavopcbView::kViewCrossHair, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " from " + std::to_string(c.before));
        m_pView->SetViewFlags(c.before);
        // A marker that none of the cases stores. It is written after the flags are set, so a new
        // value found later was stored by the command and not by the preparation.
        m_app->WriteProfileInt(kSettings, QStringLiteral("ViewFlags"), -7);
        ASSERT_TRUE(Choose(c.path, QString::fromLatin1(c.item)));
        EXPECT_EQ(m_pView->GetViewFlags(), c.after);
        // The flags are unsigned but the profile holds signed numbers, hence the cast.
        EXPECT_EQ(StoredViewFlags(), std::int32_t(c.after));
        EXPECT_EQ(Checked(c.path, QString::fromLatin1(c.item)), c.checked);
    }
    // Selection... is checked only while chosen nets alone are shown.
    m_pView->SetViewFlags(kSelected | kAll);
    EXPECT_FALSE(Checked(kRats, QStringLiteral("&Selection...")));
    m_pView->SetViewFlags(kSelected);
    EXPECT_TRUE(Checked(kRats, QStringLiteral("&Selection...")));
    EXPECT_FALSE(Checked(kRats, QStringLiteral("&None")));
    EXPECT_FALSE(Checked(kRats, QStringLiteral("&All")));

    // The snap grid's display toggle is the one flag not stored.
    m_pView->SetViewFlags(kGrid);
    m_app->WriteProfileInt(kSettings, QStringLiteral("ViewFlags"), -7);
    // The key turns the grid off and the menu item turns it on again. The marker must survive
    // both, which shows that neither way stores the flags.
    Key(Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(m_pView->GetViewFlags(), 0u);
    EXPECT_FALSE(Checked(kView, QStringLiteral("Snap &Grid\tCtrl+Alt+G")));
    ASSERT_TRUE(Choose(kView, QStringLiteral("Snap &Grid\tCtrl+Alt+G")));
    EXPECT_EQ(m_pView->GetViewFlags(), kGrid);
    EXPECT_EQ(StoredViewFlags(), -7);
}

TEST_F(DisplayCommands, SelectNetsOkShowsTheChosenNetsAndCancelChangesNothing)
{
    auto vcc = std::make_unique<cNet>(QStringLiteral("VCC"));
    auto gnd = std::make_unique<cNet>(QStringLiteral("GND"));
    // The document takes the nets over below, so plain pointers are kept to look at their flags
    // afterwards.
    cNet* pVcc = vcc.get();
    cNet* pGnd = gnd.get();
    // VCC goes in before GND, so the list can only show GND first if it is sorted.
    m_pDoc->AddNet(std::move(vcc));
    m_pDoc->AddNet(std::move(gnd));
    m_pView->SetViewFlags(CTavopcbView::kViewRatsAll);
    m_app->WriteProfileInt(kSettings, QStringLiteral("ViewFlags"), -7);

    // Cancel after Clear All: the nets and the flags stay.
    QStringList listed;
    // The dialog is not run modally: its real buttons are clicked, and the result they set is
    // returned to the command.
    m_runDialog = [&](QDialog& dlg) {
        auto& form = static_cast<CDlgSelectNets&>(dlg).Form();
        for (int row = 0; row < form.netList->count(); ++row)
            listed << form.netList->item(row)->text();
        // Clearing the list before Cancel shows that the dialog's choices reach the nets only
        // through OK.
        QTest::mouseClick(form.clearAllButton, Qt::LeftButton);
        QTest::mouseClick(form.cancelButton, Qt::LeftButton);
        return dlg.result();
    };
    ASSERT_TRUE(Choose(kRats, QStringLiteral("&Selection...")));
    EXPECT_EQ(listed, QStringList({"GND", "VCC"})); // sorted by name
    EXPECT_TRUE(pVcc->m_flags & cNet::kShowUnrouted);
    EXPECT_EQ(m_pView->GetViewFlags(), CTavopcbView::kViewRatsAll);
    EXPECT_EQ(StoredViewFlags(), -7);

    // OK with GND alone chosen.
    m_runDialog = [&](QDialog& dlg) {
        auto& form = static_cast<CDlgSelectNets&>(dlg).Form();
        QTest::mouseClick(form.clearAllButton, Qt::LeftButton);
        // Row 0 is GND, since the list is sorted by name.
        form.netList->item(0)->setSelected(true);
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        return dlg.result();
    };
    ASSERT_TRUE(Choose(kRats, QStringLiteral("&Selection...")));
    // OK writes to the nets that were not chosen as well: VCC loses its flag while GND has it.
    EXPECT_FALSE(pVcc->m_flags & cNet::kShowUnrouted);
    EXPECT_TRUE(pGnd->m_flags & cNet::kShowUnrouted);
    EXPECT_EQ(m_pView->GetViewFlags(), CTavopcbView::kViewRatsSelected);
    EXPECT_EQ(StoredViewFlags(), std::int32_t(CTavopcbView::kViewRatsSelected));
    EXPECT_TRUE(Checked(kRats, QStringLiteral("&Selection...")));
}

TEST_F(DisplayCommands, HighlightMarksTheSelectionUntilHighlightsAreRemoved)
{
    const QString highlight = QStringLiteral("&Highlight Selection");
    cPCBObject* a = Add(Box(0, 0, 1000, 1000, kLayerTop));
    cPCBObject* b = Add(Box(2000, 0, 3000, 1000, kLayerTop));
    EXPECT_FALSE(Enabled(kView, highlight));
    m_pView->Select(a, false);
    ASSERT_TRUE(Choose(kView, highlight));
    // A highlight is the object's DRC error flag. The same bit is what Remove Highlights clears.
    EXPECT_TRUE(a->GetFlags() & cPCBObject::kFlagDRCError);
    EXPECT_FALSE(b->GetFlags() & cPCBObject::kFlagDRCError);
    ASSERT_TRUE(Choose(kView, QStringLiteral("&Remove Highlights")));
    EXPECT_FALSE(a->GetFlags() & cPCBObject::kFlagDRCError);
}

TEST_F(DisplayCommands, TrackModeAndWidthAreRadioChoicesStoredInTheSettings)
{
    // Choosing the mode sets the running value and stores it at once. 90 Degree is track type 2.
    ASSERT_TRUE(Choose(kTrackMode, QStringLiteral("90 Degree")));
    EXPECT_EQ(m_app->m_nTrackType, 2);
    EXPECT_EQ(m_app->GetProfileInt(kSettings, QStringLiteral("TrackType"), -1), 2);
    EXPECT_TRUE(Checked(kTrackMode, QStringLiteral("90 Degree")));
    EXPECT_FALSE(Checked(kTrackMode, QStringLiteral("Free Route")));
    // Guided can never be chosen, though a stored mode 3 shows.
    EXPECT_FALSE(Enabled(kTrackMode, QStringLiteral("Guided")));
    // Set directly, since the disabled item cannot be chosen. The mark must follow the stored
    // value all the same.
    m_app->m_nTrackType = 3;
    EXPECT_TRUE(Checked(kTrackMode, QStringLiteral("Guided")));

    ASSERT_TRUE(Choose(kTrackWidth, QStringLiteral("10 mil")));
    // Widths are held in micrometres: 10 mil is 10 × 25.4 = 254, and 1.5 mm below is 1500.
    EXPECT_EQ(m_app->m_nTrackWidth, 254);
    EXPECT_EQ(m_app->GetProfileInt(kSettings, QStringLiteral("TrackWidth"), -1), 254);
    EXPECT_TRUE(Checked(kTrackWidth, QStringLiteral("10 mil")));
    ASSERT_TRUE(Choose(kTrackWidth, QStringLiteral("1.5 mm")));
    EXPECT_EQ(m_app->m_nTrackWidth, 1500);
    EXPECT_FALSE(Checked(kTrackWidth, QStringLiteral("10 mil")));
    // Ids without a width do nothing.
    ASSERT_TRUE(GetCommandRouter().SendCommand(32882));
    EXPECT_EQ(m_app->m_nTrackWidth, 1500);

    // Select... (Alt+T) opens Track Width at the current width; 250 matches no preset.
    std::int32_t shown = -1;
    // Notes the width the dialog opened with, then types a new one and accepts.
    m_runDialog = [&](QDialog& dlg) {
        auto& widthDlg = static_cast<CDlgTrackWidth&>(dlg);
        shown = widthDlg.Width();
        // With the old text selected, the typed digits replace it instead of being added to it.
        widthDlg.Form().widthEdit->selectAll();
        QTest::keyClicks(widthDlg.Form().widthEdit, QStringLiteral("0.25"));
        widthDlg.accept();
        return dlg.result();
    };
    Key(Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(shown, 1500);
    // The entry is read as millimetres: 0.25 mm is 250 micrometres.
    EXPECT_EQ(m_app->m_nTrackWidth, 250);
    // Every id in the range must report a radio state, and it must be off. The fallback of true
    // makes an id without one fail.
    for (std::uint32_t id = 32865; id <= 32887; ++id)
        EXPECT_FALSE(State(id).m_radio.value_or(true)) << id;
    // Cancelled: the width stays.
    m_runDialog = [](QDialog&) { return int(QDialog::Rejected); };
    ASSERT_TRUE(Choose(kTrackWidth, QStringLiteral("Select...\tAlt+T")));
    EXPECT_EQ(m_app->m_nTrackWidth, 250);
}

TEST_F(DisplayCommands, PlaceViaHandsAViaOfTheCurrentSizeToThePasteTool)
{
    // The outer width is 1500 and the hole 800, which the checks below read back from the placed
    // via.
    m_app->SetVia(1500, 800);
    Key(Qt::Key_V, Qt::ShiftModifier);
    // The via is already in the document and selected while the paste tool holds it, and the undo
    // history already has an entry for it.
    ASSERT_EQ(m_pDoc->GetObjectCount(), 1u);
    ASSERT_EQ(m_pView->GetSelection().size(), 1u);
    const auto* pVia = dynamic_cast<const cPad*>(m_pView->GetSelection().front());
    ASSERT_NE(pVia, nullptr);
    EXPECT_EQ(pVia->GetPadKind(), cPad::kVia);
    EXPECT_EQ(pVia->GetLayer(), kLayerTop);
    // Normalizing puts the edges in order, so right minus left is the positive width whichever way
    // the rectangle was stored.
    const CRect box = pVia->GetBoundingRect().Normalized();
    EXPECT_EQ(box.right - box.left, 1500);
    EXPECT_EQ(pVia->GetHoleWidth(), 800);
    // 11 is the paste tool's id.
    EXPECT_EQ(CTool::GetCurrentToolId(), 11);
    EXPECT_TRUE(m_pDoc->GetHistory().CanUndo());
}

TEST_F(DisplayCommands, TheLayerListFollowsTheSelectionAndMovesItToTheChosenLayer)
{
    CLayerComboBox* pCombo = Frame()->GetLayerCombo();
    ASSERT_NE(pCombo, nullptr);
    // The layer list is brought up to date when the program is idle, so idle work must be run
    // before each look at it.
    const auto update = [] {
        GetIdleScheduler().RunUntilIdle();
        QCoreApplication::processEvents();
    };
    // Gives the layer id stored with the shown entry, or -1 when no entry is shown.
    const auto shown = [pCombo] {
        return pCombo->currentIndex() < 0 ? -1 : pCombo->currentData().toInt();
    };
    Key(Qt::Key_O);
    update();
    EXPECT_EQ(shown(), kLayerTopOverlay);
    // The list offers each enabled layer except the board outline's.
    EXPECT_EQ(pCombo->GetLayerMask(), kTwoLayers & ~LayerBit(kLayerBoard));

    cPCBObject* a = Add(Box(0, 0, 1000, 1000, kLayerDrawing));
    cPCBObject* b = Add(Box(0, 0, 1000, 1000, kLayerTop));
    // With an object selected, the list shows that object's layer instead of the current one.
    m_pView->Select(a, false);
    update();
    EXPECT_EQ(shown(), kLayerDrawing);
    m_pView->Select(b, true); // two layers: none shown, and the box is greyed
    update();
    EXPECT_EQ(shown(), -1);
    EXPECT_FALSE(pCombo->isEnabled());

    m_pView->Select(a, false);
    update();
    // The user's choice: the box has the focus, so the view's updates leave it alone.
    pCombo->setFocus();
    // Qt sends activated only for a choice made by the user, not for an index set by code, so the
    // test sends it itself after moving the index.
    pCombo->setCurrentIndex(pCombo->findData(kLayerBottom));
    Q_EMIT pCombo->activated(pCombo->currentIndex());
    QCoreApplication::processEvents();
    // The object is read from the selection again, so the check does not rest on the edit having
    // kept the same object.
    cPCBObject* moved = m_pView->GetSelection().at(0);
    EXPECT_EQ(moved->GetLayer(), kLayerBottom);
    EXPECT_EQ(m_pView->GetCurrentLayer(), kLayerBottom);
    // Taking entry 0 with value gives an empty string when the history is empty, so a missing undo
    // step fails instead of reading past the end.
    EXPECT_EQ(m_pDoc->GetHistory().FillUndoList().value(0), QStringLiteral("1 - Change layer"));
    // The focus has to go back to the view, or the board's keys would end up in the list.
    EXPECT_TRUE(m_pView->hasFocus());

    // Footprints alone: Top or Bottom only.
    auto footprint = std::make_unique<cFootPrint>();
    // The child lies on the top overlay, yet the list is to show Top: for a footprint it shows the
    // side, not the layers of its parts.
    footprint->AddChild(Box(0, 0, 1000, 1000, kLayerTopOverlay));
    footprint->RecalcBounds();
    m_pView->Select(Add(std::move(footprint)), false);
    update();
    EXPECT_EQ(shown(), kLayerTop);
    EXPECT_EQ(pCombo->GetLayerMask(), LayerBit(kLayerTop) | LayerBit(kLayerBottom));
}

TEST_F(DisplayCommands, WindowCommandsOpenTheWorkspaceBarAndTheProjectSettings)
{
    // Hidden first, so that only the command can have made it visible.
    Frame()->GetWorkspaceBar()->hide();
    ASSERT_TRUE(Choose(kView, QStringLiteral("&Layer Options...")));
    EXPECT_TRUE(Frame()->GetWorkspaceBar()->isVisible());
    ASSERT_TRUE(Choose(kView, QStringLiteral("Pro&ject Settings...")));
    // The fallback of 0 fails the check when the settings were never asked for.
    EXPECT_EQ(m_projectPages.value_or(0), 7u);
}

// The reports' options dialog in its two modes from File > Export, and Tools > "Auto Place...":
// closing the program during a run keeps what the run reached as an edit, so closing asks.
TEST_F(DisplayCommands, ThePlacementReportsAndAutoPlaceAreReachedFromTheMenus)
{
    QStringList captions;
    // Notes the title and cancels, so each report's options are seen to open without a report
    // being written.
    m_runDialog = [&captions](QDialog& dlg) {
        captions << dlg.windowTitle();
        return int(QDialog::Rejected);
    };
    const QString exportMenu = QStringLiteral("&File/&Export");
    EXPECT_TRUE(Choose(exportMenu, QStringLiteral("&Pick and Place Report...")));
    EXPECT_TRUE(Choose(exportMenu, QStringLiteral("&Solder Paste Locations...")));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Pick and Place Report"),
                                     QStringLiteral("Solder Paste Locations Report")}));

    // Gives the automatic placement a board outline and footprints to work with.
    m_pDoc->SetOutlineRect({0, 0, 60000, 40000});
    Add(placement_board::SmdFootprint(QStringLiteral("U1"), 8000, 30000));
    Add(placement_board::SmdFootprint(QStringLiteral("U2"), -3000, 12000));
    CDlgAutoPlace* pDialog = Frame()->GetAutoPlaceDialog();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_FALSE(pDialog->isVisible());
    ASSERT_TRUE(Choose(QStringLiteral("&Tools"), QStringLiteral("Auto Place...")));
    EXPECT_TRUE(pDialog->isVisible());
    // A fixed seed keeps the run from varying between test runs.
    pDialog->SetSeed(1);
    pDialog->OnStart();
    ASSERT_TRUE(pDialog->IsRunning());
    // The main window is locked during the run, so the board cannot be edited by hand meanwhile.
    EXPECT_FALSE(Frame()->isEnabled());
    QCoreApplication::processEvents();
    // The count is taken before closing, so the last check sees only the question that closing
    // asks.
    const std::size_t asked = m_ui.Messages().size();
    // The answer must be queued before close, because the question comes up inside that call.
    // Cancel keeps the window open, so it can be examined afterwards.
    m_ui.AnswerNextMessage(MsgResult::Cancel);
    Frame()->close();
    // Closing stops the run and unlocks the window even though the close itself was cancelled.
    EXPECT_FALSE(pDialog->IsRunning());
    EXPECT_TRUE(Frame()->isEnabled());
    // What the run reached stands as an undoable edit, which makes the document modified and leads
    // to the question.
    EXPECT_EQ(m_pDoc->GetUndoDescription(), QStringLiteral("auto place"));
    EXPECT_TRUE(m_pDoc->IsModified());
    EXPECT_EQ(m_ui.Messages().size(), asked + 1);
}

TEST_F(DisplayCommands, EveryZoomMenuItemSetsItsZoom)
{
    const QString zoom = QStringLiteral("&View/&Zoom");
    // Compares the whole menu in order, so an added, missing or moved item fails as well.
    EXPECT_EQ(Texts(zoom),
              QStringList({"&Area", "&In\tPage Up", "&Out\tPage Down", "Ob&jects", "&Board\tHome",
                           "-", "50%", "75%", "&100%", "&200%", "&400%"}));
    const struct {
        const char* item;
        double zoom;
    } fixed[] = {{"50%", 0.5}, {"75%", 0.75}, {"&100%", 1.0}, {"&200%", 2.0}, {"&400%", 4.0}};
    for (const auto& c : fixed) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(Choose(zoom, QString::fromLatin1(c.item)));
        EXPECT_DOUBLE_EQ(m_pView->GetZoom(), c.zoom);
    }
    ASSERT_TRUE(Choose(zoom, QStringLiteral("&In\tPage Up")));
    // The last fixed zoom was 400%, so zooming in gives 4.0 × 1.25 = 5.0. Zooming out gives 5.0 ×
    // 0.75 = 3.75, so the two steps do not cancel out.
    EXPECT_DOUBLE_EQ(m_pView->GetZoom(), 5.0);
    ASSERT_TRUE(Choose(zoom, QStringLiteral("&Out\tPage Down")));
    EXPECT_DOUBLE_EQ(m_pView->GetZoom(), 3.75);

    // The whole board, then the objects alone: a small box far smaller than the board.
    ASSERT_TRUE(Choose(zoom, QStringLiteral("&Board\tHome")));
    // The value depends on the window's size, so it is noted and used for comparison rather than
    // written out.
    const double board = m_pView->GetZoom();
    EXPECT_NE(board, 3.75);
    // Moves away from the board's zoom, so that Home has something to change.
    ASSERT_TRUE(Choose(zoom, QStringLiteral("&400%")));
    Key(Qt::Key_Home);
    EXPECT_DOUBLE_EQ(m_pView->GetZoom(), board);
    // Without objects there is nothing to fit, so the item is disabled. This must be read before
    // the box is added.
    EXPECT_FALSE(Enabled(zoom, QStringLiteral("Ob&jects")));
    Add(Box(20000, -20000, 22000, -18000, kLayerTop));
    ASSERT_TRUE(Choose(zoom, QStringLiteral("Ob&jects")));
    EXPECT_GT(m_pView->GetZoom(), board * 4);
    // The area zoom is a tool.
    ASSERT_TRUE(Choose(zoom, QStringLiteral("&Area")));
    EXPECT_EQ(CTool::GetCurrentToolId(), 7); // the zoom tool
}

// Pads whose net lost them in an edit of the netlist kept their ratsnest line until the board
// was reopened; the command looks every pad up again.
TEST_F(DisplayCommands, RefreshRatsNestRebuildsARatsnestMadeStale)
{
    // Each footprint has pads 1 and 2. The net first joins pin 1 of U1 to pin 1 of U2.
    cFootPrint* u1 = AddTwoPadFootprint(*m_pDoc, "U1", 20000, -10000);
    cFootPrint* u2 = AddTwoPadFootprint(*m_pDoc, "U2", 60000, -10000);
    auto net = std::make_unique<cNet>(QStringLiteral("A"));
    net->AddConnection(QStringLiteral("U1"), QStringLiteral("1"));
    net->AddConnection(QStringLiteral("U2"), QStringLiteral("1"));
    // The document owns the net after the next call. The pointer is kept to change a connection
    // later.
    cNet* pNet = net.get();
    m_pDoc->AddNet(std::move(net));
    m_pDoc->RelinkNets();
    m_pDoc->ResolveNets();
    // Marking only asks for new ratsnest lines. They are worked out in the idle run that follows,
    // so the groups must not be read before it.
    m_pDoc->MarkConnectivityDirty();
    GetIdleScheduler().RunUntilIdle();
    // Collects the end points of the groups that have a length. A group whose ends coincide draws
    // no line and is left out.
    const auto lines = [this] {
        std::vector<std::pair<CPoint, CPoint>> found;
        for (const CGroup* g : m_pDoc->GetGroups())
            if (g->m_x1 != g->m_x2 || g->m_y1 != g->m_y2)
                found.emplace_back(CPoint{g->m_x1, g->m_y1}, CPoint{g->m_x2, g->m_y2});
        return found;
    };
    const CPoint pin1a = u1->FindPad(QStringLiteral("1"))->GetCenter();
    const CPoint pin1b = u2->FindPad(QStringLiteral("1"))->GetCenter();
    const CPoint pin2b = u2->FindPad(QStringLiteral("2"))->GetCenter();
    // A line may be stored from either end, so both directions count as a match.
    const auto joins = [&](CPoint a, CPoint b) {
        const auto all = lines();
        return std::any_of(all.begin(), all.end(), [&](const auto& l) {
            return (l.first == a && l.second == b) || (l.first == b && l.second == a);
        });
    };
    ASSERT_TRUE(joins(pin1a, pin1b));

    // The netlist now names U2's second pin; the pads still hold the old nets.
    pNet->SetConnection(1, QStringLiteral("U2"), QStringLiteral("2"));
    // New lines are worked out from the nets the pads hold, so marking alone brings back the old
    // line. That is the stale state the command has to cure.
    m_pDoc->MarkConnectivityDirty();
    GetIdleScheduler().RunUntilIdle();
    EXPECT_TRUE(joins(pin1a, pin1b));

    // Clears the counts, so the wait cursor seen below belongs to the command alone.
    m_ui.ClearRecord();
    ASSERT_TRUE(Choose(kRats, QStringLiteral("&Refresh Rats Nest")));
    EXPECT_EQ(m_ui.WaitCursorBegins(), 1);
    // A depth of 0 shows that the wait cursor was also taken away again.
    EXPECT_EQ(m_ui.WaitCursorDepth(), 0);
    // The command renews the links between pads and nets, and the lines follow in the idle run.
    GetIdleScheduler().RunUntilIdle();
    EXPECT_TRUE(joins(pin1a, pin2b));
    EXPECT_FALSE(joins(pin1a, pin1b));
    EXPECT_EQ(u2->FindPad(QStringLiteral("1"))->GetNet(), nullptr);
    // Renewing the links is not an edit, so the board must not ask to be saved.
    EXPECT_FALSE(m_pDoc->IsModified());
}

TEST_F(DisplayCommands, TheWebPagesOpenTheInstalledHelpThroughTheDesktop)
{
    const QString help = QStringLiteral("&Help");
    // The expected page is built from the program's data folder, so the test holds wherever that
    // folder lies.
    const QString page = QDir(CTavopcbApp::ProgramDataDir()).absoluteFilePath("help/index.htm");
    for (const char* item : {"&Web Page", "&Company Web Page"}) {
        SCOPED_TRACE(item);
        // The record is cleared for each item, so exactly one page must have been opened by it.
        m_ui.ClearRecord();
        ASSERT_TRUE(Choose(help, QString::fromLatin1(item)));
        EXPECT_EQ(m_ui.OpenedWithDefaultProgram(), QStringList{page});
        // The web pages show the globe.
        if (QAction* pItem = Item(help, QString::fromLatin1(item))) {
            EXPECT_FALSE(pItem->icon().pixmap(16, 15).isNull());
        }
        EXPECT_TRUE(m_ui.Messages().empty());
    }
    // The program run from its build folder finds the page there.
    EXPECT_TRUE(QFile::exists(QStringLiteral(TAVO_BUILD_DIR "/help/index.htm")));
    // A desktop that cannot open it is reported, not passed over.
    m_ui.ClearRecord();
    m_ui.FailOpening(true);
    ASSERT_TRUE(Choose(help, QStringLiteral("&Web Page")));
    // The user must get this message when the desktop refuses to open the page.
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Failed to launch help."));
    m_ui.FailOpening(false);
}

TEST_F(DisplayCommands, StatusPanesShowTheirPicturesAndThePointerPositionWithItsUnit)
{
    GetIdleScheduler().RunUntilIdle();
    for (const std::uint32_t id : {33122u, 33104u, 33105u}) {
        SCOPED_TRACE(id);
        // Panes carry their id in their object names, such as Pane33122Icon for the picture and
        // Pane33122Unit for the unit.
        const auto* pIcon =
            Frame()->statusBar()->findChild<QLabel*>(QStringLiteral("Pane%1Icon").arg(id));
        ASSERT_NE(pIcon, nullptr);
        EXPECT_FALSE(pIcon->pixmap().isNull());
    }
    QLabel* pPosition = Frame()->GetStatusPane(33122);
    const auto* pUnit = Frame()->statusBar()->findChild<QLabel*>(QStringLiteral("Pane33122Unit"));
    ASSERT_NE(pPosition, nullptr);
    ASSERT_NE(pUnit, nullptr);
    QTest::mouseMove(m_pView->viewport(), QPoint(200, 150));
    // Called directly as well, so the pane has a position whether or not the simulated move
    // reached the view.
    m_pView->ShowCursorPosition(QPoint(200, 150));
    GetIdleScheduler().RunUntilIdle();
    EXPECT_TRUE(pPosition->isEnabled());
    EXPECT_TRUE(pPosition->text().contains(QStringLiteral(" : ")));
    EXPECT_EQ(pUnit->text(), QStringLiteral("mm"));
    ASSERT_TRUE(Choose(kUnits, QStringLiteral("mi&l")));
    // The unit label is checked after a new position has been shown, which is when the pane takes
    // up the chosen unit.
    m_pView->ShowCursorPosition(QPoint(210, 150));
    EXPECT_EQ(pUnit->text(), QStringLiteral("mil"));
    // A selection fills the other two panes, active, with the unit beside them.
    m_pView->Select(Add(Box(20000, -20000, 22000, -18000, kLayerTop)), false);
    GetIdleScheduler().RunUntilIdle();
    for (const std::uint32_t id : {33104u, 33105u}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Frame()->GetStatusPane(id)->text().isEmpty());
        EXPECT_TRUE(Frame()->GetStatusPane(id)->isEnabled());
        const auto* pPaneUnit =
            Frame()->statusBar()->findChild<QLabel*>(QStringLiteral("Pane%1Unit").arg(id));
        ASSERT_NE(pPaneUnit, nullptr);
        EXPECT_EQ(pPaneUnit->text(), QStringLiteral("mil"));
    }
    // The box is 2000 micrometres on each side: 2000 / 25.4 = 78.7, shown rounded as 79 mil.
    EXPECT_EQ(Frame()->GetStatusPane(33105)->text(), QStringLiteral("79 x 79"));
    // Leaves a picture of the status bar for looking at. The test does not depend on whether it
    // could be saved.
    Frame()->statusBar()->grab().save(TestOutputPath(QStringLiteral("status-bar.png")));
}

} // namespace
