#pragma once

#include <QColor>
#include <QIcon>

#include <cstdint>

// The browser's own marks and text colours by entry kind: libraries (purple), pads,
// footprints and fragments. Other kinds have none (an invalid colour, a null icon).
QColor BrowserKindColour(std::int32_t kind);
// The 16 x 16 mark of the kind; selected: the library mark of the tree's selected item.
QIcon BrowserKindIcon(std::int32_t kind, bool selected = false);
