#include "resources/CommandData.h"

#include "resources/CommandIds.h"

namespace {

constexpr AcceleratorEntry kAccelerators[] = {
    {kIdFileNew, Qt::CTRL | Qt::Key_N},
    {kIdFileOpen, Qt::CTRL | Qt::Key_O},
    {kIdFileSave, Qt::CTRL | Qt::Key_S},
    {kIdFilePrint, Qt::CTRL | Qt::Key_P},
    {kIdEditClear, QKeyCombination(Qt::Key_Delete)},
    {kIdEditCopy, Qt::CTRL | Qt::Key_C},
    {kIdEditCut, Qt::CTRL | Qt::Key_X},
    {kIdEditPaste, Qt::CTRL | Qt::Key_V},
    {kIdEditSelectAll, Qt::CTRL | Qt::Key_A},
    {kIdEditUndo, Qt::CTRL | Qt::Key_Z},
    {kIdEditRedo, Qt::CTRL | Qt::Key_Y},
    {kIdCancelTool, QKeyCombination(Qt::Key_Escape)},
    {32776, QKeyCombination(Qt::Key_G)},        // snap to grid
    {32858, Qt::SHIFT | Qt::Key_V},             // via
    {32864, Qt::ALT | Qt::Key_T},               // select track
    {32899, Qt::ALT | Qt::Key_V},               // current via
    {32906, QKeyCombination(Qt::Key_Space)},    // rotate 90 degrees
    {32908, Qt::CTRL | Qt::Key_R},              // rotate...
    {32909, QKeyCombination(Qt::Key_X)},        // mirror horizontally
    {32910, QKeyCombination(Qt::Key_Y)},        // mirror vertically
    {32911, Qt::CTRL | Qt::Key_Space},          // rotate -90 degrees
    {32955, QKeyCombination(Qt::Key_Home)},     // view board
    {33133, QKeyCombination(Qt::Key_PageUp)},   // zoom in
    {33134, QKeyCombination(Qt::Key_PageDown)}, // zoom out
};

constexpr std::uint32_t kMainButtons[] = {
    57600, 57601, 57603, 0, 57635, 57634, 57637, 0,     57643, 57644, 0,     32771, 0,
    32954, 32901, 32955, 0, 32794, 0,     57607, 57606, 57609, 0,     57664, 57669,
};
constexpr std::uint32_t kDrawingButtons[] = {
    32790, 0, 32770, 32778, 0, 32792, 0, 32791, 0, 32779, 32780, 32781, 32782, 32788,
};
const ToolbarData kToolbars[] = {
    {128, 59392, "Main", kMainButtons},
    {198, 59401, "Drawing", kDrawingButtons},
};

// The bars' context menu.
constexpr MenuEntry kToolbarsMenu[] = {
    {0, 0, "Toolbars"},       {1, 59392, "Main Toolbar"}, {1, 32898, "Drawing Toolbar"},
    {1, 59393, "Status Bar"}, {1, 32913, "Rulers"},       {1, 32917, "Workspace"},
    {1, 32822, "Output"},
};
const MenuData kMenus[] = {
    {233, kToolbarsMenu},
};

} // namespace

const MenuData* FindMenu(std::uint32_t resourceId)
{
    for (const MenuData& menu : kMenus)
        if (menu.resourceId == resourceId)
            return &menu;
    return nullptr;
}

std::span<const AcceleratorEntry> Accelerators()
{
    return kAccelerators;
}

QList<QKeySequence> AcceleratorsFor(std::uint32_t id)
{
    QList<QKeySequence> keys;
    for (const AcceleratorEntry& a : kAccelerators)
        if (a.id == id)
            keys.append(QKeySequence(a.key));
    return keys;
}

std::span<const ToolbarData> Toolbars()
{
    return kToolbars;
}
