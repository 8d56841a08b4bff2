/*
 * Converts between board and logical coordinates and works out a scroll area whose numbers stay
 * within the logical limit. Both LayoutFor forms build the area in board units and pass it to
 * LayoutForArea, which may lower the zoom; callers therefore have to use the zoom in the returned
 * layout, not the one they asked for. ZoomToFit applies no limits of its own.
 */
#include "view/ViewMapping.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ViewMapping {

namespace {

// Truncated towards zero and kept in the 32-bit range (boxes near the limits, tiny zooms).
std::int32_t TruncToInt32(double v)
{
    // Clamping would let a NaN through, and converting that to an integer is undefined; 0 / 0 in
    // LogicalToBoard is one way to get it.
    if (std::isnan(v))
        return 0;
    return std::int32_t(std::trunc(std::clamp(v, double(INT32_MIN), double(INT32_MAX))));
}

} // namespace

std::int32_t BoardToLogical(std::int32_t micrometres, double zoom)
{
    return TruncToInt32(micrometres * zoom * 0.01 + 0.5);
}

std::int32_t LogicalToBoard(std::int32_t logical, double zoom)
{
    // Not an exact inverse: at zoom 1, 260 becomes 3 logical units, and 3 comes back as 300.
    return TruncToInt32(logical * 100.0 / zoom + 0.5);
}

CPoint BoardToLogical(CPoint p, double zoom)
{
    return {BoardToLogical(p.x, zoom), BoardToLogical(p.y, zoom)};
}

CPoint LogicalToBoard(CPoint p, double zoom)
{
    return {LogicalToBoard(p.x, zoom), LogicalToBoard(p.y, zoom)};
}

CPoint ScaledOrigin(const CRect& extents, double zoom)
{
    // The margin is applied in double, so extents near the 32-bit limits do not overflow.
    return {TruncToInt32((double(extents.left) - kExtentsMargin) * zoom * 0.01 + 0.5),
            TruncToInt32((double(extents.bottom) + kExtentsMargin) * zoom * 0.01 + 0.5)};
}

namespace {

// The layout of the scrollable area e (board micrometres, y up).
ScrollLayout LayoutForArea(double zoom, const CRect& e)
{
    double z = std::clamp(zoom, kMinZoom, kMaxZoom);
    const double limit = kMaxLogical * 100.0;
    // A right edge of 1000000 at zoom 10 would land at 100000, so the zoom drops to 3270000 /
    // 1000000 = 3.27. The divisor is positive whenever the test holds. Very large areas can push
    // the zoom below kMinZoom, as the clamp is not repeated.
    if (std::trunc(e.right * z * 0.01 + 0.5) > kMaxLogical)
        z = std::min(z, limit / e.right);
    if (std::trunc(0.5 - e.bottom * z * 0.01) > kMaxLogical)
        z = std::min(z, limit / -double(e.bottom));
    const double spanX = double(e.right) - e.left;
    const double spanY = double(e.bottom) - e.top;
    // Captures z by reference, so the calls after the zoom is lowered measure with the new value.
    auto size = [&](double span) { return std::int32_t(std::trunc(span * z * 0.01 + 0.5)); };
    ScrollLayout layout;
    layout.width = size(spanX);
    layout.height = size(spanY);
    if (layout.width > kMaxLogical || layout.height > kMaxLogical) {
        // The side that is too long yields a limit below the current z, so this can only lower it.
        z = std::min(limit / spanX, limit / spanY);
        layout.width = size(spanX);
        layout.height = size(spanY);
    }
    layout.zoom = z;
    // Computed last, so that the corner matches the final zoom.
    layout.origin = {TruncToInt32(double(e.left) * z * 0.01 + 0.5),
                     TruncToInt32(double(e.bottom) * z * 0.01 + 0.5)};
    return layout;
}

} // namespace

ScrollLayout LayoutFor(double zoom, const CRect& extents)
{
    return LayoutForArea(zoom, extents.Inflated(kExtentsMargin));
}

ScrollLayout LayoutFor(double zoom, const CRect& extents, const CRect& keep)
{
    // The kept rect joins after the growth and gets no margin itself.
    return LayoutForArea(zoom, extents.Inflated(kExtentsMargin).United(keep));
}

double ZoomToFit(std::int32_t clientWidth, std::int32_t clientHeight, const CRect& rect)
{
    const CRect r = rect.Normalized();
    // A client width of 2000 over a rect 100000 wide gives 200000 / 100000 = 2.0.
    const double zx = r.right != r.left ? clientWidth * 100.0 / (double(r.right) - r.left) : 10.0;
    const double zy = r.bottom != r.top ? clientHeight * 100.0 / (double(r.bottom) - r.top) : 10.0;
    return std::min(zx, zy);
}

CPoint Centre(const CRect& rect)
{
    // The 64-bit sum cannot overflow; halving truncates towards zero, so -3 gives -1.
    return {std::int32_t((std::int64_t(rect.left) + rect.right) / 2),
            std::int32_t((std::int64_t(rect.top) + rect.bottom) / 2)};
}

} // namespace ViewMapping
