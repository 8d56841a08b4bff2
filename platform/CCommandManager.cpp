/*
 * Builds menus and toolbars from tables around one shared action per command id. A triggered
 * action goes to the router, and the router's update answers come back onto the actions. The id
 * travels as a property of the action, so code walking a widget's actions can tell commands from
 * separators and pop-ups, which read as 0. Built menus refresh as they open, watched widgets and
 * panes in the idle pass; both are held by QPointer, so the ones destroyed elsewhere drop out.
 */
#include "platform/CCommandManager.h"

#include "platform/CCmdUI.h"
#include "platform/CCommandRouter.h"
#include "platform/CIdleScheduler.h"
#include "resources/CStringTable.h"
#include "resources/CommandData.h"
#include "resources/CommandIcons.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {
const char* const kIdProperty = "tavoCommandId";
const char* const kRadioProperty = "tavoRadio";
const char* const kRadioGroupName = "tavoRadioGroup";

// A command whose update handler gives a radio mark joins the radio items of the first menu
// that shows it, so that the menu draws it as a radio item; none of them needs to be on.
void JoinRadioGroup(QAction* pAction)
{
    for (QObject* pObject : pAction->associatedObjects()) {
        auto* pMenu = qobject_cast<QMenu*>(pObject);
        if (!pMenu)
            continue;
        auto* pGroup = pMenu->findChild<QActionGroup*>(kRadioGroupName, Qt::FindDirectChildrenOnly);
        if (!pGroup) {
            pGroup = new QActionGroup(pMenu);
            pGroup->setObjectName(kRadioGroupName);
            pGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        }
        pGroup->addAction(pAction);
        return;
    }
}
} // namespace

CCommandManager::CCommandManager(CCommandRouter& router, QObject* pParent)
    : QObject(pParent), m_router(router)
{
    // On the application rather than on single menus, so the filter sees the keys of menus made at
    // any time and by any code.
    if (QCoreApplication* pApp = QCoreApplication::instance())
        pApp->installEventFilter(this);
}

bool CCommandManager::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // An accepted override keeps the shortcut map from taking the key; the menu then gets it
    // as a key press. So does the menu bar while it has the keyboard (after Alt alone or F10):
    // its letters open its menus before the accelerators of the same keys (T is also a layer).
    if (pEvent->type() == QEvent::ShortcutOverride &&
        (qobject_cast<QMenu*>(pWatched) || qobject_cast<QMenuBar*>(pWatched))) {
        pEvent->accept();
        return true;
    }
    return QObject::eventFilter(pWatched, pEvent);
}

CCommandManager::~CCommandManager()
{
    if (m_pIdle)
        m_pIdle->RemoveClient(m_idleClient);
}

void CCommandManager::AttachToIdle(CIdleScheduler& scheduler)
{
    // The callback holds this manager, so the old client must go before its id is overwritten;
    // attaching twice moves the client instead of leaving two.
    if (m_pIdle)
        m_pIdle->RemoveClient(m_idleClient);
    m_pIdle = &scheduler;
    m_idleClient =
        scheduler.AddClient(CIdleScheduler::uiUpdates, [this](int) { return OnIdleUpdate(); });
}

QAction* CCommandManager::Action(std::uint32_t id)
{
    if (const auto it = m_actions.find(id); it != m_actions.end())
        return it->second;
    auto* pAction = new QAction(this);
    pAction->setProperty(kIdProperty, QVariant::fromValue(id));
    pAction->setStatusTip(CStringTable::Prompt(id));
    pAction->setIcon(CommandIcon(id));
    const QString tip = CStringTable::Tip(id);
    if (!tip.isEmpty()) {
        pAction->setToolTip(tip);
        // Qt derives a missing icon text from the action's text. Setting it here keeps toolbar
        // buttons on the tip when BuildMenu later gives the action its menu wording.
        pAction->setIconText(tip);
    }
    const QList<QKeySequence> keys = AcceleratorsFor(id);
    if (!keys.isEmpty()) {
        pAction->setShortcuts(keys);
        // The keys of the main window; a pop-up editor or a dialog keeps its own (Esc closes
        // it rather than cancelling the board's tool).
        pAction->setShortcutContext(Qt::WindowShortcut);
    }
    QObject::connect(pAction, &QAction::triggered, this, [this, id] {
        // Read when the action fires, not when it is made: the same action sends at once from the
        // menu bar but posts from a context menu.
        if (m_postTriggered)
            m_router.PostCommand(id);
        else
            m_router.SendCommand(id);
    });
    m_actions.emplace(id, pAction);
    return pAction;
}

std::uint32_t CCommandManager::IdOf(const QAction* pAction)
{
    return pAction ? pAction->property(kIdProperty).value<std::uint32_t>() : 0;
}

void CCommandManager::SetIdOf(QAction* pAction, std::uint32_t id)
{
    pAction->setProperty(kIdProperty, QVariant::fromValue(id));
}

void CCommandManager::Apply(const CCmdUI& cmdUI, QAction* pAction)
{
    if (cmdUI.m_enabled)
        pAction->setEnabled(*cmdUI.m_enabled);
    if (cmdUI.m_check || cmdUI.m_radio) {
        pAction->setCheckable(true);
        // A radio mark wins when handlers set both. An action has only two states, so check 2
        // (indeterminate) shows as checked, like 1.
        const bool checked = cmdUI.m_radio ? *cmdUI.m_radio : *cmdUI.m_check != 0;
        pAction->setProperty(kRadioProperty, cmdUI.m_radio.has_value());
        // An action already in a group stays there. One shown only in toolbars finds no menu to
        // join and is tried again at the next update.
        if (cmdUI.m_radio && !pAction->actionGroup())
            JoinRadioGroup(pAction);
        pAction->setChecked(checked);
    }
    if (cmdUI.m_text)
        pAction->setText(*cmdUI.m_text);
}

void CCommandManager::UpdateAction(std::uint32_t id)
{
    // An id whose action was never asked for is skipped; no action is made just to be updated.
    if (const auto it = m_actions.find(id); it != m_actions.end())
        Apply(m_router.UpdateCommand(id), it->second);
}

void CCommandManager::UpdateActionsOf(const QWidget* pWidget)
{
    for (QAction* pAction : pWidget->actions()) {
        // Items of a pop-up come first, then the pop-up's own action if SetIdOf gave it an id.
        if (pAction->menu())
            UpdateActionsOf(pAction->menu());
        if (const std::uint32_t id = IdOf(pAction))
            Apply(m_router.UpdateCommand(id), pAction);
    }
}

void CCommandManager::AttachMenu(QMenu* pMenu)
{
    // Only this menu's own items are updated; a sub-menu needs its own AttachMenu, as BuildMenu
    // gives it. The connection ends with the menu or the manager, so the captured pointers do not
    // outlive their objects.
    QObject::connect(pMenu, &QMenu::aboutToShow, this, [this, pMenu] {
        for (QAction* pAction : pMenu->actions())
            if (const std::uint32_t id = IdOf(pAction))
                Apply(m_router.UpdateCommand(id), pAction);
    });
}

void CCommandManager::WatchAtIdle(QWidget* pWidget)
{
    m_watched.emplace_back(pWidget);
}

void CCommandManager::AddStatusPane(std::uint32_t id, QLabel* pPane)
{
    m_panes.emplace_back(id, pPane);
}

bool CCommandManager::OnIdleUpdate()
{
    std::erase_if(m_watched, [](const QPointer<QWidget>& p) { return p.isNull(); });
    // Update handlers run inside these loops, so they must not call WatchAtIdle or AddStatusPane,
    // which could move the vectors being walked. Hidden widgets are passed over and catch up in an
    // idle pass after they are shown.
    for (const QPointer<QWidget>& pWidget : m_watched)
        if (pWidget->isVisible())
            UpdateActionsOf(pWidget);
    std::erase_if(m_panes, [](const auto& pane) { return pane.second.isNull(); });
    for (const auto& [id, pPane] : m_panes) {
        const CCmdUI cmdUI = m_router.UpdateCommand(id);
        if (cmdUI.m_enabled)
            pPane->setEnabled(*cmdUI.m_enabled);
        if (cmdUI.m_text)
            pPane->setText(*cmdUI.m_text);
    }
    return false;
}

void CCommandManager::TrackPopupMenu(QMenu& menu, QPoint screenPoint)
{
    // A context menu need not have been attached, so it is brought up to date here, sub-menus
    // included.
    UpdateActionsOf(&menu);
    m_postTriggered = true;
    // exec runs its own event loop and the chosen action triggers inside it, so the flag has to be
    // set around this call only.
    menu.exec(screenPoint);
    m_postTriggered = false;
}

std::vector<QMenu*> CCommandManager::BuildMenu(std::span<const MenuEntry> entries, QWidget* pMenu)
{
    std::vector<QMenu*> topLevel;
    std::vector<QWidget*> stack{pMenu}; // stack[d]: where depth d items go
    for (const MenuEntry& e : entries) {
        if (e.depth < 0 || static_cast<std::size_t>(e.depth) >= stack.size())
            continue; // an entry deeper than any open pop-up: a fault in the table
        // Drops the pop-ups deeper than this entry. For depths 0 (pop-up A), 1 (pop-up B), 2
        // (item), 0 (pop-up C), the stack grows to menu, A, B; the item goes into B; C then cuts
        // it back to the menu alone. The check above means this never grows the stack.
        stack.resize(static_cast<std::size_t>(e.depth) + 1);
        QWidget* pInto = stack.back();
        if (e.id == 0 && e.text) {
            auto* pPopup = new QMenu(QString::fromLatin1(e.text), pInto);
            pInto->addAction(pPopup->menuAction());
            AttachMenu(pPopup);
            if (e.depth == 0)
                topLevel.push_back(pPopup);
            stack.push_back(pPopup);
        } else if (e.id == 0) {
            // Made by hand because pInto may be a menu or a menu bar, and their common QWidget
            // type has no addSeparator.
            QAction* pSeparator = new QAction(pInto);
            pSeparator->setSeparator(true);
            pInto->addAction(pSeparator);
        } else {
            QAction* pAction = Action(e.id);
            // The action is shared, so when two entries name the same id, the later text shows in
            // both places.
            if (e.text)
                pAction->setText(QString::fromLatin1(e.text));
            pInto->addAction(pAction);
        }
    }
    return topLevel;
}

void CCommandManager::BuildToolBar(const ToolbarData& data, QToolBar* pBar)
{
    pBar->setWindowTitle(QString::fromLatin1(data.title));
    // Qt's main window tells toolbars apart by object name when it saves and restores their
    // layout, so bar ids must differ and stay the same between runs.
    pBar->setObjectName(QStringLiteral("bar%1").arg(data.barId));
    for (std::uint32_t id : data.buttons) {
        if (id == 0)
            pBar->addSeparator();
        else
            pBar->addAction(Action(id));
    }
    WatchAtIdle(pBar);
}
