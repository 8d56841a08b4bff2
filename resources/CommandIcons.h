#pragma once

#include <QIcon>

#include <cstdint>

// The toolbar and menu picture of a command, drawn by the program itself (16 x 16, with
// transparency); a null icon for commands without one.
QIcon CommandIcon(std::uint32_t id);
