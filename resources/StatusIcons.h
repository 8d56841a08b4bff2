#pragma once

#include <QIcon>

#include <cstdint>

// The pictures of the status bar's panes, by icon id, drawn by the program itself (16 x 16,
// with transparency): 444 the pointer position, 373 the selection's position, 372 its size.
// A null icon for an unknown id.
QIcon StatusIcon(std::uint32_t iconId);
