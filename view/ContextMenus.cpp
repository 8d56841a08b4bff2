/*
 * Builds Qt menus from flat menu tables in which a depth number gives the nesting. A recursive
 * walk turns the entries below the first pop-up into items, separators and sub-menus. Each item
 * stores its command id as a property of its action, which is how a chosen or searched action is
 * turned back into a command.
 */
#include "view/ContextMenus.h"

#include "model/ContextPopup.h"
#include "platform/CCmdUI.h"
#include "platform/CCommandManager.h"
#include "platform/CCommandRouter.h"
#include "resources/CommandData.h"

#include <QAction>
#include <QBitmap>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

#include <cstdint>

namespace {

const char* const kCommandProperty = "tavoMenuCommand";

QIcon MenuPicture(std::uint32_t bitmapId)
{
    const QImage image = ToolBitmap(bitmapId);
    if (image.isNull())
        return {};
    QPixmap pixmap = QPixmap::fromImage(image);
    // Pixels of the key colour become transparent. The comparison includes alpha, so the colour is
    // made opaque first.
    pixmap.setMask(QBitmap::fromImage(
        image.createMaskFromColor(QColor(QRgb(0xFF000000 | kBitmapTransparent)).rgb())));
    return QIcon(pixmap);
}

void AddItem(QMenu& into, const MenuEntry& e, std::span<const MenuBitmapEntry> bitmaps)
{
    AddCommandItem(into, e.id, e.text, bitmaps);
}

// Adds the entries below the pop-up at index first (its depth + 1 and deeper) and returns
// the index after them.
std::size_t AddBelow(QMenu& into, std::span<const MenuEntry> entries, std::size_t first,
                     std::span<const MenuBitmapEntry> bitmaps)
{
    // With depths 0, 1, 1, 2, 1, where the third entry is a pop-up, the walk from index 0 adds
    // entry 1, recurses at 2, which takes entry 3 and returns 4, then adds entry 4. first must be
    // a valid index.
    const int depth = entries[first].depth + 1;
    std::size_t i = first + 1;
    while (i < entries.size() && entries[i].depth >= depth) {
        const MenuEntry& e = entries[i];
        if (e.depth > depth) {
            ++i; // an entry deeper than any open pop-up: a fault in the table
        } else if (e.id == 0 && e.text) {
            // An id of 0 with a text is a pop-up, without one a separator. The recursive call
            // returns at least i + 1, so the loop moves on even after an empty pop-up.
            QMenu* pSub = into.addMenu(QString::fromLatin1(e.text));
            i = AddBelow(*pSub, entries, i, bitmaps);
        } else if (e.id == 0) {
            into.addSeparator();
            ++i;
        } else {
            AddItem(into, e, bitmaps);
            ++i;
        }
    }
    return i;
}

// Larger than any real index, so the callers' comparison with the table size also covers a menu
// without a pop-up.
constexpr std::size_t kNoPopup = SIZE_MAX;

// The index of the first pop-up of the menu, or kNoPopup.
std::size_t FirstPopup(std::span<const MenuEntry> entries)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].depth == 0 && entries[i].id == 0 && entries[i].text)
            return i;
    return kNoPopup;
}

} // namespace

void AddCommandItem(QMenu& menu, std::uint32_t id, const char* text,
                    std::span<const MenuBitmapEntry> bitmaps)
{
    QAction* pAction = menu.addAction(QString::fromLatin1(text ? text : ""));
    pAction->setProperty(kCommandProperty, QVariant::fromValue(id));
    for (const MenuBitmapEntry& b : bitmaps)
        if (b.commandId == id)
            pAction->setIcon(MenuPicture(b.bitmapId));
    // Runs after the text is set because the update handler may replace it; the text is therefore
    // read back from the action below.
    CCommandManager::Apply(GetCommandRouter().UpdateCommand(id), pAction);
    // A context menu shows no accelerator texts, also where an update handler adds one.
    const QString shown = pAction->text();
    if (const qsizetype tab = shown.indexOf(QLatin1Char('\t')); tab >= 0)
        pAction->setText(shown.left(tab));
}

void AddMenuItems(QMenu& menu, std::uint32_t menuId, std::span<const MenuBitmapEntry> bitmaps)
{
    const MenuData* pData = FindMenu(menuId);
    if (!pData)
        return;
    const std::size_t first = FirstPopup(pData->entries);
    if (first < pData->entries.size())
        AddBelow(menu, pData->entries, first, bitmaps);
}

void AppendObjectPopup(QMenu* pMenu, std::uint32_t menuId)
{
    const MenuData* pData = FindMenu(menuId);
    if (!pMenu || !pData)
        return;
    const std::size_t first = FirstPopup(pData->entries);
    if (first >= pData->entries.size())
        return;
    // The pop-up's own entry gives the title, and AddBelow starts after it. No bitmap table is
    // passed, so these items get no pictures from here.
    QMenu* pSub = pMenu->addMenu(QString::fromLatin1(pData->entries[first].text));
    AddBelow(*pSub, pData->entries, first, {});
}

void InstallObjectPopups()
{
    SetContextPopupBuilder(&AppendObjectPopup);
}

// Searches depth first in menu order. The id should not be 0, since a separator also yields 0 and
// would match.
QAction* FindMenuCommand(const QMenu& menu, std::uint32_t id)
{
    for (QAction* pAction : menu.actions()) {
        if (const QMenu* pSub = pAction->menu()) {
            if (QAction* pFound = FindMenuCommand(*pSub, id))
                return pFound;
        } else if (MenuCommand(pAction) == id) {
            return pAction;
        }
    }
    return nullptr;
}

std::uint32_t MenuCommand(const QAction* pAction)
{
    // An action without the property gives an invalid variant, whose value is 0.
    return pAction ? pAction->property(kCommandProperty).value<std::uint32_t>() : 0;
}

std::uint32_t TrackMenu(QMenu& menu, int screenX, int screenY)
{
    return MenuCommand(menu.exec(QPoint(screenX, screenY)));
}
