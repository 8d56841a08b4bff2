#pragma once

#include "resources/ToolBitmaps.h"

#include <QPointer>

#include <cstdint>
#include <span>

class QAction;
class QMenu;

// Gives the commands of a popup menu their 16 x 15 program pictures from a command-to-bitmap
// table, with the embossed look while disabled. The menu keeps the accelerator texts in their
// own column (the style's menu drawing) and draws a checked item as a sunken box holding its
// picture, or the check mark or radio dot when it has none. The pictures go onto the commands'
// actions, which the toolbars share.
class CBitmapMenu {
public:
    explicit CBitmapMenu(QMenu* pMenu = nullptr) : m_pMenu(pMenu) {}

    // Items inside submenus are found as well; a bitmap that cannot be loaded leaves the
    // command's own picture. Flags bit 2 widens every item by two check-mark widths.
    bool AttachBitmaps(std::span<const MenuBitmapEntry> table, std::uint32_t flags = 0);
    // The item's text (label, a tab, the accelerator); false when the menu lacks the command.
    bool SetItemText(std::uint32_t commandId, const QString& text);
    // Empties the menu.
    void Reset();

    // The command's item in the menu or its submenus, or nullptr.
    QAction* FindCommand(std::uint32_t commandId) const;

private:
    QPointer<QMenu> m_pMenu;
    std::uint32_t m_flags = 0;
};
