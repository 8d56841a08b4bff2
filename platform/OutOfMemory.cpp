#include "platform/OutOfMemory.h"

#include "resources/CommandData.h"

#include <QStringList>

#include <vector>

namespace {

// The board's menu names most commands; the main menu and the others name the rest.
constexpr std::uint32_t kBoardMenu = 129;

// An item's text as the user reads it: without its mnemonic, key and dots.
QString Plain(const char* text)
{
    QString plain = QString::fromLatin1(text).section(QLatin1Char('\t'), 0, 0);
    plain.remove(QLatin1Char('&'));
    if (plain.endsWith(QStringLiteral("...")))
        plain.chop(3);
    return plain;
}

// The item's path in the menu, "File > Export > CAM Files"; empty when the menu lacks it.
QString PathIn(const MenuData& menu, std::uint32_t id)
{
    std::vector<QString> popups;
    for (const MenuEntry& entry : menu.entries) {
        popups.resize(static_cast<std::size_t>(entry.depth));
        if (entry.id == id && entry.text) {
            popups.push_back(Plain(entry.text));
            return QStringList(popups.begin(), popups.end()).join(QStringLiteral(" > "));
        }
        if (entry.id == 0 && entry.text)
            popups.push_back(Plain(entry.text));
    }
    return QString();
}

QString CommandName(std::uint32_t id)
{
    if (const MenuData* pBoard = FindMenu(kBoardMenu))
        if (QString path = PathIn(*pBoard, id); !path.isEmpty())
            return path;
    for (const MenuData& menu : Menus())
        if (QString path = PathIn(menu, id); !path.isEmpty())
            return path;
    return QStringLiteral("Command %1").arg(id);
}

} // namespace

QString OutOfMemoryText(std::uint32_t commandId)
{
    return OutOfMemoryText(CommandName(commandId));
}

QString OutOfMemoryText(const QString& action)
{
    return QStringLiteral("%1\n%2 was abandoned.").arg(QLatin1String(kOutOfMemory), action);
}
