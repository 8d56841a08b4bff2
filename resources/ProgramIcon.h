#pragma once

#include <QIcon>
#include <QImage>

#include <array>

// The program's icon, drawn by the program itself after the picture of tavopcb.svg: a green
// board with four pads wired by copper tracks to a chip. The sizes are those the desktop's
// icon theme folders hold (share/icons/hicolor/<size>x<size>/apps/tavopcb.png).
constexpr std::array<int, 8> kProgramIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// The icon at one size (square, with transparency).
QImage ProgramIconImage(int size);
// The icon at every size of kProgramIconSizes.
QIcon ProgramIcon();
