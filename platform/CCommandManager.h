#pragma once

#include "resources/CommandData.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <cstdint>
#include <map>
#include <span>
#include <vector>

class CCmdUI;
class CIdleScheduler;
class CCommandRouter;
class QAction;
class QLabel;
class QToolBar;
class QMenu;
class QWidget;

// One QAction per command id, shared by every menu, toolbar and shortcut that offers the
// command. Triggering an action sends the command along the router; update handlers set
// the actions' enabled, check and text state when a menu opens (menus) and at idle time
// (toolbars, status panes, everything registered with WatchAtIdle).
class CCommandManager : public QObject {
    Q_OBJECT

public:
    explicit CCommandManager(CCommandRouter& router, QObject* pParent = nullptr);
    ~CCommandManager() override;

    // The action of the id, made on first use: its status tip and tooltip come from the
    // string table, its shortcut from the accelerator table. The manager owns it.
    QAction* Action(std::uint32_t id);
    // The id of an action made here, or 0.
    static std::uint32_t IdOf(const QAction* pAction);
    // Gives an action made elsewhere (a pane's own menu) its command id.
    static void SetIdOf(QAction* pAction, std::uint32_t id);

    // Applies an update to an action.
    static void Apply(const CCmdUI& cmdUI, QAction* pAction);
    // Runs the update handlers of the id and applies them.
    void UpdateAction(std::uint32_t id);
    // Every command action of the widget (a menu, a toolbar), sub-menus included.
    void UpdateActionsOf(const QWidget* pWidget);

    // The menu updates its actions each time it opens.
    void AttachMenu(QMenu* pMenu);
    // Fills the menu (or menu bar) from menu data: command items are the ids' actions, with the
    // entry's text; every pop-up made is attached. Returns the pop-ups of depth 0.
    std::vector<QMenu*> BuildMenu(std::span<const MenuEntry> entries, QWidget* pMenu);
    // Fills a toolbar with the buttons' actions and separators; the bar is watched at idle.
    void BuildToolBar(const ToolbarData& data, QToolBar* pBar);
    // Toolbars and other always-visible widgets whose actions follow at idle time.
    void WatchAtIdle(QWidget* pWidget);
    // A status-bar pane whose text and enabling the update handler of the id sets.
    void AddStatusPane(std::uint32_t id, QLabel* pPane);
    // The idle client: updates what is watched; never wants another pass.
    bool OnIdleUpdate();
    // Registers OnIdleUpdate with the scheduler's UI stage until the manager goes (the
    // scheduler must outlive the manager).
    void AttachToIdle(CIdleScheduler& scheduler);

    // Shows a context menu at the screen point; the chosen command is posted, so it runs
    // after the menu's own loop has ended.
    void TrackPopupMenu(QMenu& menu, QPoint screenPoint);

protected:
    // While a menu is open its keys are its own: a letter chooses its item, however a
    // program-wide shortcut (a layer's single letter) is bound.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    CCommandRouter& m_router;
    std::map<std::uint32_t, QAction*> m_actions;
    std::vector<QPointer<QWidget>> m_watched;
    std::vector<std::pair<std::uint32_t, QPointer<QLabel>>> m_panes;
    bool m_postTriggered = false; // while a context menu runs
    CIdleScheduler* m_pIdle = nullptr;
    std::uint32_t m_idleClient = 0;
};
