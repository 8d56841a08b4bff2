/*
 * Runs the tools' context menus and paints two of their cursors. TrackToolMenu hands the items to
 * the installed chooser or else builds a Qt menu from them, and either way answers with a command
 * id. It runs no command itself: the caller acts on the id or passes it to PostToolMenuCommand.
 */
#include "view/ToolMenus.h"

#include "platform/CCommandRouter.h"
#include "view/CTavopcbView.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace {

ToolMenuChooser& Chooser()
{
    // Created on first use, so it exists whenever a chooser is first installed or looked up.
    static ToolMenuChooser chooser;
    return chooser;
}

} // namespace

std::uint32_t TrackToolMenu(CTavopcbView& view, std::span<const ToolMenuItem> items, int screenX,
                            int screenY)
{
    if (Chooser())
        return Chooser()(items);
    QMenu menu(&view);
    for (const ToolMenuItem& item : items) {
        if (item.id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* pAction = menu.addAction(QString::fromLatin1(item.text));
        // The id travels with the action, so the choice can be read back without comparing texts.
        pAction->setData(item.id);
        pAction->setEnabled(item.enabled);
    }
    // Blocks until the menu closes; a null action means nothing was chosen. Separators carry id 0,
    // so 0 is free to mean that.
    const QAction* pChosen = menu.exec(QPoint(screenX, screenY));
    return pChosen ? pChosen->data().toUInt() : 0;
}

ToolMenuChooser SetToolMenuChooser(ToolMenuChooser chooser)
{
    ToolMenuChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

void PostToolMenuCommand(std::uint32_t id)
{
    GetCommandRouter().PostCommand(id);
}

QCursor MagnifierCursor()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is handed to the cursor.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // The wider white strokes go first and stay visible as a rim around the black ones, which
        // keeps the shape readable on dark and light boards.
        painter.setPen(QPen(Qt::white, 4));
        painter.drawEllipse(QRectF(3, 3, 16, 16));
        painter.drawLine(QPointF(17, 17), QPointF(28, 28));
        painter.setPen(QPen(Qt::black, 2));
        painter.drawEllipse(QRectF(3, 3, 16, 16));
        painter.drawLine(QPointF(17, 17), QPointF(28, 28));
    }
    // The hot spot is the middle of the lens.
    return QCursor(picture, 11, 11);
}

QCursor PlaceCursor()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setPen(QPen(Qt::white, 3));
        painter.drawLine(0, 8, 16, 8);
        painter.drawLine(8, 0, 8, 16);
        painter.drawRect(14, 14, 12, 8);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(0, 8, 16, 8);
        painter.drawLine(8, 0, 8, 16);
        painter.drawRect(14, 14, 12, 8);
        painter.drawText(QRect(14, 14, 13, 9), Qt::AlignCenter, QStringLiteral("T"));
    }
    // The hot spot is where the two lines of the cross meet.
    return QCursor(picture, 8, 8);
}
