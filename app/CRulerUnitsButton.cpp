/*
 * Builds a menu from a command table on each click and paints the button with its caption and drop
 * arrow. OnClicked asks the command router for the state of each listed command, shows the menu
 * modally and sends the chosen id back through the same router. The button keeps no units state of
 * its own: paintEvent draws whatever text() holds at the time.
 */
#include "app/CRulerUnitsButton.h"

#include "platform/CCommandManager.h"
#include "platform/CCommandRouter.h"
#include "resources/CStringTable.h"
#include "resources/CommandData.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPolygon>

CRulerUnitsButton::CRulerUnitsButton(QWidget* pParent) : CHotTrackedButton(pParent)
{
    setFocusPolicy(Qt::NoFocus);
    setToolTip(CStringTable::Prompt(kIdUnitsButton));
    connect(this, &QAbstractButton::clicked, this, &CRulerUnitsButton::OnClicked);
}

void CRulerUnitsButton::OnClicked()
{
    const MenuData* pData = FindMenu(kUnitsMenu);
    if (!pData)
        return;
    QMenu menu(this);
    for (const MenuEntry& entry : pData->entries) {
        // Entries at another depth or with id 0 get no action, so every action in the menu carries
        // a usable command id.
        if (entry.depth != 1 || !entry.id)
            continue;
        QAction* pAction = menu.addAction(QString::fromLatin1(entry.text));
        pAction->setData(entry.id);
        pAction->setStatusTip(CStringTable::Prompt(entry.id));
        CCommandManager::Apply(GetCommandRouter().UpdateCommand(entry.id), pAction);
    }
    // Right-aligned under the button's bottom-right corner.
    const QPoint corner = mapToGlobal(rect().bottomRight() + QPoint(1, 1));
    // The menu has not been shown yet, so its width comes from sizeHint(). With the corner at x
    // 500 and a menu 120 wide, it opens at x 380.
    const QPoint at(corner.x() - menu.sizeHint().width(), corner.y());
    // exec() returns null when the menu is dismissed, and then nothing is sent.
    if (const QAction* pChosen = menu.exec(at))
        if (const std::uint32_t id = pChosen->data().toUInt())
            GetCommandRouter().SendCommand(id);
}

void CRulerUnitsButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), IsHot() ? pal.color(QPalette::Light) : pal.color(QPalette::Button));
    const QPoint shift = isDown() ? QPoint(1, 1) : QPoint(0, 0);
    // The 13 pixels cut from the right make room for the arrow. On a button 60 wide the caption
    // ends at 46, x becomes 47 and the arrow spans 48 to 54.
    const QRect caption = rect().adjusted(1, 1, -13, -1).translated(shift);
    const QColor ink = isEnabled() ? pal.color(QPalette::ButtonText)
                                   : pal.color(QPalette::Disabled, QPalette::Text);
    painter.setPen(ink);
    painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, text());
    painter.drawRect(rect().adjusted(2, 2, -3, -3).translated(shift));
    // The drop arrow, left of the caption area's right edge.
    const int x = caption.right() + 1;
    // The pressed shift is added here by hand, while x already has it through the translated
    // caption.
    const int y = rect().center().y() - 1 + shift.y();
    painter.setBrush(ink);
    painter.drawPolygon(
        QPolygon({QPoint(x + 1, y - 1), QPoint(x + 7, y - 1), QPoint(x + 4, y + 2)}));
    DrawBorderAndFocus(painter);
}
