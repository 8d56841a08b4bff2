#include "platform/CCommandManager.h"

#include "platform/CCmdUI.h"
#include "platform/CCommandRouter.h"
#include "resources/CStringTable.h"
#include "resources/CommandData.h"
#include "resources/CommandIcons.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace {
const char* const kIdProperty = "tavoCommandId";
const char* const kRadioProperty = "tavoRadio";
} // namespace

CCommandManager::CCommandManager(CCommandRouter& router, QObject* pParent)
    : QObject(pParent), m_router(router)
{
}

CCommandManager::~CCommandManager() = default;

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
        pAction->setIconText(tip);
    }
    const QList<QKeySequence> keys = AcceleratorsFor(id);
    if (!keys.isEmpty()) {
        pAction->setShortcuts(keys);
        pAction->setShortcutContext(Qt::ApplicationShortcut);
    }
    QObject::connect(pAction, &QAction::triggered, this, [this, id] { m_router.SendCommand(id); });
    m_actions.emplace(id, pAction);
    return pAction;
}

std::uint32_t CCommandManager::IdOf(const QAction* pAction)
{
    return pAction ? pAction->property(kIdProperty).value<std::uint32_t>() : 0;
}

void CCommandManager::Apply(const CCmdUI& cmdUI, QAction* pAction)
{
    if (cmdUI.m_enabled)
        pAction->setEnabled(*cmdUI.m_enabled);
    if (cmdUI.m_check || cmdUI.m_radio) {
        pAction->setCheckable(true);
        const bool checked = cmdUI.m_radio ? *cmdUI.m_radio : *cmdUI.m_check != 0;
        pAction->setProperty(kRadioProperty, cmdUI.m_radio.has_value());
        pAction->setChecked(checked);
    }
    if (cmdUI.m_text)
        pAction->setText(*cmdUI.m_text);
}

void CCommandManager::UpdateAction(std::uint32_t id)
{
    if (const auto it = m_actions.find(id); it != m_actions.end())
        Apply(m_router.UpdateCommand(id), it->second);
}

void CCommandManager::UpdateActionsOf(const QWidget* pWidget)
{
    for (QAction* pAction : pWidget->actions()) {
        if (pAction->menu())
            UpdateActionsOf(pAction->menu());
        if (const std::uint32_t id = IdOf(pAction))
            Apply(m_router.UpdateCommand(id), pAction);
    }
}

void CCommandManager::AttachMenu(QMenu* pMenu)
{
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
