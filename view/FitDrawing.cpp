/*
 * Scales board objects into a rectangle of the painter and draws them layer by layer. FitZoom
 * finds the zoom from the bounds and the rule, and DrawEach sets up the transform and the draw
 * context and goes through the objects once per layer. The two public draw functions differ only
 * in where bounds and objects come from. Callers with a list of objects pass the bounds
 * themselves, for which FitBounds serves.
 */
#include "view/FitDrawing.h"

#include "document/CTavopcbDoc.h"
#include "model/CDrawContext.h"
#include "model/cPCBObject.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <vector>

double FitZoom(double targetWidth, double targetHeight, const CRect& bounds, const FitRule& rule)
{
    const CRect b = bounds.Normalized();
    double width = static_cast<double>(b.right) - b.left;
    double height = static_cast<double>(b.bottom) - b.top;
    if (rule.minExtent > 0) {
        width = std::max(width, static_cast<double>(rule.minExtent));
        height = std::max(height, static_cast<double>(rule.minExtent));
    }
    if (width <= 0 || height <= 0 || targetWidth <= 0 || targetHeight <= 0)
        return 0.0;
    // The smaller ratio wins, so both dimensions fit. At 95 percent, a target 1000 units wide and
    // bounds 50000 micrometres wide give 95 * 1000 / 50000 = 1.9; times 0.01 that is 0.019 units
    // per micrometre, and the width becomes 950 units.
    double zoom =
        std::min(rule.fillPercent * targetHeight / height, rule.fillPercent * targetWidth / width);
    if (rule.maxZoom > 0)
        zoom = std::min(zoom, rule.maxZoom);
    return zoom;
}

CRect FitBounds(std::span<cPCBObject* const> objects)
{
    bool first = true;
    CRect bounds;
    for (const cPCBObject* pObject : objects) {
        if (!pObject)
            continue;
        // Where the object draws on the board: a footprint's own rect is in its local frame.
        const CRect r = pObject->GetBoundingRect().Normalized();
        // The first rectangle is taken as it is; a union with the empty start value would pull the
        // origin into the bounds.
        bounds = first ? r
                       : CRect{std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                               std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
        first = false;
    }
    return bounds;
}

namespace {

bool DrawEach(QPainter& painter, const QRect& target, const CRect& bounds, const FitRule& rule,
              const std::function<void(const std::function<void(cPCBObject&)>&)>& forEach,
              const std::function<void(CDrawContext&)>& before)
{
    const QPaintDevice* pDevice = painter.device();
    const double dpi = pDevice && pDevice->logicalDpiX() > 0 ? pDevice->logicalDpiX() : 96.0;
    // Device pixels per logical unit.
    const double ppl = dpi / 25.4 * rule.logicalUnitMm;
    const double zoom = FitZoom(target.width() / ppl, target.height() / ppl, bounds, rule);
    if (zoom <= 0)
        return false;
    const CRect b = bounds.Normalized();
    // The bounds' centre in logical units (integer halves, as the draw context maps points).
    const double scale = zoom * 0.01;
    // The sum is made in 64 bits so that large coordinates do not overflow before the halving.
    const double cx = scale * ((static_cast<std::int64_t>(b.left) + b.right) / 2);
    const double cy = scale * ((static_cast<std::int64_t>(b.top) + b.bottom) / 2);
    const QPointF centre = QRectF(target).center();
    painter.save();
    // Set before the transform, while the target is still in the painter's own coordinates.
    painter.setClipRect(target, Qt::IntersectClip);
    // Logical units with y up, the bounds' centre on the target's centre.
    painter.setTransform(QTransform(ppl, 0, 0, -ppl, centre.x() - cx * ppl, centre.y() + cy * ppl),
                         true);
    CDrawContext dc;
    dc.Attach(&painter, zoom, rule.visibleLayers);
    painter.setPen(Qt::NoPen);
    if (before)
        before(dc);
    // Each layer is a full pass over the objects, so later layers paint over earlier ones. Pen and
    // brush are set again per pass, so nothing left by the previous pass carries over.
    for (const FitLayer& layer : rule.layers) {
        dc.SetLayer(layer.layer, layer.colour);
        painter.setPen(Qt::NoPen);
        painter.setBrush(CDrawContext::ToQColor(layer.colour));
        forEach([&dc](cPCBObject& object) { object.Draw(dc); });
    }
    painter.restore();
    return true;
}

} // namespace

bool DrawFitted(QPainter& painter, const QRect& target, const CRect& bounds,
                std::span<cPCBObject* const> objects, const FitRule& rule,
                const std::function<void(CDrawContext&)>& before)
{
    // Bounds alone are not enough here: without objects, before does not run either.
    if (objects.empty())
        return false;
    return DrawEach(
        painter, target, bounds, rule,
        [objects](const std::function<void(cPCBObject&)>& fn) {
            for (cPCBObject* pObject : objects)
                if (pObject)
                    fn(*pObject);
        },
        before);
}

bool DrawFittedDocument(QPainter& painter, const QRect& target, const CTavopcbDoc& doc,
                        const FitRule& rule, const std::function<void(CDrawContext&)>& before)
{
    // An empty document is not refused; if its extents give a zoom, before still runs and the
    // result is true.
    return DrawEach(
        painter, target, doc.GetExtents(), rule,
        [&doc](const std::function<void(cPCBObject&)>& fn) {
            for (const auto& pObject : doc.GetObjects())
                fn(*pObject);
        },
        before);
}
