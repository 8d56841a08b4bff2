#pragma once

#include <QString>

#include <cstdint>

// Help context ids: a command's is its id plus kHelpCommandBase, a window's its resource id
// plus kHelpResourceBase (the main window 128, a board window 129, the footprint editor 311).
constexpr std::uint32_t kHelpCommandBase = 0x10000;
constexpr std::uint32_t kHelpResourceBase = 0x20000;

// Help pages by name, in the help folder.
inline const QString kHelpContents = QStringLiteral("index.htm");
inline const QString kHelpTutorial = QStringLiteral("tutorial.htm");

// The page that tells about a context id: a command's page is that of the board menu it
// stands in; unknown ids give the contents.
QString HelpPageForContext(std::uint32_t contextId);
