/*
 * Puts program pictures on a menu's actions and replaces the drawing of its checked items.
 * AttachBitmaps installs a proxy style on the menu and its submenus, then looks up each table
 * entry's action by command id and sets an icon with a normal and a disabled picture. When the
 * menu paints, the style lets the base style draw the row and adds the sunken box itself. The menu
 * is held through a guarded pointer, so the methods find nothing to do once it has been destroyed.
 */
#include "dialogs/CBitmapMenu.h"

#include "dialogs/BitmapDrawing.h"
#include "platform/CCommandManager.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {

// Searches depth first in menu order; the first action with the id wins, and an action that opens
// a submenu is compared before the submenu's contents.
QAction* Find(const QMenu* pMenu, std::uint32_t commandId)
{
    for (QAction* pAction : pMenu->actions()) {
        if (CCommandManager::IdOf(pAction) == commandId)
            return pAction;
        if (pAction->menu())
            if (QAction* pFound = Find(pAction->menu(), commandId))
                return pFound;
    }
    return nullptr;
}

// The picture and its embossed disabled look.
QIcon MenuIcon(const QImage& bitmap)
{
    QIcon icon(QPixmap::fromImage(TransparentBitmap(bitmap)));
    // The emboss paints its highlight one pixel to the right and below, so the canvas is one pixel
    // larger each way. A 16 x 15 picture is drawn on 17 x 16 and cut back to 16 x 15, which keeps
    // both icon states the same size.
    QImage disabled(bitmap.size() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    disabled.fill(Qt::transparent);
    {
        QPainter painter(&disabled);
        DrawBitmapEmbossed(painter, 0, 0, bitmap, QApplication::palette());
    }
    icon.addPixmap(QPixmap::fromImage(disabled.copy(0, 0, bitmap.width(), bitmap.height())),
                   QIcon::Disabled);
    return icon;
}

// The look of checked items: a sunken box in the picture column, dotted while the item is not
// highlighted, holding the item's picture, or without one the check mark (bitmap 133) or, for
// a radio item, its dot. Unchecked items show their picture alone. Flags bit 2 widens every
// item by two check-mark widths.
class CCheckedItemStyle : public QProxyStyle {
public:
    static constexpr std::uint32_t kWideItems = 2;
    static constexpr std::uint32_t kCheckMarkBitmap = 133;

    void SetFlags(std::uint32_t flags) { m_flags = flags; }

    QSize sizeFromContents(ContentsType type, const QStyleOption* pOption, const QSize& size,
                           const QWidget* pWidget) const override
    {
        QSize shown = QProxyStyle::sizeFromContents(type, pOption, size, pWidget);
        // Only menu items grow; other contents keep the size the base style gives.
        if (type == CT_MenuItem && (m_flags & kWideItems))
            shown.rwidth() += 2 * pixelMetric(PM_IndicatorWidth, pOption, pWidget);
        return shown;
    }

    void drawControl(ControlElement element, const QStyleOption* pOption, QPainter* pPainter,
                     const QWidget* pWidget) const override
    {
        const auto* pItem = qstyleoption_cast<const QStyleOptionMenuItem*>(pOption);
        // Everything except a checkable menu item goes to the base style untouched.
        if (element != CE_MenuItem || !pItem ||
            pItem->checkType == QStyleOptionMenuItem::NotCheckable) {
            QProxyStyle::drawControl(element, pOption, pPainter, pWidget);
            return;
        }
        // An unchecked item looks like a plain one.
        QStyleOptionMenuItem plain(*pItem);
        // The option is const, so a copy is changed. Marked as not checkable, it keeps the base
        // style from drawing its own check indicator.
        plain.checked = false;
        plain.checkType = QStyleOptionMenuItem::NotCheckable;
        if (!pItem->checked) {
            QProxyStyle::drawControl(element, &plain, pPainter, pWidget);
            return;
        }
        // The base style draws the row's background and text without the icon, which is painted
        // later inside the box; otherwise the picture would appear twice.
        plain.icon = QIcon();
        QProxyStyle::drawControl(element, &plain, pPainter, pWidget);

        const QPalette& palette = pItem->palette;
        // The box follows the icon column but never outgrows the row. With maxIconWidth 16 and a
        // row 24 high, the side is min(max(20, 20), 24) - 2 = 18, and the box starts 3 pixels
        // below the row's top.
        const int side = std::min(std::max(pItem->maxIconWidth + 4, 20), pItem->rect.height()) - 2;
        const QRect box(pItem->rect.left() + 2,
                        pItem->rect.top() + (pItem->rect.height() - side) / 2, side, side);
        pPainter->save();
        if (pItem->state & State_Selected)
            pPainter->fillRect(box, palette.color(QPalette::Button));
        else
            FillDotPattern(*pPainter, box.adjusted(2, 2, -2, -2), ButtonHighlight(palette),
                           palette.color(QPalette::Button));
        // Shadow at the top left and highlight at the bottom right make the frame look sunken.
        Draw3dRect(*pPainter, box, ButtonShadow(palette), ButtonHighlight(palette));
        const bool enabled = pItem->state & State_Enabled;
        const QColor ink =
            palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
        // QRect::center rounds down, hence the added pixel. In a box of side 18 the centre lands
        // at offset 9, so a picture 16 wide covers offsets 1 to 16 and leaves the frame visible on
        // both sides.
        const QPoint centre = box.center() + QPoint(1, 1);
        if (!pItem->icon.isNull()) {
            const QPixmap picture =
                pItem->icon.pixmap(QSize(16, 15), enabled ? QIcon::Normal : QIcon::Disabled);
            pPainter->drawPixmap(centre.x() - 8, centre.y() - 7, picture);
        } else if (pItem->checkType == QStyleOptionMenuItem::Exclusive) {
            pPainter->setRenderHint(QPainter::Antialiasing);
            pPainter->setPen(Qt::NoPen);
            pPainter->setBrush(ink);
            pPainter->drawEllipse(QPointF(centre), 3.0, 3.0);
        } else {
            DrawBitmapTransparent(*pPainter, centre.x() - 8, centre.y() - 7,
                                  ToolBitmap(kCheckMarkBitmap), ink);
        }
        pPainter->restore();
    }

private:
    std::uint32_t m_flags = 0;
};

// The menu and its submenus draw their checked items so.
void UseCheckedItemStyle(QMenu* pMenu, std::uint32_t flags)
{
    // A style installed by an earlier call is reused, so attaching again only updates its flags
    // instead of stacking another proxy.
    auto* pStyle = dynamic_cast<CCheckedItemStyle*>(pMenu->style());
    if (!pStyle) {
        pStyle = new CCheckedItemStyle;
        pStyle->setParent(pMenu); // the menu does not own its style
        pMenu->setStyle(pStyle);
    }
    pStyle->SetFlags(flags);
    // Each submenu gets a style object of its own, because the style is set per menu and owned by
    // it.
    for (QAction* pAction : pMenu->actions())
        if (pAction->menu())
            UseCheckedItemStyle(pAction->menu(), flags);
}

} // namespace

QAction* CBitmapMenu::FindCommand(std::uint32_t commandId) const
{
    return m_pMenu ? Find(m_pMenu, commandId) : nullptr;
}

bool CBitmapMenu::AttachBitmaps(std::span<const MenuBitmapEntry> table, std::uint32_t flags)
{
    m_flags = flags;
    if (m_pMenu)
        UseCheckedItemStyle(m_pMenu, flags);
    // Entries whose command is not in the menu are skipped, and the result is true either way. If
    // an id occurs twice, the later loadable bitmap replaces the earlier one.
    for (const MenuBitmapEntry& entry : table) {
        QAction* pAction = FindCommand(entry.commandId);
        if (!pAction)
            continue;
        const QImage bitmap = ToolBitmap(entry.bitmapId);
        if (!bitmap.isNull())
            pAction->setIcon(MenuIcon(bitmap));
    }
    return true;
}

bool CBitmapMenu::SetItemText(std::uint32_t commandId, const QString& text)
{
    QAction* pAction = FindCommand(commandId);
    if (!pAction)
        return false;
    pAction->setText(text);
    return true;
}

void CBitmapMenu::Reset()
{
    // QMenu::clear deletes actions the menu owns when no other widget shows them, so pointers
    // obtained from FindCommand must not be used afterwards.
    if (m_pMenu)
        m_pMenu->clear();
}
