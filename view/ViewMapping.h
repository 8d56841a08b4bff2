#pragma once

#include "model/BoardCoord.h"

#include <cstdint>

// The arithmetic of the board view's mapping: board micrometres to logical units (0.1 mm at
// zoom 1, y up) and back, the zoom limits and the scrollable area. Pure functions, so the
// exact rounding can be checked without a window.
namespace ViewMapping {

constexpr double kMinZoom = 0.4;
constexpr double kMaxZoom = 30.0;
// The scrollable area is the document extents grown by this much (micrometres).
constexpr std::int32_t kExtentsMargin = 5000;
// No logical coordinate of the scrollable area may pass this (a margin below 16 bits).
constexpr std::int32_t kMaxLogical = 32700;

// trunc(v x zoom x 0.01 + 0.5): the truncation is towards zero, so negative values round up
// by the half (-250 at zoom 1 gives -2).
std::int32_t BoardToLogical(std::int32_t micrometres, double zoom);
// trunc(l x 100 / zoom + 0.5), truncating the same way.
std::int32_t LogicalToBoard(std::int32_t logical, double zoom);
CPoint BoardToLogical(CPoint micrometres, double zoom);
CPoint LogicalToBoard(CPoint logical, double zoom);

// The zoom the scroll area allows and the area's logical size and top-left corner.
struct ScrollLayout {
    double zoom = 1.0;
    std::int32_t width = 0; // logical units
    std::int32_t height = 0;
    CPoint origin; // logical position of the area's top-left corner
};

// The requested zoom clamped to kMinZoom..kMaxZoom and then lowered until the extents grown
// by kExtentsMargin fit kMaxLogical: in size, to the right of the axis and below it.
ScrollLayout LayoutFor(double zoom, const CRect& extents);
// The same for the extents grown by kExtentsMargin united with the board rect kept in the
// area (y up, normalised).
ScrollLayout LayoutFor(double zoom, const CRect& extents, const CRect& keep);
// The logical top-left corner of the extents grown by kExtentsMargin (left, bottom: y up).
CPoint ScaledOrigin(const CRect& extents, double zoom);
// The zoom that shows the board rectangle in a client area of the logical size (tenths of a
// millimetre): the smaller of the two directions; 10.0 for a direction the rect has no size in.
double ZoomToFit(std::int32_t clientWidth, std::int32_t clientHeight, const CRect& rect);
// The centre of a rect with integer halves.
CPoint Centre(const CRect& rect);

} // namespace ViewMapping
