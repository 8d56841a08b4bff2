/*
 * Builds and runs the program's main window: menu bar, two toolbars, status bar, dock bars and the
 * commands of the MDI windows. The constructor registers command handlers and Create() makes the
 * bars afterwards, so the handlers look up widgets, view and document when they run. Activating a
 * window and the update calls bring menus, buttons and panes in line with the active view. Actions
 * belong to the command manager and are shared by menus, toolbars and the frame, so rebuilding a
 * menu must not delete them. Closing writes the window placement and toolbar layout that
 * LoadWindowPlacement() reads back.
 */
#include "app/CMainFrame.h"

#include "app/CDRCPane.h"
#include "app/CFilesPane.h"
#include "app/CGridButton.h"
#include "app/CLayerComboBox.h"
#include "app/CLayersPane.h"
#include "app/CNetlistPane.h"
#include "app/COutputBar.h"
#include "app/CPadButton.h"
#include "app/CPaletteDropButton.h"
#include "app/CSymbolPalette.h"
#include "app/CTavopcbApp.h"
#include "app/CToolbarComboBox.h"
#include "app/CTrackButton.h"
#include "app/CUndoDropButton.h"
#include "app/CUndoListPopup.h"
#include "app/CWorkspaceBar.h"
#include "dialogs/CBitmapMenu.h"
#include "dialogs/CDlgAutoPlace.h"
#include "dialogs/CDlgSnapGrid.h"
#include "dialogs/CSelectWindowDlg.h"
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/DisplayUnits.h"
#include "model/LayerTable.h"
#include "platform/CCmdUI.h"
#include "platform/CCommandManager.h"
#include "platform/CCommandRouter.h"
#include "platform/CDocTemplate.h"
#include "platform/CDocument.h"
#include "platform/CNumber.h"
#include "platform/CScrollView.h"
#include "resources/CommandData.h"
#include "resources/CommandIds.h"
#include "resources/StatusIcons.h"
#include "view/CTavopcbView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProxyStyle>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOptionMenuItem>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace {

const QString kSettings = QStringLiteral("Settings");
// PrepareMenu() stores a menu's kind under this name once. It has to be kept apart from the items,
// because FillLayerMenu() clears the ones the kind was worked out from.
const char* const kLayerMenuProperty = "tavoLayerMenu";
// Show states as written to the second field of WindowPos and as passed to LoadWindowPlacement().
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;

constexpr std::uint32_t kIdToggleOutput = 32822;
constexpr std::uint32_t kIdToggleWorkspace = 32917;
constexpr std::uint32_t kIdToggleDrawing = 32898;
constexpr std::uint32_t kIdOutputBar = 103;
constexpr std::uint32_t kIdWindowCascade = 57650;
constexpr std::uint32_t kIdWindowTile = 57651;
// The Window menu's list of open windows, numbered 1..9, and after it "More Windows..." when
// more are open (the class library's ids).
constexpr std::uint32_t kIdWindowListFirst = 0xFF00;
constexpr std::uint32_t kIdWindowListLast = 0xFF08;
constexpr std::uint32_t kIdMoreWindows = 0xFF09;
// Nine, from 0xFF08 - 0xFF00 + 1: the id range fixes how many windows the menu can number.
constexpr qsizetype kListedWindows = kIdWindowListLast - kIdWindowListFirst + 1;
constexpr std::uint32_t kIdPlacePad = 32810;
constexpr std::uint32_t kIdGridOptions = 32889;
constexpr std::uint32_t kIdCurrentPad = 32897;
// Tools > "Auto Place...": the Auto Place dialog has no command of its own elsewhere.
constexpr std::uint32_t kIdAutoPlace = 33207;
constexpr std::uint32_t kPositionPane = 33122; // the pointer's position
// CreateStatusBar() uses one index for this array and kStatusIcons, so a pane added here needs a
// picture there too, or the read runs past the end of that array.
constexpr std::uint32_t kStatusPanes[] = {kPositionPane, kIdPositionIndicator, kIdSizeIndicator};
// The pictures of those panes, in the same order.
constexpr std::uint32_t kStatusIcons[] = {444, 373, 372};

// Status-bar panes are as wide as this text.
constexpr const char* kPaneWidthText = "-00000.000, -00000.000";

// Recognises a layer menu by the command id of its first item. It is meant for a menu fresh from
// the resource, before FillLayerMenu() has replaced its items.
CMainFrame::LayerMenu KindOfFirstId(std::uint32_t id)
{
    if (id >= kIdCurrentFirst && id <= 33080)
        return CMainFrame::kCurrentLayerMenu;
    if (id >= kIdVisibleFirst && id <= kIdVisibleLast)
        return CMainFrame::kVisibleLayerMenu;
    if (id >= kIdSelectableFirst && id <= kIdSelectableLast)
        return CMainFrame::kSelectableLayerMenu;
    return CMainFrame::kNotLayerMenu;
}

// While the menu bar has the keyboard (after Alt alone or F10) its current title shows
// highlighted, as it does while that title's menu is open: the base style marks it only then,
// and the user would not see where the keyboard went.
class CMenuBarKeyboardStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* pOption, QPainter* pPainter,
                     const QWidget* pWidget) const override
    {
        // The cast gives null when the option is of another type, so pItem is tested before its
        // state is read.
        const auto* pItem = qstyleoption_cast<const QStyleOptionMenuItem*>(pOption);
        if (element == CE_MenuBarItem && pItem && (pItem->state & State_Selected) && pWidget &&
            pWidget->hasFocus()) {
            // The option is const and belongs to the caller, so a copy gets State_Sunken, the flag
            // that marks a title whose menu is open.
            QStyleOptionMenuItem shown = *pItem;
            shown.state |= State_Sunken;
            QProxyStyle::drawControl(element, &shown, pPainter, pWidget);
            return;
        }
        QProxyStyle::drawControl(element, pOption, pPainter, pWidget);
    }
};

} // namespace

CMainFrame::CMainFrame(CTavopcbApp& app)
    : m_app(app), m_pCommands(new CCommandManager(GetCommandRouter(), this))
{
    setWindowTitle(QString::fromLatin1(kProgramName));
    setAcceptDrops(true);
    resize(1024, 768);
    m_pAutoPlace = new CDlgAutoPlace(this);
    // The dialog lives as long as the frame while views come and go, so it gets a function instead
    // of a view. Each call gives the board view active at that moment, or null when there is none.
    m_pAutoPlace->SetViewSource([this] { return dynamic_cast<CTavopcbView*>(GetActiveView()); });
    AddCommands();
    AddHelpCommands();
}

CMainFrame::~CMainFrame()
{
    LeaveContextHelp();
}

// Fails before the status bar, dock bars and menu are made when either toolbar has no resource.
// The menu bar's style is set before the first menu is built.
bool CMainFrame::Create()
{
    if (!CreateToolBars())
        return false;
    CreateStatusBar();
    CreateBars();
    // QWidget::setStyle() does not take ownership, so the menu bar is made the style's parent and
    // deletes it.
    auto* pMenuBarStyle = new CMenuBarKeyboardStyle;
    pMenuBarStyle->setParent(menuBar());
    menuBar()->setStyle(pMenuBarStyle);
    SetMenuResource(128);
    // Every key of the accelerator table works whether or not a menu shows its command (Esc
    // has no menu item; the layer menus are filled only when they open): the frame carries
    // all of them.
    for (const AcceleratorEntry& accelerator : Accelerators())
        addAction(m_pCommands->Action(accelerator.id));
    // The board window's menu while a board or footprint window is active.
    QObject::connect(MdiArea(), &QMdiArea::subWindowActivated, this, [this] {
        // The signal also comes with no window when the last one is deactivated. Both calls ask
        // for the active window themselves and cope with none.
        UpdateMenuBar();
        ShowPositionOfActiveView();
    });
    return true;
}

// Moves the first pane over to the view that has just become active. The old connection is cut
// first, so a view in the background cannot overwrite the text, and the pane is empty until the
// new view reports a position.
void CMainFrame::ShowPositionOfActiveView()
{
    // The pointer position of the active board view goes to the first status pane.
    QObject::disconnect(m_positionConnection);
    QLabel* pPane = GetStatusPane(kPositionPane);
    auto* pView = dynamic_cast<CTavopcbView*>(GetActiveView());
    // The unit beside the text follows at once: UpdatePaneUnits() blanks it for an empty text and
    // shows it again when a position arrives.
    const auto show = [this, pPane](const QString& text) {
        pPane->setText(text);
        UpdatePaneUnits();
    };
    if (pPane)
        show(QString());
    // With the label as context object the connection ends when either the view or the label is
    // destroyed.
    if (pView && pPane)
        m_positionConnection =
            QObject::connect(pView, &CTavopcbView::CursorPositionChanged, pPane, show);
}

void CMainFrame::AddCommands()
{
    // widget is a function returning the bar, not the bar itself: this runs in the constructor,
    // before Create() has made the bars, so a pointer captured here would be of no use later.
    auto toggle = [this](std::uint32_t id, auto widget) {
        OnCommand(id, [this, widget] { ToggleWidget(widget()); });
        OnUpdateCommand(id, [widget](CCmdUI& cmdUI) {
            QWidget* pWidget = widget();
            cmdUI.SetCheck(pWidget && pWidget->isVisible() ? 1 : 0);
        });
    };
    toggle(kIdToggleOutput, [this]() -> QWidget* { return m_pOutputBar; });
    // A second command for the same bar: both read its visibility, so their check marks agree.
    toggle(kIdOutputBar, [this]() -> QWidget* { return m_pOutputBar; });
    toggle(kIdToggleWorkspace, [this]() -> QWidget* { return m_pWorkspaceBar; });
    toggle(kIdToggleDrawing, [this]() -> QWidget* { return m_pDrawingToolBar; });
    toggle(kIdViewToolbar, [this]() -> QWidget* { return m_pMainToolBar; });
    toggle(kIdViewStatusBar, [this]() -> QWidget* { return statusBar(); });

    // close() leads to closeEvent(), so leaving by the menu asks to save just as the window's
    // close button does, and can be cancelled there.
    OnCommand(kIdAppExit, [this] { close(); });
    // The pointer position's pane has no command: its text comes from the active view as the
    // pointer moves, and it is never shown disabled.
    OnUpdateCommand(kPositionPane, [](CCmdUI& cmdUI) { cmdUI.Enable(true); });
    // The pad and track buttons work on the active board view.
    for (const std::uint32_t id : {CPadButton::kId, CTrackButton::kId})
        OnUpdateCommand(id, [this](CCmdUI& cmdUI) { cmdUI.Enable(GetActiveView() != nullptr); });
    OnCommand(kIdPlacePad, [this] { m_pPadButton->PlacePad(); });
    // This needs a board view, while the two buttons above are enabled with any active view.
    OnUpdateCommand(kIdPlacePad, [this](CCmdUI& cmdUI) {
        cmdUI.Enable(dynamic_cast<CTavopcbView*>(GetActiveView()) != nullptr);
    });
    OnCommand(kIdGridOptions, [this] { OnGridOptions(); });
    OnUpdateCommand(kIdGridOptions, [this](CCmdUI& cmdUI) {
        cmdUI.Enable(dynamic_cast<CTavopcbView*>(GetActiveView()) != nullptr);
    });
    OnCommand(kIdCurrentPad, [this] { m_pPadButton->EditCurrentPad(); });
    OnCommand(kIdAutoPlace, [this] { ShowAutoPlace(); });
    OnUpdateCommand(kIdAutoPlace, [this](CCmdUI& cmdUI) {
        cmdUI.Enable(dynamic_cast<CTavopcbView*>(GetActiveView()) != nullptr);
    });
    OnCommand(kIdWindowCascade, [this] { MdiArea()->cascadeSubWindows(); });
    OnCommand(kIdWindowTile, [this] { MdiArea()->tileSubWindows(); });
    OnCommandRange(kIdWindowListFirst, kIdWindowListLast,
                   [this](std::uint32_t id) { ActivateWindow(ListedWindow(id)); });
    // ListedWindow() gives null for a number with no window, which leaves that command disabled
    // and unchecked.
    OnUpdateCommandRange(kIdWindowListFirst, kIdWindowListLast, [this](CCmdUI& cmdUI) {
        const QMdiSubWindow* pWindow = ListedWindow(cmdUI.m_nID);
        cmdUI.Enable(pWindow != nullptr);
        cmdUI.SetCheck(pWindow && pWindow == MdiArea()->activeSubWindow() ? 1 : 0);
    });
    OnCommand(kIdMoreWindows, [this] { OnMoreWindows(); });

    // The document commands of the active board window. Close leaves a tool's work alone
    // until the save question is answered: Cancel keeps both the board and the work.
    auto onActiveDocument = [this](std::uint32_t id, auto action) {
        OnCommand(id, [this, action] {
            if (CDocument* pDocument = ActiveDocument())
                action(*pDocument);
        });
        OnUpdateCommand(id, [this](CCmdUI& cmdUI) { cmdUI.Enable(ActiveDocument() != nullptr); });
    };
    onActiveDocument(kIdFileSave, [](CDocument& document) { document.DoFileSave(); });
    onActiveDocument(kIdFileSaveAs, [](CDocument& document) { document.DoSave(QString()); });
    onActiveDocument(kIdFileClose, [](CDocument& document) {
        if (document.SaveModified())
            document.OnCloseDocument();
    });
}

// Null both when no child window is active and when the active one has no document; callers have
// to test.
CDocument* CMainFrame::ActiveDocument() const
{
    const CChildFrameBase* pFrame = GetActiveChildFrame();
    return pFrame ? pFrame->GetActiveDocument() : nullptr;
}

void CMainFrame::ToggleWidget(QWidget* pWidget)
{
    if (pWidget)
        pWidget->setVisible(!pWidget->isVisible());
}

// Finds the bar in the toolbar resources by its id. An unknown id gives null, which
// CreateToolBars() turns into a failed Create().
QToolBar* CMainFrame::CreateToolBar(std::uint32_t barId)
{
    for (const ToolbarData& toolbar : Toolbars()) {
        if (toolbar.barId != barId)
            continue;
        auto* pBar = new QToolBar(this);
        m_pCommands->BuildToolBar(toolbar, pBar);
        // Only the horizontal edges are allowed, because the fixed height set below would not suit
        // a bar docked upright.
        pBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
        pBar->setIconSize(QSize(16, 16));
        pBar->setFixedHeight(kToolbarHeight);
        addToolBar(Qt::TopToolBarArea, pBar);
        return pBar;
    }
    return nullptr;
}

// The button of the command becomes the control.
static void PutInPlaceOf(QToolBar* pBar, QAction* pAction, QWidget* pControl)
{
    // The order matters: insertWidget() places the control in front of the action, which must
    // still be in the bar. With the action gone first the control would land at the end. Removing
    // the action does not delete it, so menus can go on showing it.
    pBar->insertWidget(pAction, pControl);
    pBar->removeAction(pAction);
}

bool CMainFrame::CreateToolBars()
{
    m_pMainToolBar = CreateToolBar(kIdViewToolbar);
    m_pDrawingToolBar = CreateToolBar(59401);
    if (!m_pMainToolBar || !m_pDrawingToolBar)
        return false;
    // Each bar docks in a row of its own, so the Drawing bar keeps the frame's whole width.
    insertToolBarBreak(m_pDrawingToolBar);

    m_pZoomCombo = new CToolbarComboBox(m_pMainToolBar);
    m_pZoomCombo->setObjectName(QStringLiteral("ZoomCombo"));
    // Editable so that a zoom can be typed. NoInsert keeps typed text out of the list, which would
    // otherwise shift the indexes the view receives.
    m_pZoomCombo->setEditable(true);
    m_pZoomCombo->setInsertPolicy(QComboBox::NoInsert);
    m_pZoomCombo->setFixedWidth(80);
    // The view gets only the index of a chosen item, so the order counts: "Best Fit" is 0 and
    // "100%" is 3. A new item in the middle changes what OnZoomComboSelect() has to understand.
    for (const char* item : {"Best Fit", "50%", "75%", "100%", "200%", "400%"})
        m_pZoomCombo->addItem(QString::fromLatin1(item));
    // The board view takes the chosen or typed zoom.
    QObject::connect(m_pZoomCombo, &QComboBox::activated, this, [this](int index) {
        if (auto* pView = dynamic_cast<CTavopcbView*>(GetActiveView()))
            pView->OnZoomComboSelect(index);
    });
    // Typed text has no index in the list, so Return hands the view the text itself.
    QObject::connect(m_pZoomCombo->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (auto* pView = dynamic_cast<CTavopcbView*>(GetActiveView()))
            pView->OnZoomComboText(m_pZoomCombo->currentText());
    });
    PutInPlaceOf(m_pMainToolBar, m_pCommands->Action(kIdZoomCombo), m_pZoomCombo);

    m_pLayerCombo = new CLayerComboBox(m_pDrawingToolBar);
    m_pLayerCombo->setObjectName(QStringLiteral("LayerCombo"));
    m_pLayerCombo->setFixedWidth(152);
    // The command carries no index: whoever handles it has to read the chosen layer from the combo
    // box.
    QObject::connect(m_pLayerCombo, &QComboBox::activated, this,
                     [] { GetCommandRouter().SendCommand(kIdLayerCombo); });
    PutInPlaceOf(m_pDrawingToolBar, m_pCommands->Action(kIdLayerCombo), m_pLayerCombo);
    // Both bars and their actions must exist by now, since each button takes the place of an
    // action.
    CreateDropButtons();
    return true;
}

// Replaces plain toolbar buttons by controls with a drop-down part. Those that go through place()
// are collected in m_dropButtons, which UpdateDropButtons() enables, resizes and checks; the
// palette buttons made at the end are kept in a list of their own and are not touched there.
void CMainFrame::CreateDropButtons()
{
    auto place = [this](QToolBar* pBar, CDropButton* pButton) {
        pButton->setToolTip(m_pCommands->Action(pButton->GetId())->toolTip());
        // The size is taken from the hint as it is now; UpdateDropButtons() fixes it anew when the
        // face's hint changes.
        pButton->setFixedSize(pButton->sizeHint());
        PutInPlaceOf(pBar, m_pCommands->Action(pButton->GetId()), pButton);
        m_dropButtons.push_back(pButton);
    };
    // Undo and redo differ only in command id, picture and the flag given to the popup. The
    // picture is loaded before place() asks for the size.
    auto undoButton = [&](std::uint32_t id, std::uint32_t bitmap, bool undo) {
        auto* pButton = new CUndoDropButton(id, m_pMainToolBar);
        pButton->LoadBitmaps(bitmap);
        auto* pPopup = new CUndoListPopup(pButton);
        pPopup->Create(pButton, undo);
        pButton->SetPopup(pPopup);
        place(m_pMainToolBar, pButton);
        return pButton;
    };
    m_pUndoButton = undoButton(kIdEditUndo, 138, true);
    m_pRedoButton = undoButton(kIdEditRedo, 139, false);
    m_pGridButton = new CGridButton(m_pMainToolBar);
    place(m_pMainToolBar, m_pGridButton);
    m_pTrackButton = new CTrackButton(m_pDrawingToolBar);
    place(m_pDrawingToolBar, m_pTrackButton);
    m_pPadButton = new CPadButton(m_pDrawingToolBar);
    place(m_pDrawingToolBar, m_pPadButton);
    CreatePalettes();
}

// Makes a button and a palette for each entry and connects the palette to the active board.
// m_paletteButtons and m_palettes grow together, and the layout code finds the palettes through
// the latter.
void CMainFrame::CreatePalettes()
{
    // Command, face bitmap and palette of each placeholder of the Drawing toolbar.
    struct PaletteButton {
        std::uint32_t id;
        std::uint32_t bitmap;
        int paletteId;
    };
    static constexpr PaletteButton kButtons[] = {{32779, 234, kIdPalettePads},
                                                 {32780, 235, kIdPalettePassive},
                                                 {32781, 236, kIdPaletteActive},
                                                 {32782, 237, kIdPaletteIntegrated}};
    for (const PaletteButton& entry : kButtons) {
        QAction* pAction = m_pCommands->Action(entry.id);
        // Without a placeholder action there is no place for the button, so the palette is not
        // made either and is absent from the saved layout.
        if (!pAction)
            continue;
        auto* pButton = new CPaletteDropButton(entry.id, m_pDrawingToolBar);
        pButton->LoadBitmaps(entry.bitmap);
        pButton->setToolTip(pAction->toolTip());
        pButton->setFixedSize(pButton->sizeHint());
        // The palette is a child of the frame and not of its button, since it can be torn off and
        // float by itself.
        auto* pPalette = new CSymbolPalette(this);
        pPalette->Create(this, entry.paletteId);
        // The view is looked up at each placement, so a floating palette serves whichever board is
        // active. Without one the objects go nowhere.
        QObject::connect(pPalette, &CSymbolPalette::PlaceObjects, this,
                         [this](const std::vector<cPCBObject*>& objects) {
                             if (auto* pView = dynamic_cast<CTavopcbView*>(GetActiveView()))
                                 pView->OnPlaceObjects(&objects, nullptr);
                         });
        pButton->SetPalette(pPalette);
        PutInPlaceOf(m_pDrawingToolBar, pAction, pButton);
        m_paletteButtons.push_back(pButton);
        m_palettes.push_back(pPalette);
    }
}

// The one dialog made in the constructor is reused and does not block the frame. When it is
// already open show() changes nothing, and the other two calls bring it to the front.
void CMainFrame::ShowAutoPlace()
{
    m_pAutoPlace->show();
    m_pAutoPlace->raise();
    m_pAutoPlace->activateWindow();
}

// The dialog works on copies of the grid values, so the view's grid changes only when the dialog
// is accepted.
void CMainFrame::OnGridOptions()
{
    auto* pView = dynamic_cast<CTavopcbView*>(GetActiveView());
    if (!pView)
        return;
    CDlgSnapGrid dialog(this);
    const GridRecord grid = pView->GetGridRecord();
    dialog.m_x = grid.x;
    dialog.m_y = grid.y;
    dialog.m_units = grid.units;
    if (dialog.exec() == QDialog::Accepted)
        pView->SetGridOptions({dialog.m_x, dialog.m_y, dialog.m_units});
}

// Brings the buttons in line with their commands. It is meant to be called again and again, so
// enabling and resizing happen only when the value differs.
void CMainFrame::UpdateDropButtons()
{
    for (CDropButton* pButton : m_dropButtons) {
        const CCmdUI state = GetCommandRouter().UpdateCommand(pButton->GetId());
        // A command whose state nobody has set counts as disabled.
        const bool enabled = state.m_enabled.value_or(false);
        if (pButton->isEnabled() != enabled)
            pButton->setEnabled(enabled);
        // A face grows and shrinks with its value text, so no value is cut.
        if (pButton->sizeHint() != pButton->size())
            pButton->setFixedSize(pButton->sizeHint());
        // No check value means that nothing was said about the mark, and the button keeps the one
        // it has.
        if (state.m_check)
            pButton->SetCheck(*state.m_check);
    }
    // With no board view active the grid button goes on showing the last grid it was given.
    if (auto* pView = dynamic_cast<CTavopcbView*>(GetActiveView()))
        m_pGridButton->OnSetGrid(pView->GetGridRecord());
}

// Builds each pane as a sunken frame holding picture, text and unit. m_panes and m_paneUnits get
// one entry per pane in the same pass, because UpdatePaneUnits() pairs them by index.
void CMainFrame::CreateStatusBar()
{
    QStatusBar* pStatus = statusBar();
    pStatus->setObjectName(QStringLiteral("StatusBar"));
    pStatus->setSizeGripEnabled(true);
    for (std::size_t i = 0; i < std::size(kStatusPanes); ++i) {
        const std::uint32_t id = kStatusPanes[i];
        auto* pFrame = new QFrame(pStatus);
        // The names of the frame and its labels contain the command id: the position pane is
        // "Pane33122" and its text label "Pane33122Text".
        pFrame->setObjectName(QStringLiteral("Pane%1").arg(id));
        pFrame->setFrameShape(QFrame::Panel);
        pFrame->setFrameShadow(QFrame::Sunken);
        auto* pLayout = new QHBoxLayout(pFrame);
        pLayout->setContentsMargins(2, 0, 2, 0);
        pLayout->setSpacing(3);
        auto* pIcon = new QLabel(pFrame);
        pIcon->setObjectName(QStringLiteral("Pane%1Icon").arg(id));
        pIcon->setPixmap(StatusIcon(kStatusIcons[i]).pixmap(16, 16));
        pLayout->addWidget(pIcon);
        auto* pPane = new QLabel(pFrame);
        pPane->setObjectName(QStringLiteral("Pane%1Text").arg(id));
        // A minimum taken from a sample text keeps the panes from shifting as the numbers get
        // shorter or longer while the pointer moves.
        pPane->setMinimumWidth(
            pPane->fontMetrics().horizontalAdvance(QString::fromLatin1(kPaneWidthText)));
        pLayout->addWidget(pPane, 1);
        // The panes' lengths have no unit of their own: it is shown beside them.
        auto* pUnit = new QLabel(pFrame);
        pUnit->setObjectName(QStringLiteral("Pane%1Unit").arg(id));
        // Room for the unit is kept even while the label is blank, so it does not collapse when
        // there is no position.
        pUnit->setMinimumWidth(
            pUnit->fontMetrics().horizontalAdvance(DisplayUnitsName(kUnitsInch)));
        pLayout->addWidget(pUnit);
        m_paneUnits.push_back(pUnit);
        pStatus->addPermanentWidget(pFrame);
        m_pCommands->AddStatusPane(id, pPane);
        m_panes.emplace_back(id, pPane);
    }
}

// Shows the unit only beside a pane that has text. It runs on each position change and also with
// the toolbar update, so a change of units in the settings appears even while the pointer rests.
void CMainFrame::UpdatePaneUnits()
{
    const QString unit = DisplayUnitsName(GetSettings().m_nUnits);
    for (std::size_t i = 0; i < m_paneUnits.size() && i < m_panes.size(); ++i) {
        const QString shown = m_panes[i].second->text().isEmpty() ? QString() : unit;
        if (m_paneUnits[i]->text() != shown)
            m_paneUnits[i]->setText(shown);
    }
}

// Returns the text label inside the pane, not the frame around it; null for an unknown id or
// before CreateStatusBar() has run.
QLabel* CMainFrame::GetStatusPane(std::uint32_t id) const
{
    for (const auto& [paneId, pPane] : m_panes)
        if (paneId == id)
            return pPane;
    return nullptr;
}

void CMainFrame::CreateBars()
{
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    m_pWorkspaceBar = new CWorkspaceBar(this);
    // The pages are made once and outlast the views, so they ask for the active view through this
    // function and must expect null.
    const auto activeView = [this]() -> CViewBase* { return GetActiveView(); };
    m_pWorkspaceBar->AddFilesPage(new CFilesPane);
    m_pWorkspaceBar->AddLayersPage(new CLayersPane(activeView));
    m_pWorkspaceBar->AddNetlistPage(new CNetlistPane(activeView));
    m_pWorkspaceBar->AddDRCPage(new CDRCPane(activeView));
    addDockWidget(Qt::LeftDockWidgetArea, m_pWorkspaceBar);
    m_pOutputBar = new COutputBar(this);
    addDockWidget(Qt::BottomDockWidgetArea, m_pOutputBar);
    // Docked first and hidden afterwards: the bar has its place at the bottom when ShowOutputBar()
    // or a toggle command shows it.
    m_pOutputBar->hide();
}

void CMainFrame::ShowOutputBar()
{
    if (m_pOutputBar && !m_pOutputBar->isVisible()) {
        m_pOutputBar->show();
        // repaint() draws at once, where update() would wait for the event loop, which a long
        // operation can hold up.
        m_pOutputBar->repaint();
    }
}

// Drop buttons are found by their id, because their actions have left the toolbars. The others are
// found through the action, and widgetForAction() gives null for a bar that does not contain it.
void CMainFrame::RepaintToolbarButton(std::uint32_t commandId)
{
    for (CDropButton* pButton : m_dropButtons)
        if (pButton->GetId() == commandId)
            pButton->update();
    QAction* pAction = m_pCommands->Action(commandId);
    for (QToolBar* pBar : {m_pMainToolBar, m_pDrawingToolBar})
        if (pBar)
            if (QWidget* pButton = pBar->widgetForAction(pAction))
                pButton->update();
}

// Rebuilds the menu bar when the resource changes. A call that comes while a popup is open leaves
// m_menuResource as it was, so a later call with the same id still makes the change.
void CMainFrame::SetMenuResource(std::uint32_t resourceId)
{
    // Not while one of the menus is open.
    if (resourceId == m_menuResource || QApplication::activePopupWidget())
        return;
    m_menuResource = resourceId;
    QMenuBar* pBar = menuBar();
    // The menus go; their actions belong to the command manager.
    for (QAction* pAction : pBar->actions())
        if (pAction->menu())
            pAction->menu()->deleteLater();
    // The loop above needed the titles to reach their menus, so they are cleared only now.
    // deleteLater() keeps the menus alive until control is back in the event loop, so one whose
    // signal is still being handled is not destroyed under it.
    pBar->clear();
    // An id with no menu data leaves the bar empty.
    if (const MenuData* pData = FindMenu(resourceId))
        for (QMenu* pMenu : m_pCommands->BuildMenu(pData->entries, pBar)) {
            PrepareMenu(pMenu);
            CBitmapMenu(pMenu).AttachBitmaps(MainMenuBitmaps());
        }
}

// Stamps the menu with its kind, connects its filling and goes on into the submenus, so a layer
// menu is found at whatever depth it sits. It must run once per built menu: a second run would
// connect the handler twice.
void CMainFrame::PrepareMenu(QMenu* pMenu)
{
    const QList<QAction*> actions = pMenu->actions();
    if (!actions.isEmpty())
        pMenu->setProperty(kLayerMenuProperty,
                           static_cast<int>(KindOfFirstId(CCommandManager::IdOf(actions.front()))));
    QObject::connect(pMenu, &QMenu::aboutToShow, this, [this, pMenu] { OnMenuAboutToShow(pMenu); });
    for (QAction* pAction : actions)
        if (pAction->menu())
            PrepareMenu(pAction->menu());
}

CMainFrame::LayerMenu CMainFrame::LayerMenuKind(const QMenu* pMenu)
{
    return static_cast<LayerMenu>(pMenu->property(kLayerMenuProperty).toInt());
}

// Runs just before the menu is laid out, so items changed here appear at once. A layer menu is
// refilled from the active board's layers and keeps its present items when there is no board. The
// other two fillers look for their own items and leave a menu without them alone.
void CMainFrame::OnMenuAboutToShow(QMenu* pMenu)
{
    if (LayerMenuKind(pMenu) != kNotLayerMenu) {
        std::uint32_t mask = 0;
        if (ActiveBoardLayers(mask))
            FillLayerMenu(pMenu, mask);
    } else {
        FillRecentFiles(pMenu);
        FillWindowList(pMenu);
    }
    // The items made just now get their state as well.
    m_pCommands->UpdateActionsOf(pMenu);
}

// Lists the layers whose bit is set in the mask, after the group commands of the menu's kind. A
// layer is left out when its command for this kind is zero.
void CMainFrame::FillLayerMenu(QMenu* pMenu, std::uint32_t layerMask)
{
    const LayerMenu kind = LayerMenuKind(pMenu);
    if (kind == kNotLayerMenu)
        return;
    // clear() deletes the separators, which the menu owns, but not the shared actions, which
    // belong to the command manager and are added again below.
    pMenu->clear();
    auto add = [this, pMenu](std::uint32_t id, const QString& text) {
        QAction* pAction = m_pCommands->Action(id);
        pAction->setText(text);
        pMenu->addAction(pAction);
    };
    if (kind == kVisibleLayerMenu) {
        add(33000, QStringLiteral("All Layers"));
        add(33001, QStringLiteral("Conductor Layers"));
        add(33002, QStringLiteral("Inner Layers"));
        pMenu->addSeparator();
    } else if (kind == kSelectableLayerMenu) {
        add(32956, QStringLiteral("All Visible Layers"));
        add(32957, QStringLiteral("Visible Conductor Layers"));
        add(32958, QStringLiteral("Visible Inner Layers"));
        pMenu->addSeparator();
    }
    // Bit n stands for layer n: a mask of 0x5 lists layers 0 and 2.
    for (std::int32_t layer = 0; layer < 32; ++layer) {
        if (!(layerMask & (1u << layer)))
            continue;
        const LayerInfo& info = GetLayerInfo(layer);
        const QString name = QString::fromLatin1(info.name);
        // A zero key means that the layer has no key, and the text then gets no tab. What follows
        // a tab is shown in the menu's shortcut column but binds no key.
        const QChar key = QLatin1Char(info.key);
        switch (kind) {
        case kCurrentLayerMenu:
            if (info.currentCmd)
                add(info.currentCmd, info.key ? QStringLiteral("%1\t%2").arg(name, key) : name);
            break;
        case kVisibleLayerMenu:
            if (info.visibleCmd)
                add(info.visibleCmd,
                    info.key ? QStringLiteral("%1\tCtrl+Alt+%2").arg(name, key) : name);
            break;
        // Selection commands are listed by name alone, with no key text.
        default:
            if (info.selectableCmd)
                add(info.selectableCmd, name);
            break;
        }
    }
}

// Replaces the run of recent-file items where it stands. The first pass takes them off and
// remembers the item after them in pBefore; when the run ends the menu pBefore stays null, and
// insertAction() then appends.
void CMainFrame::FillRecentFiles(QMenu* pMenu)
{
    QAction* pBefore = nullptr;
    bool found = false;
    // actions() returns a copy of the list, so items can be removed from the menu inside the loop.
    for (QAction* pAction : pMenu->actions()) {
        const std::uint32_t id = CCommandManager::IdOf(pAction);
        if (id >= kIdFileMruFirst && id <= kIdFileMruLast) {
            found = true;
            pMenu->removeAction(pAction);
        } else if (found) {
            pBefore = pAction;
            break;
        }
    }
    if (!found)
        return;
    const QStringList& files = m_app.GetDocManager().GetRecentFileList().Files();
    // One item has to stay even with no files. The next opening finds the place by these ids, and
    // without any the list could not come back.
    if (files.isEmpty()) {
        QAction* pAction = m_pCommands->Action(kIdFileMruFirst);
        pAction->setText(QStringLiteral("Recent File"));
        pMenu->insertAction(pBefore, pAction);
        return;
    }
    // The id range limits the number of entries; file i gets the id kIdFileMruFirst + i.
    for (qsizetype i = 0; i < files.size() && i <= kIdFileMruLast - kIdFileMruFirst; ++i) {
        QAction* pAction = m_pCommands->Action(kIdFileMruFirst + static_cast<std::uint32_t>(i));
        QString text = QDir::toNativeSeparators(files[i]);
        // A single ampersand would be taken as the mark of an access key: "R&D" must be written
        // "R&&D" to appear as it is.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The number is filled in before the path, so a "%1" within a file name is not mistaken
        // for a placeholder.
        pAction->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(text));
        pMenu->insertAction(pBefore, pAction);
    }
}

// Makes the part of the Window menu after Tile anew at each opening. Tile itself serves as the
// mark, and a menu without it is left untouched.
void CMainFrame::FillWindowList(QMenu* pMenu)
{
    const QList<QAction*> actions = pMenu->actions();
    const auto tile = std::find_if(actions.begin(), actions.end(), [](const QAction* pAction) {
        return CCommandManager::IdOf(pAction) == kIdWindowTile;
    });
    if (tile == actions.end())
        return;
    // What follows Tile is the list made when the menu last opened: its separator goes.
    for (auto it = std::next(tile); it != actions.end(); ++it) {
        // The numbered actions are shared and are only taken off. The separator was made by this
        // menu, so it is deleted too; otherwise every opening would leave one more behind. actions
        // is a copy, which keeps the iterator valid.
        pMenu->removeAction(*it);
        if ((*it)->isSeparator() && (*it)->parent() == pMenu)
            delete *it;
    }
    const QList<QMdiSubWindow*> all = ListedWindows();
    if (all.isEmpty())
        return;
    pMenu->addSeparator();
    const QList<QMdiSubWindow*> windows = MenuWindows();
    // Entry i takes the id 0xFF00 + i, which ListedWindow() turns back into an index: the third
    // window has 0xFF02 and a text starting with "&3".
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QAction* pAction = m_pCommands->Action(kIdWindowListFirst + static_cast<std::uint32_t>(i));
        QString title = windows[i]->windowTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        pAction->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(title));
        pMenu->addAction(pAction);
    }
    // The dialog is offered from ten windows on, when the nine numbers no longer cover them.
    if (all.size() > kListedWindows) {
        QAction* pMore = m_pCommands->Action(kIdMoreWindows);
        pMore->setText(QStringLiteral("&More Windows..."));
        pMenu->addAction(pMore);
    }
}

QList<QMdiSubWindow*> CMainFrame::MenuWindows() const
{
    // The first nine; the active window is always among them, in the last place when it comes
    // later, so the menu always shows which one it is.
    QList<QMdiSubWindow*> windows = ListedWindows().mid(0, kListedWindows + 1);
    QMdiSubWindow* pActive = MdiArea()->activeSubWindow();
    // One window more than fits was fetched, so a size of ten tells that there are others. With
    // twelve open and the eleventh active, places 1 to 8 keep the first eight windows and place 9
    // shows the eleventh.
    if (windows.size() > kListedWindows) {
        if (pActive && !windows.mid(0, kListedWindows).contains(pActive))
            windows[kListedWindows - 1] = pActive;
        windows.resize(kListedWindows);
    }
    return windows;
}

// The dialog gets titles and returns an index, so the list they were made from is kept to turn it
// back into a window. When the active window is not listed the preselection is -1.
void CMainFrame::OnMoreWindows()
{
    const QList<QMdiSubWindow*> windows = ListedWindows();
    QStringList titles;
    for (const QMdiSubWindow* pWindow : windows)
        titles << pWindow->windowTitle();
    CSelectWindowDlg dialog(titles, static_cast<int>(windows.indexOf(MdiArea()->activeSubWindow())),
                            this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A window closed while the dialog was up is not brought back.
    const int chosen = dialog.Chosen();
    // The stored pointer may belong to a window that is gone, so it is only compared with a fresh
    // list before it is used. A negative index means that nothing was chosen.
    if (chosen >= 0 && ListedWindows().contains(windows[chosen]))
        ActivateWindow(windows[chosen]);
}

QList<QMdiSubWindow*> CMainFrame::ListedWindows() const
{
    // A window made but not yet shown, or closing, is not offered.
    QList<QMdiSubWindow*> windows = MdiArea()->subWindowList();
    // isHidden() asks about the window itself, while isVisible() would also be false whenever the
    // main frame is not shown.
    windows.removeIf([](const QMdiSubWindow* pWindow) { return pWindow->isHidden(); });
    return windows;
}

// The list is worked out again by the rule the menu follows, so a number always refers to the
// present windows; past the end of the list the result is null.
QMdiSubWindow* CMainFrame::ListedWindow(std::uint32_t id) const
{
    const QList<QMdiSubWindow*> windows = MenuWindows();
    const qsizetype index = static_cast<qsizetype>(id - kIdWindowListFirst);
    return index >= 0 && index < windows.size() ? windows[index] : nullptr;
}

// Accepts null, which ListedWindow() gives for an unused number.
void CMainFrame::ActivateWindow(QMdiSubWindow* pWindow)
{
    if (!pWindow)
        return;
    // Only the minimized flag is cleared, so a window that is also maximized comes back maximized.
    if (pWindow->isMinimized())
        pWindow->setWindowState(pWindow->windowState() & ~Qt::WindowMinimized);
    MdiArea()->setActiveSubWindow(pWindow);
}

// Compares the document's address and not its title, and takes the first window that shows it.
// Nothing happens when no window does.
void CMainFrame::ActivateDocumentWindow(const CDocument& document)
{
    for (QMdiSubWindow* pWindow : MdiArea()->subWindowList()) {
        const auto* pFrame = dynamic_cast<const CChildFrameBase*>(pWindow);
        if (pFrame && pFrame->GetActiveDocument() == &document) {
            ActivateWindow(pWindow);
            return;
        }
    }
}

// On false mask is left as it was, so the caller has to give it a value first.
bool CMainFrame::ActiveBoardLayers(std::uint32_t& mask) const
{
    const auto* pBoard = dynamic_cast<const CTavopcbDoc*>(ActiveDocument());
    if (!pBoard)
        return false;
    mask = pBoard->GetEnabledLayers();
    return true;
}

// Replaces the toolbar menu of QMainWindow, and as there the caller owns the result. Null when the
// resource is missing or has no popup.
QMenu* CMainFrame::createPopupMenu()
{
    const MenuData* pData = FindMenu(233);
    if (!pData)
        return nullptr;
    // A temporary parent for building: it goes out of scope on return, so the one popup that is
    // needed has to be moved to the frame before then.
    QMenu holder;
    const std::vector<QMenu*> popups = m_pCommands->BuildMenu(pData->entries, &holder);
    if (popups.empty())
        return nullptr;
    QMenu* pMenu = popups.front();
    // Changing the parent resets the window flags, so Qt::Popup is given again; without it the
    // menu would become an ordinary child widget of the frame.
    pMenu->setParent(this, Qt::Popup);
    m_pCommands->UpdateActionsOf(pMenu);
    return pMenu;
}

void CMainFrame::contextMenuEvent(QContextMenuEvent* pEvent)
{
    QMenu* pMenu = createPopupMenu();
    if (!pMenu)
        return;
    // From the keyboard the menu opens just inside the client area's top-left corner.
    const QPoint at = pEvent->reason() == QContextMenuEvent::Keyboard
                          ? mapToGlobal(centralWidget()->geometry().topLeft() + QPoint(5, 5))
                          : pEvent->globalPos();
    // popup() returns at once, so the menu cannot be deleted here; the attribute has it deleted
    // when it closes.
    pMenu->setAttribute(Qt::WA_DeleteOnClose);
    pMenu->popup(at);
    pEvent->accept();
}

void CMainFrame::SaveWindowPlacement()
{
    // The rectangle of the window when neither maximized nor minimized, so that the next start has
    // a size to restore to.
    const QRect normal = normalGeometry();
    const bool maximised = isMaximized();
    // A window minimized from the maximized state can be both. Minimized wins here, and the first
    // field written below still records the maximized state.
    const int showCommand = isMinimized() ? kShowMinimized
                            : maximised   ? kShowMaximized
                                          : kShowNormal;
    // Ten numbers: a flag, the show state, four times -1, and the rectangle. QRect::right() is the
    // last pixel inside, so 1 is added: a window at left 100 with width 800 is stored as 100 and
    // 900, and PlaceOnScreens() takes the 1 off again.
    m_app.WriteProfileString(kSettings, QStringLiteral("WindowPos"),
                             FormatCString("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", maximised ? 2u : 0u,
                                           static_cast<unsigned>(showCommand), -1, -1, -1, -1,
                                           normal.left(), normal.top(), normal.right() + 1,
                                           normal.bottom() + 1));
    m_app.WriteProfileString(QStringLiteral("Toolbars"), QStringLiteral("State"),
                             QString::fromLatin1(saveState().toBase64()));
    // A torn-off palette belongs to the layout: it floats where it was at the next start.
    for (const CSymbolPalette* pPalette : m_palettes) {
        // A palette that is attached or hidden overwrites its old corner with an empty entry, so
        // it does not float again at the next start.
        const bool floating = pPalette->IsFloating() && pPalette->isVisible();
        m_app.WriteProfileString(QStringLiteral("Toolbars"), PaletteEntry(*pPalette),
                                 floating ? FormatCString("%d,%d", pPalette->x(), pPalette->y())
                                          : QString());
    }
}

// Saving and restoring both take the entry's name from here, which keeps them in agreement.
QString CMainFrame::PaletteEntry(const CSymbolPalette& palette)
{
    return QStringLiteral("Palette%1").arg(palette.GetPaletteId());
}

// Floats each palette that has a stored corner, given as exactly two whole numbers such as
// "340,120". An absent or damaged entry leaves the palette as it is.
void CMainFrame::RestoreFloatingPalettes(const QList<QRect>& screens, const QRect& primary)
{
    for (CSymbolPalette* pPalette : m_palettes) {
        const QStringList corner =
            m_app.GetProfileString(QStringLiteral("Toolbars"), PaletteEntry(*pPalette))
                .split(QLatin1Char(','));
        bool xOk = false;
        bool yOk = false;
        // value() gives an empty text for a field that is not there, so both reads can come before
        // the size check.
        const int x = corner.value(0).toInt(&xOk);
        const int y = corner.value(1).toInt(&yOk);
        if (corner.size() != 2 || !xOk || !yOk)
            continue;
        pPalette->SetFloating();
        // The corner is widened to 64 bits before the size is added, so a huge stored number
        // cannot overflow.
        const QRect shown = PlaceOnScreens(x, y, std::int64_t(x) + pPalette->width(),
                                           std::int64_t(y) + pPalette->height(), screens, primary);
        // Only the corner is used; the palette keeps its own size.
        pPalette->move(shown.topLeft());
        pPalette->show();
    }
}

// Shows the frame where it was last, then restores toolbars, docks and palettes. With fewer than
// ten readable numbers it keeps the size from the constructor, opens in the state asked for and
// leaves the layout alone.
void CMainFrame::LoadWindowPlacement(int showCommand)
{
    // Ten numbers, as far as they can be read from the start of the text.
    const QStringList fields =
        m_app.GetProfileString(kSettings, QStringLiteral("WindowPos")).split(QLatin1Char(','));
    std::vector<int> numbers;
    for (const QString& field : fields) {
        bool ok = false;
        const int n = field.trimmed().toInt(&ok);
        // Reading stops at the first bad field and does not skip it, since a skipped one would
        // shift the meaning of all that follow.
        if (!ok)
            break;
        numbers.push_back(n);
    }
    const auto showAs = [this](int command) {
        if (command == kShowMaximized)
            showMaximized();
        else if (command == kShowMinimized)
            showMinimized();
        else
            show();
    };
    if (numbers.size() < 10) {
        showAs(showCommand);
        return;
    }
    QList<QRect> screens;
    for (const QScreen* pScreen : QGuiApplication::screens())
        screens.append(pScreen->availableGeometry());
    // There may be no primary screen. The empty rectangle passed instead makes PlaceOnScreens()
    // return the stored place unchanged.
    const QScreen* pPrimary = QGuiApplication::primaryScreen();
    // Set before the frame is shown, so a frame that opens maximized has this rectangle to go back
    // to.
    setGeometry(PlaceOnScreens(numbers[6], numbers[7], numbers[8], numbers[9], screens,
                               pPrimary ? pPrimary->availableGeometry() : QRect()));
    // A state other than normal asked for by the caller wins over the stored one. With 1 asked and
    // 3 stored the frame opens maximized; with 2 asked it opens minimized whatever is stored.
    showAs(showCommand != kShowNormal ? showCommand : numbers[1]);
    // What the start wrote to the output window (a library folder that is gone) stays in sight,
    // whatever the last run's layout says of the bar.
    const bool outputShown = m_pOutputBar && !m_pOutputBar->isHidden();
    restoreState(QByteArray::fromBase64(
        m_app.GetProfileString(QStringLiteral("Toolbars"), QStringLiteral("State")).toLatin1()));
    RestoreFloatingPalettes(screens, pPrimary ? pPrimary->availableGeometry() : QRect());
    if (outputShown)
        ShowOutputBar();
}

// Keeps a rectangle that touches one of the screens, even by a pixel. Otherwise it moves to the
// primary screen's corner, cut to that screen's size: 3000,100 to 3800,700 with one 1920 x 1080
// screen at 0,0 becomes 800 x 600 at 0,0. Right and bottom are exclusive.
QRect CMainFrame::PlaceOnScreens(std::int64_t left, std::int64_t top, std::int64_t right,
                                 std::int64_t bottom, const QList<QRect>& screens,
                                 const QRect& primary)
{
    static constexpr std::int64_t kLimit = 1 << 24; // pixels; beyond any desktop
    // The numbers come from stored text and can be anything. Limiting them in 64 bits before
    // narrowing keeps them, and the width QRect computes from them, within an int.
    const auto clamp = [](std::int64_t v) { return int(std::clamp(v, -kLimit, kLimit)); };
    // QRect takes the last pixel inside as its second corner: right edge 900 becomes 899, which
    // with left 100 is again a width of 800.
    const QRect stored(QPoint(clamp(left), clamp(top)),
                       QPoint(clamp(right - 1), clamp(bottom - 1)));
    for (const QRect& screen : screens)
        if (screen.intersects(stored))
            return stored;
    if (primary.isEmpty())
        return stored;
    // Raising to 1 x 1 comes last, so edges stored in reverse, which give a zero or negative size,
    // still end in a usable rectangle.
    const QSize size = stored.size().boundedTo(primary.size()).expandedTo(QSize(1, 1));
    return QRect(primary.topLeft(), size);
}

void CMainFrame::closeEvent(QCloseEvent* pEvent)
{
    // A placement still running keeps what it reached as an edit, so closing asks to save it.
    m_pAutoPlace->OnStop();
    // Written before the save question, while the bars and palettes are still as the user left
    // them; a cancelled close has therefore stored the layout too.
    SaveWindowPlacement();
    if (!m_app.SaveAllModified()) {
        // Ignoring the event keeps the frame open. The documents are closed only below, after
        // every save question has been answered.
        pEvent->ignore();
        return;
    }
    m_app.GetDocManager().CloseAllDocuments();
    pEvent->accept();
}

// Any URLs are accepted while dragging; whether they are local files is decided only at the drop.
void CMainFrame::dragEnterEvent(QDragEnterEvent* pEvent)
{
    if (pEvent->mimeData()->hasUrls())
        pEvent->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* pEvent)
{
    OpenDroppedFiles(*pEvent->mimeData());
    pEvent->acceptProposedAction();
}

// Opens each local file in turn and passes over other URLs.
void CMainFrame::OpenDroppedFiles(const QMimeData& mimeData)
{
    for (const QUrl& url : mimeData.urls())
        if (url.isLocalFile())
            m_app.OpenDocumentFile(url.toLocalFile());
}

// Pulls the state of the toolbar controls from the command router. It can be called often, since
// texts and enabled states are compared before most of them are written.
void CMainFrame::UpdateToolbarControls()
{
    // The layer list is filled by the update handler of its command itself.
    GetCommandRouter().UpdateCommand(kIdLayerCombo);
    UpdateDropButtons();
    UpdatePaneUnits();
    const CCmdUI zoom = GetCommandRouter().UpdateCommand(kIdZoomCombo);
    // While the user is in the zoom box nothing is changed there, or the text being typed would be
    // overwritten.
    if (!m_pZoomCombo->hasFocus()) {
        // A handler that only supplies a text has answered the command as well, so the box is
        // enabled in that case too.
        m_pZoomCombo->setEnabled(zoom.m_enabled.value_or(false) || zoom.m_text.has_value());
        if (zoom.m_text && m_pZoomCombo->currentText() != *zoom.m_text)
            m_pZoomCombo->setEditText(*zoom.m_text);
    }
}

// Chooses the menu for the present windows and refreshes the child windows' titles on the way.
// Calling it with nothing changed costs little, as SetMenuResource() returns at once for the menu
// already shown.
void CMainFrame::UpdateMenuBar()
{
    bool open = false;
    for (QMdiSubWindow* pWindow : MdiArea()->subWindowList()) {
        // A window that exists but is not visible does not count as open, so it does not bring in
        // the board menu.
        open = open || pWindow->isVisible();
        // A document's title changes when it is saved under a new name.
        if (auto* pFrame = dynamic_cast<CChildFrameBase*>(pWindow))
            if (const CDocument* pDocument = pFrame->GetActiveDocument())
                if (pFrame->windowTitle() != pDocument->GetTitle())
                    pFrame->setWindowTitle(pDocument->GetTitle());
    }
    // The active window's template names its menu (the footprint editor has its own).
    std::uint32_t menu = open ? 129 : 128;
    // The document is asked for only when a window is visible. A template whose resource id has no
    // menu leaves 129 in force, so the bar does not end up empty.
    if (const CDocument* pActive = open ? ActiveDocument() : nullptr)
        if (const CDocTemplate* pTemplate = pActive->GetDocTemplate())
            if (FindMenu(pTemplate->GetResourceId()))
                menu = pTemplate->GetResourceId();
    SetMenuResource(menu);
}
