#include "dialogs/CBitmapMenu.h"

#include "dialogs/BitmapDrawing.h"
#include "platform/CCommandManager.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace {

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

} // namespace

QAction* CBitmapMenu::FindCommand(std::uint32_t commandId) const
{
    return m_pMenu ? Find(m_pMenu, commandId) : nullptr;
}

bool CBitmapMenu::AttachBitmaps(std::span<const MenuBitmapEntry> table, std::uint32_t flags)
{
    m_flags = flags;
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
    if (m_pMenu)
        m_pMenu->clear();
}
