#pragma once

#include "resources/ToolBitmaps.h"

#include <cstdint>
#include <span>

class QAction;
class QMenu;

// The board view's context menus, built from the menu resources: each item carries its command
// id, its picture from a command-to-bitmap table and the enabling and text of the command's
// update handler along the program's command route, so a menu returns the chosen command
// instead of sending it.

// Appends the items of the first popup of the menu resource (sub-popups included).
void AddMenuItems(QMenu& menu, std::uint32_t menuId, std::span<const MenuBitmapEntry> bitmaps = {});
// Appends one command item.
void AddCommandItem(QMenu& menu, std::uint32_t id, const char* text,
                    std::span<const MenuBitmapEntry> bitmaps = {});
// Appends the first popup of the menu resource as a sub-menu under its own title; the
// builder board objects use for their context menu popups.
void AppendObjectPopup(QMenu* pMenu, std::uint32_t menuId);
// Installs AppendObjectPopup as the board objects' popup builder (once is enough).
void InstallObjectPopups();
// The item of the command in the menu or its sub-menus, or nullptr.
QAction* FindMenuCommand(const QMenu& menu, std::uint32_t id);
// The command id of a menu item made here; 0 for none.
std::uint32_t MenuCommand(const QAction* pAction);
// Shows the menu at the screen point and returns the chosen command, 0 when dismissed.
std::uint32_t TrackMenu(QMenu& menu, int screenX, int screenY);
