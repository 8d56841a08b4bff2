/*
 * Builds and runs the context menu shared by the controls that derive from the sink.
 * TrackShellMenu asks the virtual BuildContextMenu for the control's own items, shows the menu
 * through a replaceable tracker, and then either handles the choice itself or passes the item's
 * number to OnMenuCommand. That number travels in the action's data. The tracker is one global, so
 * replacing it affects each menu shown through TrackMenu.
 */
#include "librarypane/CBrowserMenuSink.h"

#include "document/CObjectArchive.h"
#include "library/BrowserEntries.h"
#include "librarypane/ShellItems.h"
#include "platform/CUiServices.h"
#include "resources/CStringTable.h"

#include <QMenu>
#include <QMimeData>

namespace {

constexpr std::uint32_t kOwnItemStringBase = 181;
// Negative, so that they cannot meet the own item numbers 1 to 4 or the 0 of kNoChoice.
constexpr int kOpenAction = -1;
constexpr int kDeleteAction = -2;

QAction* ExecMenu(QMenu& menu, QPoint screenPoint)
{
    return menu.exec(screenPoint);
}

MenuTracker g_tracker = &ExecMenu;

// The string-table text "menu text\nprompt" split.
QString OwnText(int id, bool prompt)
{
    const std::uint32_t stringId = kOwnItemStringBase + static_cast<std::uint32_t>(id);
    return prompt ? CStringTable::Tip(stringId) : CStringTable::Prompt(stringId);
}

} // namespace

QAction* TrackMenu(QMenu& menu, QPoint screenPoint)
{
    return g_tracker(menu, screenPoint);
}

MenuTracker SetMenuTracker(MenuTracker tracker)
{
    const MenuTracker previous = g_tracker;
    g_tracker = tracker ? tracker : &ExecMenu;
    return previous;
}

QString CBrowserMenuSink::GetMenuText(int id) const
{
    return OwnText(id, true);
}

QAction* CBrowserMenuSink::AddOwnItem(QMenu& menu, int id, bool enabled) const
{
    QAction* pAction = menu.addAction(OwnText(id, false));
    pAction->setData(id);
    pAction->setStatusTip(GetMenuText(id));
    pAction->setEnabled(enabled);
    return pAction;
}

void CBrowserMenuSink::BuildContextMenu(QMenu& menu, std::int32_t kind)
{
    if (kind == kBrowserLibrary) {
        AddOwnItem(menu, kRenameItem);
        // Without clipboard data the paste item is disabled, not left out.
        const QMimeData* pData = GetUiServices().Clipboard();
        AddOwnItem(menu, kPasteObject, pData && pData->hasFormat(CObjectArchive::kFormatName));
        return;
    }
    AddOwnItem(menu, kNewFolder);
    AddOwnItem(menu, kNewLibrary);
    AddOwnItem(menu, kRenameItem);
}

int CBrowserMenuSink::TrackShellMenu(QWidget* pOwner, const QStringList& paths, QPoint screenPoint,
                                     std::int32_t kind)
{
    if (paths.isEmpty())
        return kNoChoice;
    QMenu menu(pOwner);
    menu.addAction(QStringLiteral("&Open"))->setData(kOpenAction);
    menu.addSeparator();
    BuildContextMenu(menu, kind);
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Delete"))->setData(kDeleteAction);
    QObject::connect(&menu, &QMenu::hovered, &menu, [](QAction* pAction) {
        GetUiServices().SetStatusPrompt(pAction->statusTip());
    });
    const QAction* pChosen = TrackMenu(menu, screenPoint);
    // Clears the prompt that hovering left behind, whether or not something was chosen.
    GetUiServices().SetStatusPrompt(QString());
    if (!pChosen)
        return kNoChoice;
    // Read while the menu is alive, since it owns the action.
    const int id = pChosen->data().toInt();
    if (id == kOpenAction) {
        for (const QString& path : paths)
            ShellOpenItem(path);
        return kOpened;
    }
    // A deletion that ShellDeleteItems reports as not done counts as no choice.
    if (id == kDeleteAction)
        return ShellDeleteItems(paths) ? kDeleted : kNoChoice;
    return OnMenuCommand(id);
}
