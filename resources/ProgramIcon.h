#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

#include <array>
#include <functional>

class QPainter;

// The program's icon, drawn by the program itself after the picture of tavopcb.svg: a green
// board with four pads wired by copper tracks to a chip. The sizes are those the desktop's
// icon theme folders hold (share/icons/hicolor/<size>x<size>/apps/tavopcb.png).
constexpr std::array<int, 8> kProgramIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// The icon at one size (square, with transparency).
QImage ProgramIconImage(int size);
// The icon at every size of kProgramIconSizes.
QIcon ProgramIcon();

// The colours of the icon, which the file-type icons share.
inline const QColor kIconBoard(0x1F, 0x6B, 0x3A);
inline const QColor kIconBoardEdge(0x0F, 0x3D, 0x20);
inline const QColor kIconCopper(0xD9, 0xA4, 0x41);
inline const QColor kIconChip(0x22, 0x22, 0x22);

// A square picture of the size, with transparency, painted in the 64 x 64 units of the SVG.
QImage IconImage(int size, const std::function<void(QPainter&)>& paint);
