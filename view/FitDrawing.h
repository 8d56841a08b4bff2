#pragma once

#include "model/BoardCoord.h"
#include "model/COLORREF.h"

#include <cstdint>
#include <functional>
#include <span>

class CDrawContext;
class CTavopcbDoc;
class QPainter;
class QRect;
class cPCBObject;

// A layer a fitted drawing draws, in its colour.
struct FitLayer {
    std::int32_t layer;
    COLORREF colour;
};

// How a picture of board objects fits its target: the bounds fill the given share of the
// limiting dimension and their centre lies on the target's centre. The library preview, the
// palette thumbnails and the template preview use the same rule with their own limits.
struct FitRule {
    std::span<const FitLayer> layers; // drawn in this order
    std::uint32_t visibleLayers = 0;  // the draw context's mask
    // The unit the device works in, millimetres; pens and labels of fixed logical size
    // depend on it.
    double logicalUnitMm = 0.1;
    double fillPercent = 95.0;
    double maxZoom = 0.0; // 0: no limit
    // Micrometres. An extent below it counts as it; 0: bounds without width or height draw
    // nothing.
    std::int32_t minExtent = 0;
};

// The draw context's zoom that fits the bounds into a target of the size (logical units);
// 0 when nothing is to be drawn.
double FitZoom(double targetWidth, double targetHeight, const CRect& bounds, const FitRule& rule);

// The union of the objects' normalised bounding rectangles on the board (where they draw);
// an empty rect without objects.
CRect FitBounds(std::span<cPCBObject* const> objects);

// Draws the objects into the target rectangle (device pixels) of the painter, fitted and
// centred by the rule; before runs first with the context set up (a board's shape). False
// when nothing was drawn. The painter's state is restored afterwards.
bool DrawFitted(QPainter& painter, const QRect& target, const CRect& bounds,
                std::span<cPCBObject* const> objects, const FitRule& rule,
                const std::function<void(CDrawContext&)>& before = {});
// The same for a whole document: its extents and its objects in their order.
bool DrawFittedDocument(QPainter& painter, const QRect& target, const CTavopcbDoc& doc,
                        const FitRule& rule, const std::function<void(CDrawContext&)>& before = {});
