#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>

class QAction;
class QMenu;
class QWidget;

// A control that takes part in the browser's context menus: the menu offers Open and Delete
// for the chosen entries and the control's own items (ids 1 to 4) ahead of Delete. The desktop
// offers no extension items to other programs' menus, so there are none beside these.
class CBrowserMenuSink {
public:
    // Own item numbers, also the codes the controls send to the pane.
    static constexpr int kNewFolder = 1;
    static constexpr int kNewLibrary = 2;
    static constexpr int kRenameItem = 3;
    static constexpr int kPasteObject = 4;
    // Results of the menu that are not own items.
    static constexpr int kNoChoice = 0;
    static constexpr int kOpened = 256;
    static constexpr int kDeleted = 257;

    virtual ~CBrowserMenuSink() = default;
    // Adds the own items for an entry of the kind.
    virtual void BuildContextMenu(QMenu& menu, std::int32_t kind) = 0;
    // The status prompt of an own item.
    virtual QString GetMenuText(int id) const;
    // Runs an own item; its result is the menu's.
    virtual int OnMenuCommand(int id) = 0;

    // Shows the menu of the entries (file-system paths) at the screen point: Open, the own
    // items, a separator and Delete. Open hands every entry to the desktop; Delete asks and
    // moves them to the trash.
    int TrackShellMenu(QWidget* pOwner, const QStringList& paths, QPoint screenPoint,
                       std::int32_t kind);
    // Appends an own item with its string-table text (string 181 + id) and prompt.
    QAction* AddOwnItem(QMenu& menu, int id, bool enabled = true) const;
};

// Pops a menu up and returns the chosen action (nullptr when dismissed). The library pane's
// menus go through it so that tests can choose without a pointer.
using MenuTracker = QAction* (*)(QMenu& menu, QPoint screenPoint);
QAction* TrackMenu(QMenu& menu, QPoint screenPoint);
// Installs the tracker and returns the previous one; nullptr restores QMenu::exec.
MenuTracker SetMenuTracker(MenuTracker tracker);
