#pragma once

#include <cstdint>

class QMenu;

// Board objects add their own popup to the select tool's context menu by naming a menu
// resource: its first popup, with its title, is appended to the menu. Menus are widgets, which
// the model does not have: the view installs the function that builds them, and without one
// nothing is appended.
using ContextPopupBuilder = void (*)(QMenu* pMenu, std::uint32_t menuId);

void AppendContextPopup(QMenu* pMenu, std::uint32_t menuId);
// Installs the builder and returns the previous one; nullptr removes it.
ContextPopupBuilder SetContextPopupBuilder(ContextPopupBuilder builder);
