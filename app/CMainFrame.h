#pragma once

#include "platform/CFrameWindows.h"

#include <QList>
#include <QPointer>
#include <QRect>

#include <cstdint>

class CCommandManager;
class CDlgAutoPlace;
class CDocument;
class CDropButton;
class CGridButton;
class CPadButton;
class CTrackButton;
class CUndoDropButton;
class CPaletteDropButton;
class CSymbolPalette;
class CLayerComboBox;
class COutputBar;
class CTavopcbApp;
class CToolbarComboBox;
class CWorkspaceBar;
class QLabel;
class QMenu;
class QMimeData;
class QToolBar;

// The program's main window: the board and footprint windows, the Main and Drawing toolbars,
// the status bar, the workspace and Output bars, and the menus (the board window's menu while
// a board or footprint window is open, a short one otherwise). It keeps its placement in
// Settings "WindowPos" and the bar layout in section "Toolbars".
class CMainFrame : public CMainFrameBase {
    Q_OBJECT

public:
    static constexpr int kToolbarHeight = 28; // pixels
    // The program's name: the main window's title and the title of its message boxes.
    static constexpr const char* kProgramName = "Tavo PCB";
    // Which dynamic menu a popup is (filled each time it opens from the board's layers).
    enum LayerMenu {
        kNotLayerMenu = 0,
        kCurrentLayerMenu,
        kVisibleLayerMenu,
        kSelectableLayerMenu
    };

    explicit CMainFrame(CTavopcbApp& app);
    ~CMainFrame() override;

    // Toolbars, status bar, bars and menus; false when a part cannot be made.
    bool Create();
    // Restores the placement and bar layout and shows the window with the show command
    // (1 normal, 2 minimised, 3 maximised; a command other than normal wins over the stored
    // one). Without a readable placement the window is shown as asked, with the default layout.
    void LoadWindowPlacement(int showCommand);
    // The stored frame (left, top, right, bottom; right and bottom exclusive) as a window
    // rectangle: as stored when it meets one of the screens' areas, else the same size (as
    // far as it fits) at the top left of the primary screen's area.
    static QRect PlaceOnScreens(std::int64_t left, std::int64_t top, std::int64_t right,
                                std::int64_t bottom, const QList<QRect>& screens,
                                const QRect& primary);
    // Writes "WindowPos" and the bar layout, with where each torn-off palette floats.
    void SaveWindowPlacement();

    // Shows the help: command 1 the page of the context id, 3 and 11 the contents, 4
    // the page about the help; any other command nothing. A failure says so in a message box.
    void WinHelp(std::uint32_t contextId, std::uint32_t command);
    // The help context of what the user works in now: the active board or footprint window,
    // else the main window.
    std::uint32_t CurrentHelpContext() const;
    // Context help: the next click names the command or window to show help for.
    void EnterContextHelp();
    // The help context of a widget the user clicked in context help.
    std::uint32_t CurrentHelpContextAt(QWidget* pWidget) const;
    bool InContextHelp() const { return m_pContextHelp != nullptr; }

    CCommandManager& Commands() const { return *m_pCommands; }
    CLayerComboBox* GetLayerCombo() const { return m_pLayerCombo; }
    CToolbarComboBox* GetZoomCombo() const { return m_pZoomCombo; }
    CWorkspaceBar* GetWorkspaceBar() const { return m_pWorkspaceBar; }
    COutputBar* GetOutputBar() const { return m_pOutputBar; }
    QToolBar* GetMainToolBar() const { return m_pMainToolBar; }
    QToolBar* GetDrawingToolBar() const { return m_pDrawingToolBar; }
    CUndoDropButton* GetUndoButton() const { return m_pUndoButton; }
    CUndoDropButton* GetRedoButton() const { return m_pRedoButton; }
    // The Drawing toolbar's palette buttons and their palettes, 0 to 3.
    CPaletteDropButton* GetPaletteButton(int index) const { return m_paletteButtons.at(index); }
    CSymbolPalette* GetPalette(int index) const { return m_palettes.at(index); }
    CPadButton* GetPadButton() const { return m_pPadButton; }
    CTrackButton* GetTrackButton() const { return m_pTrackButton; }
    CGridButton* GetGridButton() const { return m_pGridButton; }
    CDlgAutoPlace* GetAutoPlaceDialog() const { return m_pAutoPlace; }
    QLabel* GetStatusPane(std::uint32_t id) const;
    void RepaintToolbarButton(std::uint32_t commandId);
    void ShowOutputBar();
    // The window of the document comes to the front and becomes the active one.
    void ActivateDocumentWindow(const CDocument& document);
    // Opens the local files of a drop (also of a drop on the window).
    void OpenDroppedFiles(const QMimeData& mimeData);
    // The board window's menu while a board or footprint window is open, else the short one,
    // and the board windows' titles; run when the active window changes and at idle time.
    // (A maximised board window adds its title to the main window's by itself.)
    void UpdateMenuBar();
    // Connects the status bar's position pane to the active board view.
    void ShowPositionOfActiveView();
    // The zoom and layer boxes follow the active view (idle time).
    void UpdateToolbarControls();

    // Refills a layer menu from the layers of the mask (the active board's enabled layers).
    void FillLayerMenu(QMenu* pMenu, std::uint32_t layerMask);
    static LayerMenu LayerMenuKind(const QMenu* pMenu);

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
    QMenu* createPopupMenu() override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
    QMetaObject::Connection m_positionConnection;
    // While context help waits for its click: the filter that takes it (a child of the frame).
    QObject* m_pContextHelp = nullptr;
    std::vector<QLabel*> m_paneUnits; // beside the texts of m_panes, in the same order
    CTavopcbApp& m_app;
    CCommandManager* m_pCommands;
    QToolBar* m_pMainToolBar = nullptr;
    QToolBar* m_pDrawingToolBar = nullptr;
    CToolbarComboBox* m_pZoomCombo = nullptr;
    CLayerComboBox* m_pLayerCombo = nullptr;
    CUndoDropButton* m_pUndoButton = nullptr;
    CUndoDropButton* m_pRedoButton = nullptr;
    CPadButton* m_pPadButton = nullptr;
    CTrackButton* m_pTrackButton = nullptr;
    CGridButton* m_pGridButton = nullptr;
    std::vector<CDropButton*> m_dropButtons;
    std::vector<CPaletteDropButton*> m_paletteButtons;
    std::vector<CSymbolPalette*> m_palettes;
    CWorkspaceBar* m_pWorkspaceBar = nullptr;
    COutputBar* m_pOutputBar = nullptr;
    std::vector<std::pair<std::uint32_t, QLabel*>> m_panes;
    std::uint32_t m_menuResource = 0;
    // Made and destroyed with the frame; Tools > "Auto Place..." shows it.
    CDlgAutoPlace* m_pAutoPlace = nullptr;

    bool CreateToolBars();
    void CreateDropButtons();
    void CreatePalettes();
    // Grid Options: the Snap Grid dialog over the active board view's grid.
    void OnGridOptions();
    // Tools > "Auto Place...": the frame's Auto Place dialog, in front.
    void ShowAutoPlace();
    // The drop buttons follow their commands' state, the grid button the active view's grid.
    void UpdateDropButtons();
    QToolBar* CreateToolBar(std::uint32_t barId);
    void CreateStatusBar();
    // The display units beside each status pane that shows a length.
    void UpdatePaneUnits();
    void CreateBars();
    void AddCommands();
    void AddHelpCommands();
    void LeaveContextHelp();

    void ToggleWidget(QWidget* pWidget);
    // The menu bar of the resource (kept while it is the one shown).
    void SetMenuResource(std::uint32_t resourceId);
    // The layer-menu kind and our own refilling, for the menu and its sub-menus.
    void PrepareMenu(QMenu* pMenu);
    void OnMenuAboutToShow(QMenu* pMenu);
    void FillRecentFiles(QMenu* pMenu);
    // The layout's value of a palette ("Palette59404"): "x,y" of a torn-off palette that was
    // shown, empty otherwise.
    static QString PaletteEntry(const CSymbolPalette& palette);
    void RestoreFloatingPalettes(const QList<QRect>& screens, const QRect& primary);
    // The Window menu ends in a separator and one numbered item per open window, in the order
    // they were opened, the active one checked; with more than nine, "More Windows..." offers
    // them all.
    void FillWindowList(QMenu* pMenu);
    QList<QMdiSubWindow*> ListedWindows() const;
    // The windows of the numbered items.
    QList<QMdiSubWindow*> MenuWindows() const;
    QMdiSubWindow* ListedWindow(std::uint32_t id) const;
    void OnMoreWindows();
    // A minimised window comes back the size it had; a maximised one stays maximised.
    void ActivateWindow(QMdiSubWindow* pWindow);
    // The enabled layers of the active board; false while no board view is active.
    bool ActiveBoardLayers(std::uint32_t& mask) const;
    CDocument* ActiveDocument() const;
};
