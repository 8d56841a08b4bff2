#pragma once

#include <QImage>

#include <cstdint>
#include <span>

// The small pictures of the toolbar controls, drop-down editors and menus, by bitmap id, drawn
// by the program itself on the light grey 0xC0C0C0 that the drawing helpers treat as
// transparent (pure black pixels take the text colour). A null image for an unknown id.
//
// 133 check mark, 204 drop arrow (8 x 15), 206..211 pad and hole shapes, 212 dot pattern
// (8 x 8), 213..220 and 306, 307 pad popup buttons, 224..227 routing modes, 230 OK, 231 Cancel,
// 232 grid face, 234..237 palette button faces, 258..265 the Layers page's column heads and
// row marks (16 x 16; 258 and 265 on pure red, kBitmapRedMask, instead of the grey); the menu
// pictures 134..446 of the command-to-bitmap table (16 x 15).
QImage ToolBitmap(std::uint32_t bitmapId);

// Told of every id ToolBitmap has no picture for, so that a check run over the program finds
// the bitmaps it asks for in vain. None by default; returns the previous one.
using MissingBitmapHandler = void (*)(std::uint32_t bitmapId);
MissingBitmapHandler SetMissingBitmapHandler(MissingBitmapHandler handler);

// A command's menu picture.
struct MenuBitmapEntry {
    std::uint32_t commandId;
    std::uint32_t bitmapId;
};
// The main menu's command-to-bitmap table, in the order the menus list the commands.
std::span<const MenuBitmapEntry> MainMenuBitmaps();

// The transparent colour of every program bitmap.
constexpr std::uint32_t kBitmapTransparent = 0xC0C0C0;
// The transparent colour of the bitmaps drawn on red.
constexpr std::uint32_t kBitmapRedMask = 0xFF0000;
