/*
 * Draws board shapes through a QPainter after mapping integer points with a matrix and clamping
 * them to the device limit. Attach comes first and SetRasterTarget after it, since Attach drops
 * the target. With a target, plain rectangles, dots and ellipses can be written straight into the
 * image, and DrawLayer lets thin two-point lines wait in a batch. Code that paints or changes the
 * painter must therefore first settle a waiting pen, flush the held lines or distrust the
 * remembered colours, as the step requires. Pens and highlighting work in pairs of a select and a
 * restore.
 */
#include "model/CDrawContext.h"

#include "model/ArcSweep.h"
#include "model/Geometry.h"
#include "model/SPoly.h"
#include "model/cPCBObject.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// One of each per thread: pictures may be drawn in parts on several threads at once.
thread_local std::array<CPoint, CDrawContext::kBufferSize> g_pointBuffer;
// Painter-side copy of the point buffer, so mapped lists up to its size need no allocation.
thread_local std::array<QPoint, CDrawContext::kBufferSize> g_devicePoints;

// Matrix terms smaller than this count as zero.
constexpr double kAxisEpsilon = 1e-5;
constexpr double kPi = 3.14159265358979323846;

bool IsAxisAligned(const Matrix* pM)
{
    if (!pM)
        return true;
    // The second half accepts quarter turns, where a and d vanish: a rectangle still maps to a
    // rectangle, so two corners are enough to draw it.
    return (std::fabs(pM->b) < kAxisEpsilon && std::fabs(pM->c) < kAxisEpsilon) ||
           (std::fabs(pM->a) < kAxisEpsilon && std::fabs(pM->d) < kAxisEpsilon);
}

// Halving that rounds toward minus infinity, as an arithmetic shift does.
std::int32_t HalfDown(std::int64_t v)
{
    // -3 gives -2 here, where a division by 2 would give -1.
    return static_cast<std::int32_t>(v >> 1);
}

CPoint Mapped(std::int32_t x, std::int32_t y, const Matrix* pM)
{
    CPoint p{x, y};
    TransformPoints(&p, 1, pM);
    return p;
}

// The rectangle between two mapped corners, in either order, as the painter wants it.
QRect DeviceRect(CPoint p1, CPoint p2)
{
    const QPoint d1 = CDrawContext::ToDevicePoint(p1), d2 = CDrawContext::ToDevicePoint(p2);
    const int l = std::min(d1.x(), d2.x()), r = std::max(d1.x(), d2.x());
    const int t = std::min(d1.y(), d2.y()), b = std::max(d1.y(), d2.y());
    // The size is the difference of the corners: x from 2 to 10 gives width 8, so QRect::right()
    // is 9. Equal corners give a size of 0.
    return QRect(QPoint(l, t), QSize(r - l, b - t));
}

Qt::PenStyle ToQtPenStyle(int style)
{
    // Numbers without a case, 0 among them, give a solid line.
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

// Draws mapped points as a filled polygon or an open polyline with the painter's pen and
// brush. Lists up to the buffer size are converted without allocating.
void DrawDevicePoints(QPainter& dc, const CPoint* pPoints, std::int32_t count, bool closed)
{
    if (count <= 0)
        return;
    // Stays empty, and so allocates nothing, unless the list is longer than the shared buffer. The
    // output needs a buffer of its own because pPoints is often the point buffer itself.
    std::vector<QPoint> large;
    QPoint* pOut = g_devicePoints.data();
    if (count > CDrawContext::kBufferSize) {
        large.resize(static_cast<std::size_t>(count));
        pOut = large.data();
    }
    for (std::int32_t i = 0; i < count; ++i)
        pOut[i] = CDrawContext::ToDevicePoint(pPoints[i]);
    if (closed)
        dc.drawPolygon(pOut, count);
    else
        dc.drawPolyline(pOut, count);
}

} // namespace

CDrawContext::CDrawContext() : m_highlightBrush(ToQColor(kHighlightColour)) {}

CDrawContext::~CDrawContext() = default;

CPoint* CDrawContext::GetPointBuffer()
{
    // The shapes below build their points in this same buffer, so what a caller puts there lasts
    // only until the next such call on the thread.
    return g_pointBuffer.data();
}

QColor CDrawContext::ToQColor(COLORREF colour)
{
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

std::int32_t CDrawContext::ScaleLength(double micrometres) const
{
    // The same factor as in m_matrix: at zoom 50 a length of 200 becomes 100.
    return RoundToInt(micrometres * m_zoom * 0.01);
}

int CDrawContext::ToDeviceInt(double v)
{
    // Halves go up: 2.5 gives 3 and -2.5 gives -2.
    const double r = std::floor(v + 0.5);
    // Clamping would let a NaN through, and converting it to int is undefined; infinities are
    // caught by the clamp.
    if (std::isnan(r))
        return 0;
    return static_cast<int>(std::clamp(r, double(-kDeviceLimit), double(kDeviceLimit)));
}

QPoint CDrawContext::ToDevicePoint(CPoint p)
{
    // Whole numbers already: only the limit applies.
    return QPoint(std::clamp(p.x, -kDeviceLimit, kDeviceLimit),
                  std::clamp(p.y, -kDeviceLimit, kDeviceLimit));
}

void CDrawContext::Attach(QPainter* pDevice, double zoom, std::uint32_t visibleLayers)
{
    // Held lines and a waiting pen belong to the old painter, so they go out before m_pDevice
    // changes. That painter must still be usable if there are any.
    FlushLines();
    m_pDevice = pDevice;
    m_screenPixelsPerUnit = 0.0;
    // The old target refers to the previous painter's image. SetRasterTarget has to be called
    // again after each Attach that wants direct writes.
    m_raster = DirectRaster::Target();
    m_directMemo = DirectColourMemo();
    if (pDevice && pDevice->device()) {
        const int type = pDevice->device()->devType();
        const QTransform& t = pDevice->worldTransform();
        const QPaintEngine* pEngine = pDevice->paintEngine();
        // Only a raster engine that at most scales and shifts gets a pixel size. Elsewhere the
        // value stays 0, which turns off the one-pixel and direct drawing. The scale is read once,
        // so a later change of the painter's transform needs a new Attach.
        if ((type == QInternal::Image || type == QInternal::Widget || type == QInternal::Pixmap) &&
            pEngine && pEngine->type() == QPaintEngine::Raster && t.type() <= QTransform::TxScale)
            m_screenPixelsPerUnit = std::min(std::abs(t.m11()), std::abs(t.m22()));
    }
    m_zoom = zoom;
    m_visibleLayers = visibleLayers;
    m_matrix = Matrix();
    // Zoom 200 gives a factor of 2 on both axes.
    m_matrix.a = zoom * 0.01;
    m_matrix.d = zoom * 0.01;
}

void CDrawContext::SetRasterTarget(QImage& image, const QRect& deviceClip)
{
    Distrust();
    // Direct writes must land in the picture the painter itself paints. For another image, or
    // without a pixel size, the target is empty and the painter does all the drawing.
    m_raster = m_pDevice && m_pDevice->device() == &image && m_screenPixelsPerUnit > 0.0
                   ? DirectRaster::Target(image, deviceClip)
                   : DirectRaster::Target();
}

bool CDrawContext::DirectColours(std::optional<QRgb>& pen, std::optional<QRgb>& brush) const
{
    // True means that direct writes can stand in for the painter, with an empty optional for no
    // pen or no brush. On false neither argument has been changed.
    if (m_raster.IsEmpty())
        return false;
    DirectColourMemo& memo = m_directMemo;
    // The shortcut skips reading the painter. It holds only inside the object loop of DrawLayer,
    // while the painter has not been lent out and no pen is waiting.
    if (memo.trusted && m_holdLines && !m_deviceLent && !m_pendingPen) {
        if (!memo.direct)
            return false;
        pen = memo.penColour;
        brush = memo.brushColour;
        return true;
    }
    // The painter may still carry the pen of a finished selection; it must have the right one
    // before it is read.
    SettlePen();
    const QPainter& p = *m_pDevice;
    // Withdrawn first, so the early return below leaves nothing trusted.
    memo.trusted = false;
    if (!DirectRaster::PaintsPlainly(p))
        return false;
    const QPen& painterPen = p.pen();
    const QBrush& painterBrush = p.brush();
    // The memo holds copies of the pen and brush, so an unchanged pair keeps its earlier answer
    // and is not analysed again.
    if (!memo.valid || !(painterPen == memo.pen) || !(painterBrush == memo.brush)) {
        memo = DirectColourMemo();
        memo.valid = true;
        memo.pen = painterPen;
        memo.brush = painterBrush;
        memo.direct = true;
        if (painterPen.style() != Qt::NoPen) {
            // Only the one-pixel solid pen.
            if (painterPen.style() != Qt::SolidLine || painterPen.widthF() != 0.0 ||
                painterPen.brush().style() != Qt::SolidPattern || painterPen.color().alpha() != 255)
                memo.direct = false;
            memo.penColour = painterPen.color().rgb();
        }
        // No brush leaves brushColour empty; it does not rule out direct writes.
        if (painterBrush.style() != Qt::NoBrush) {
            if (painterBrush.style() != Qt::SolidPattern || painterBrush.color().alpha() != 255)
                memo.direct = false;
            memo.brushColour = painterBrush.color().rgb();
        }
    }
    // Outside the loop, or with the painter lent out, the next call has to read the painter again.
    memo.trusted = m_holdLines && !m_deviceLent;
    if (!memo.direct)
        return false;
    pen = memo.penColour;
    brush = memo.brushColour;
    return true;
}

QPainter* CDrawContext::GetDevice() const
{
    // The caller may paint at once, so everything drawn so far has to be on the device before it.
    FlushLines();
    // The borrower can change the painter unseen, so the colours are not trusted again until
    // DrawLayer starts the next object.
    m_deviceLent = true;
    return m_pDevice;
}

void CDrawContext::SettlePen() const
{
    // Carries out a restore that RestoreScreenPen put off.
    if (m_pendingPen) {
        Distrust();
        m_pDevice->setPen(*m_pendingPen);
        m_pendingPen.reset();
    }
}

void CDrawContext::FlushLines() const
{
    Distrust();
    // Settled even when no lines are held, and before the pen is read below, so that the pen put
    // back at the end is the one the caller expects.
    SettlePen();
    if (m_held.lines.empty())
        return;
    const QPen current = m_pDevice->pen();
    // The lines are drawn with the pen they were held under, which may no longer be the painter's.
    m_pDevice->setPen(m_held.pen);
    m_pDevice->drawLines(m_held.lines.data(), int(m_held.lines.size()));
    m_pDevice->setPen(current);
    m_held.lines.clear();
}

void CDrawContext::FlushLinesUnless(std::optional<QRgb> pen, std::optional<QRgb> brush) const
{
    // Opaque paint of the same colour gives the same pixels in either order, so the batch can go
    // on waiting. Any other colour needs the lines underneath it first.
    if (!m_held.lines.empty() &&
        ((pen && *pen != m_held.colour) || (brush && *brush != m_held.colour)))
        FlushLines();
}

bool CDrawContext::HoldLine(const CPoint* pMapped, std::int32_t count)
{
    // The batch is compared with the painter's pen, so a pending restore must reach the painter
    // first.
    SettlePen();
    // False means the line was not taken, and the caller draws it.
    if (!m_holdLines || count != 2)
        return false;
    const QPoint a = ToDevicePoint(pMapped[0]), b = ToDevicePoint(pMapped[1]);
    // A line of no length is drawn as a point, not as a line of a batch would be.
    if (a == b)
        return false;
    const QPainter& p = *m_pDevice;
    const QPen& pen = p.pen();
    // The pen is tested only when a batch starts; later lines with an equal pen join without a
    // test. A refused pen leaves the batch empty, so the next line is tested afresh.
    if (m_held.lines.empty() || !(pen == m_held.pen)) {
        FlushLines();
        // Only thin pens, whose lines the engine draws one pixel wide the same way alone and
        // in a batch, in one opaque colour under plain painting.
        const QTransform& t = p.worldTransform();
        // The larger scale counts, so the pen is thin in both directions: width 3 at scale 0.25 is
        // 0.75 pixels and passes, width 4 is exactly 1 and does not.
        const double scale = std::max(std::abs(t.m11()), std::abs(t.m22()));
        if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern ||
            pen.color().alpha() != 255 || !(pen.widthF() * scale < 1.0) ||
            t.type() > QTransform::TxScale || !DirectRaster::PaintsPlainly(p))
            return false;
        m_held.pen = pen;
        // Kept for FlushLinesUnless, which compares colours and not pens.
        m_held.colour = pen.color().rgb();
    }
    m_held.lines.emplace_back(a, b);
    return true;
}

void CDrawContext::SetLayer(std::int32_t layer, COLORREF colour)
{
    // Only recorded here; the painter's brush is set by DrawLayer.
    m_layer = layer;
    m_colour = colour;
}

void CDrawContext::DrawLayer(const CDrawableObjects& objects, const CRect& clip,
                             const CRect& /*logicalClip*/, std::int32_t layer, COLORREF colour,
                             std::uint32_t /*mode*/)
{
    SetLayer(layer, colour);
    // A derived device that draws without a painter (manufacturing output) walks the layer
    // all the same.
    const QBrush previous = m_pDevice ? m_pDevice->brush() : QBrush();
    if (m_pDevice)
        m_pDevice->setBrush(QBrush(ToQColor(colour)));
    const CRect c = clip.Normalized();
    // Lines are held only for the length of this loop and only with a raster target.
    m_holdLines = m_pDevice && !m_raster.IsEmpty();
    // Asked once for the whole set; when true, the bounding box test of each object is skipped.
    const bool all = objects.AllOverlapClip();
    Distrust();
    objects.ForEachObject([&](cPCBObject& object) {
        if (all || object.GetBoundingRect().Normalized().Overlaps(c)) {
            // Cleared for each object, so one that borrowed the painter does not slow down those
            // after it.
            m_deviceLent = false;
            object.Draw(*this);
        }
    });
    m_holdLines = false;
    m_deviceLent = false;
    Distrust();
    if (m_pDevice) {
        // The last batch and a pen still waiting reach the painter here, so nothing is carried
        // over into the next layer.
        FlushLines();
        m_pDevice->setBrush(previous);
    }
}

void CDrawContext::FillRect(const CRect& rect, const Matrix* pMatrix)
{
    // Without rotation two mapped corners describe the result; otherwise all four are mapped and
    // filled as a polygon.
    if (IsAxisAligned(pMatrix)) {
        const QRect r = DeviceRect(Mapped(rect.left, rect.top, pMatrix),
                                   Mapped(rect.right, rect.bottom, pMatrix));
        if (FillRectDirect(r))
            return;
        FlushLines();
        m_pDevice->drawRect(r);
        return;
    }
    FlushLines();
    const CRect r = rect.Normalized();
    CPoint* p = GetPointBuffer();
    // The corners go round the outline in order; a crossed order would fill a bow tie.
    p[0] = {r.left, r.top};
    p[1] = {r.left, r.bottom};
    p[2] = {r.right, r.bottom};
    p[3] = {r.right, r.top};
    TransformPoints(p, 4, pMatrix);
    DrawDevicePoints(*m_pDevice, p, 4, true);
}

void CDrawContext::Obround(const CRect& rect, const Matrix* pMatrix)
{
    // Flushed at the top because both the straight and the rotated case may paint through the
    // painter.
    FlushLines();
    if (IsAxisAligned(pMatrix)) {
        const QRect r = DeviceRect(Mapped(rect.left, rect.top, pMatrix),
                                   Mapped(rect.right, rect.bottom, pMatrix));
        if (DrawAsPixel(r))
            return;
        // Half the short side: a box of 40 x 10 gets corners of 5, which makes the short ends half
        // circles.
        const double corner = std::min(r.width(), r.height()) * 0.5;
        m_pDevice->drawRoundedRect(r, corner, corner);
        return;
    }
    // Under rotation the obround is its axis drawn with a round-ended pen as wide as the
    // short side.
    const CRect r = rect.Normalized();
    const std::int64_t w = std::int64_t(r.right) - r.left, h = std::int64_t(r.bottom) - r.top;
    CPoint* p = GetPointBuffer();
    // The radius is at most the long side, so the axis ends stay within the box.
    if (w > h) {
        // With w 20 and h 6 the radius is 3, and the axis runs from 3 to 17 inside the box.
        const std::int64_t rad = (h + 1) >> 1;
        const std::int32_t y = HalfDown(std::int64_t(r.top) + r.bottom);
        p[0] = {static_cast<std::int32_t>(r.left + rad), y};
        p[1] = {static_cast<std::int32_t>(r.right - rad), y};
        // These two points span the short side. They are mapped along with the axis, so their
        // distance gives the pen width at the matrix's own scale.
        p[2] = {r.left, r.top};
        p[3] = {r.left, r.bottom};
    } else {
        const std::int64_t rad = (w + 1) >> 1;
        const std::int32_t x = HalfDown(std::int64_t(r.left) + r.right);
        p[0] = {x, static_cast<std::int32_t>(r.top + rad)};
        p[1] = {x, static_cast<std::int32_t>(r.bottom - rad)};
        p[2] = {r.left, r.top};
        p[3] = {r.right, r.top};
    }
    TransformPoints(p, 4, pMatrix);
    const QPoint s1 = ToDevicePoint(p[2]), s2 = ToDevicePoint(p[3]);
    const double side = std::hypot(double(s2.x()) - s1.x(), double(s2.y()) - s1.y());
    const QPen previous = m_pDevice->pen();
    // The colour is m_colour, not the painter's brush, so the two must agree. A side below 1 is
    // floored to 0, which Qt draws as a one-pixel pen.
    m_pDevice->setPen(
        QPen(ToQColor(m_colour), std::floor(side), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    m_pDevice->drawLine(ToDevicePoint(p[0]), ToDevicePoint(p[1]));
    m_pDevice->setPen(previous);
}

bool CDrawContext::FillRectDirect(const QRect& logicalRect)
{
    std::optional<QRgb> pen, brush;
    // Only a fill without an outline is handled. False means nothing was drawn and the caller uses
    // the painter.
    if (!DirectColours(pen, brush) || pen || !brush)
        return false;
    const QTransform& t = m_pDevice->worldTransform();
    if (t.type() > QTransform::TxScale)
        return false;
    // The engine fills the rectangle's path between its mapped corners (x, y) and
    // (x + width, y + height), each edge rounded to the nearest pixel edge.
    const double x1 = logicalRect.x(), y1 = logicalRect.y();
    const double x2 = x1 + logicalRect.width(), y2 = y1 + logicalRect.height();
    const double ax = t.m11() * x1 + t.dx(), ay = t.m22() * y1 + t.dy();
    const double bx = t.m11() * x2 + t.dx(), by = t.m22() * y2 + t.dy();
    const QRectF d(QPointF(ax, ay), QPointF(bx, by));
    int l = qRound(d.x()), r = qRound(d.right());
    int top = qRound(d.y()), bottom = qRound(d.bottom());
    // A negative scale mirrors the rectangle, so its mapped edges can come in reverse order.
    if (r < l)
        std::swap(l, r);
    if (bottom < top)
        std::swap(top, bottom);
    FlushLinesUnless(std::nullopt, brush);
    // Edges at 2.4 and 5.6 round to 2 and 6 and fill columns 2 to 5. If both round to the same
    // edge there is nothing to fill, and the call still counts as done.
    if (r > l && bottom > top)
        m_raster.Fill(QRect(l, top, r - l, bottom - top), *brush);
    return true;
}

bool CDrawContext::DrawAsPixel(const QRect& logicalBox)
{
    const double s = m_screenPixelsPerUnit;
    // A scale of 0 means no known pixel size. At 0.1 pixels per unit a box of 8 x 8 is 0.8 pixels
    // and becomes a dot, while 8 x 12 is drawn in the normal way.
    if (s <= 0.0 || logicalBox.width() * s >= 1.0 || logicalBox.height() * s >= 1.0)
        return false;
    // One device pixel in logical units: 10 at a scale of 0.1. It is centred on the box, so a tiny
    // shape stays visible.
    const double side = 1.0 / s;
    const QPointF middle = QRectF(logicalBox).center();
    const QRectF pixel(middle.x() - side / 2, middle.y() - side / 2, side, side);
    std::optional<QRgb> pen, brush;
    if (DirectColours(pen, brush)) {
        // The painter fills the device pixels between the rounded edges of the mapped square.
        if (const std::optional<QRgb> colour = brush ? brush : pen) {
            FlushLinesUnless(colour, std::nullopt);
            const QTransform& t = m_pDevice->worldTransform();
            const QRectF d = t.type() <= QTransform::TxScale ? DirectRaster::MapScaledRect(t, pixel)
                                                             : t.mapRect(pixel);
            const int x1 = qRound(d.left()), x2 = qRound(d.right());
            const int y1 = qRound(d.top()), y2 = qRound(d.bottom());
            // QRect includes its second corner, hence the minus one: edges 7 and 8 fill column 7
            // alone.
            m_raster.Fill(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                                QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1)),
                          *colour);
        }
        // With neither brush nor pen there is nothing to paint, which also counts as done.
        return true;
    }
    FlushLines();
    QBrush fill = m_pDevice->brush();
    // An unfilled shape this small is all outline, so the pen's brush supplies the colour.
    if (fill.style() == Qt::NoBrush) {
        const QPen& painterPen = m_pDevice->pen();
        if (painterPen.style() == Qt::NoPen)
            return true;
        fill = painterPen.brush();
    }
    m_pDevice->fillRect(pixel, fill);
    return true;
}

void CDrawContext::DrawEllipseBox(const QRect& logicalBox)
{
    if (DrawAsPixel(logicalBox))
        return;
    const QTransform& t = m_pDevice->worldTransform();
    // Without a pixel size, under rotation or with a zero scale the edges cannot be put on whole
    // pixels; the zero would also be a divisor further down.
    if (m_screenPixelsPerUnit <= 0.0 || t.type() > QTransform::TxScale || t.m11() == 0.0 ||
        t.m22() == 0.0) {
        FlushLines();
        m_pDevice->drawEllipse(logicalBox);
        return;
    }
    const QRectF device = DirectRaster::MapScaledRect(t, QRectF(logicalBox));
    const double left = DirectRaster::RoundHalfAway(device.left());
    const double top = DirectRaster::RoundHalfAway(device.top());
    // At least one pixel wide: if both edges round to 3, the right one becomes 4.
    const double right = std::max(DirectRaster::RoundHalfAway(device.right()), left + 1.0);
    const double bottom = std::max(DirectRaster::RoundHalfAway(device.bottom()), top + 1.0);
    // Kept in the int range, whatever scale the painter has.
    constexpr double kLimit = double(kDeviceLimit);
    const QRect pixels(
        QPoint(int(std::clamp(left, -kLimit, kLimit)), int(std::clamp(top, -kLimit, kLimit))),
        QPoint(int(std::clamp(right, -kLimit, kLimit)) - 1,
               int(std::clamp(bottom, -kLimit, kLimit)) - 1));
    std::optional<QRgb> pen, brush;
    // Larger ellipses are left to the painter.
    if (DirectColours(pen, brush) && pixels.width() <= DirectRaster::kMaxStampSide &&
        pixels.height() <= DirectRaster::kMaxStampSide) {
        FlushLinesUnless(pen, brush);
        // The direct drawing may decline, and then the painter paths below take over.
        if (DirectRaster::Ellipse(m_raster, pixels, pen, brush))
            return;
    }
    FlushLines();
    const QPen& painterPen = m_pDevice->pen();
    const Qt::BrushStyle brushStyle = m_pDevice->brush().style();
    if ((painterPen.style() == Qt::NoPen ||
         (painterPen.style() == Qt::SolidLine && painterPen.isCosmetic())) &&
        (brushStyle == Qt::NoBrush || brushStyle == Qt::SolidPattern)) {
        // Drawn on the device's own pixels, as the direct writes are, whatever rounding the
        // way back through the scale would bring. A solid cosmetic pen and a plain fill look
        // the same under either transform; a dashed outline's pattern follows the path, whose
        // sense the transform turns.
        const QTransform saved = t;
        // The copy above is needed because t refers to the painter's own transform, which this
        // call resets.
        m_pDevice->setWorldTransform(QTransform());
        m_pDevice->drawEllipse(DirectRaster::EllipseBox(pixels));
        m_pDevice->setWorldTransform(saved);
        return;
    }
    // Back into logical units through the scale, so the painter maps it onto whole pixels.
    const QRectF aligned = QRectF(QPointF((left - t.dx()) / t.m11(), (top - t.dy()) / t.m22()),
                                  QPointF((right - t.dx()) / t.m11(), (bottom - t.dy()) / t.m22()))
                               .normalized();
    m_pDevice->drawEllipse(aligned);
}

void CDrawContext::Ellipse(const CRect& rect, const Matrix* pMatrix)
{
    const CRect r = rect.Normalized();
    if (IsAxisAligned(pMatrix)) {
        const CPoint p1{r.left, r.top}, p2{r.right, r.bottom};
        // Two corners suffice for quarter turns too, since DeviceRect puts them in order.
        DrawEllipseBox(pMatrix ? DeviceRect(pMatrix->Apply(p1), pMatrix->Apply(p2))
                               : DeviceRect(p1, p2));
        return;
    }
    const std::int64_t w = std::int64_t(r.right) - r.left, h = std::int64_t(r.bottom) - r.top;
    if (w == h) {
        // A rotated circle stays a true circle.
        const QPoint c = ToDevicePoint(
            Mapped(static_cast<std::int32_t>((std::int64_t(r.left) + r.right) / 2),
                   static_cast<std::int32_t>((std::int64_t(r.top) + r.bottom) / 2), pMatrix));
        // The middle of the left side. Its mapped distance from the mapped centre is the radius,
        // with the matrix's scale already in it.
        const QPoint e =
            ToDevicePoint(Mapped(r.left, HalfDown(std::int64_t(r.top) + r.bottom), pMatrix));
        const int rad = ToDeviceInt(std::hypot(double(e.x()) - c.x(), double(e.y()) - c.y()));
        DrawEllipseBox(DeviceRect({c.x() - rad, c.y() - rad}, {c.x() + rad, c.y() + rad}));
        return;
    }
    const double cx = (double(r.left) + r.right) / 2, cy = (double(r.top) + r.bottom) / 2;
    const double rx = w / 2.0, ry = h / 2.0;
    CPoint* p = GetPointBuffer();
    std::int32_t n = 0;
    // Steps of 2.5 degrees, about 144 points for the full turn. The polygon closes itself, so it
    // does not matter whether rounding lets the last sample at 360 degrees in.
    for (double t = 0; t <= 6.2831853072 && n < kBufferSize; t += 0.0436332313)
        p[n++] = {RoundToInt(cx + rx * std::cos(t)), RoundToInt(cy + ry * std::sin(t))};
    TransformPoints(p, n, pMatrix);
    // The polygon goes through the painter, so lines held earlier must be underneath it.
    FlushLines();
    DrawDevicePoints(*m_pDevice, p, n, true);
}

int CDrawContext::Bitmap(const CRect& box, const QImage& bitmap, const Matrix* pMatrix)
{
    Matrix identity;
    const Matrix& m = pMatrix ? *pMatrix : identity;
    // A finite determinant also means finite a, b, c and d: a damaged matrix (infinite or not
    // a number) draws nothing.
    const double det = m.a * m.d - m.b * m.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-5 || !std::isfinite(m.tx) ||
        !std::isfinite(m.ty))
        return 0;
    const CRect r = box.Normalized();
    const std::int64_t w = std::int64_t(r.right) - r.left, h = std::int64_t(r.bottom) - r.top;
    // Only one-bit images are drawn. The result is 0 whenever nothing was drawn and 1 after
    // drawing.
    if (w == 0 || h == 0 || bitmap.isNull() || bitmap.depth() != 1)
        return 0;
    // A set bit (colour index 1) is ink in the current colour; clear bits are transparent,
    // so the device keeps what it had there.
    QImage ink = bitmap;
    // QImage copies its data on the first change, so the caller's bitmap keeps its own colours.
    ink.setColorCount(2);
    ink.setColor(0, qRgba(0, 0, 0, 0));
    ink.setColor(1, ToQColor(m_colour).rgb());
    // Image pixels to object coordinates: the first image row is the top of the picture,
    // which lies at the box's larger y.
    const QTransform toObject(double(w) / bitmap.width(), 0, 0, -double(h) / bitmap.height(),
                              r.left, r.bottom);
    // QTransform takes its terms as m11, m12, m21, m22, so c comes before b. The result is x' = a
    // x + b y + tx and y' = c x + d y + ty.
    const QTransform toLogical(m.a, m.c, m.b, m.d, m.tx, m.ty);
    FlushLines();
    // save and restore bracket the transform and the render hint, so neither reaches the next
    // shape.
    m_pDevice->save();
    // Image pixels go to object coordinates first, then through the matrix, then through the
    // transform the painter already had. A 20 x 10 bitmap in a box of 200 x 100 is scaled by 10
    // and -10.
    m_pDevice->setTransform(toObject * toLogical, true);
    m_pDevice->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // In this format colour 0 keeps its zero alpha, which leaves the device visible there.
    m_pDevice->drawImage(QPoint(0, 0), ink.convertToFormat(QImage::Format_ARGB32));
    m_pDevice->restore();
    return 1;
}

void CDrawContext::DrawSPoly(const SPoly* pPoly, const Matrix* pMatrix)
{
    if (pPoly && m_pDevice) {
        // The polygon paints on the painter by itself and knows nothing of the held lines.
        FlushLines();
        pPoly->Draw(*m_pDevice, pMatrix);
    }
}

bool CDrawContext::FillInPattern(Qt::BrushStyle style, const QColor& colour, QPoint brushOrigin,
                                 const std::function<void()>& shape)
{
    // Each false return comes before shape() is called, so the caller can still draw the shape in
    // another way without doubling it.
    if (!m_pDevice || m_raster.IsEmpty() || colour.alpha() != 255 ||
        !DirectRaster::PaintsPlainly(*m_pDevice))
        return false;
    const QTransform world = m_pDevice->worldTransform();
    const std::optional<DirectRaster::Pattern> pattern =
        DirectRaster::DevicePattern(world, brushOrigin, style);
    if (!pattern)
        return false;
    // The mask covers the clip only, not the whole picture.
    const QRect clip = m_raster.Clip();
    // A picture of the picture's own format: the engine fills it on the calling thread.
    QImage mask(clip.size(), QImage::Format_RGB32);
    if (mask.isNull())
        return false;
    mask.fill(Qt::black);
    // Held lines belong to the real painter and must be drawn before it is swapped out.
    FlushLines();
    {
        QPainter maskPainter(&mask);
        // With the clip at (100, 50), device pixel (120, 60) lands at (20, 10) of the mask.
        maskPainter.setTransform(world * QTransform::fromTranslate(-clip.left(), -clip.top()));
        maskPainter.setPen(Qt::NoPen);
        maskPainter.setBrush(Qt::white);
        // The shape goes to the mask alone, none of it straight into the picture; the
        // picture's painter and target come back however shape() ends.
        struct Swap {
            CDrawContext& dc;
            QPainter* pDevice;
            DirectRaster::Target raster;
            DirectColourMemo memo;
            ~Swap()
            {
                // Lines that shape() left waiting go to the mask while its painter is still
                // current. The mask painter is declared earlier, so it is still alive when this
                // destructor runs.
                dc.FlushLines();
                dc.m_pDevice = pDevice;
                dc.m_raster = raster;
                dc.m_directMemo = memo;
            }
        } swap{*this, std::exchange(m_pDevice, &maskPainter),
               std::exchange(m_raster, DirectRaster::Target()),
               std::exchange(m_directMemo, DirectColourMemo())};
        shape();
    }
    // Runs after the block, when the mask painter has ended and the real target is back in
    // m_raster.
    DirectRaster::FillPatternInMask(m_raster, mask, *pattern, colour.rgb());
    return true;
}

void CDrawContext::Marker(std::int32_t x, std::int32_t y, const Matrix* pMatrix)
{
    // The point is mapped first and the size added afterwards, so the matrix moves the marker but
    // does not scale it.
    const QPoint p = ToDevicePoint(Mapped(x, y, pMatrix));
    FlushLines();
    m_pDevice->drawRect(DeviceRect({p.x() - kMarkerHalfSize, p.y() - kMarkerHalfSize},
                                   {p.x() + kMarkerHalfSize, p.y() + kMarkerHalfSize}));
}

void CDrawContext::DrawMappedPoints(const CPoint* pPoints, std::int32_t count,
                                    const Matrix* pMatrix, bool closed)
{
    // Without a matrix the points are drawn from the caller's array, with no copy.
    if (!pMatrix || count <= 0) {
        if (!closed && HoldLine(pPoints, count))
            return;
        FlushLines();
        DrawDevicePoints(*m_pDevice, pPoints, count, closed);
        return;
    }
    std::vector<CPoint> large;
    CPoint* pMapped = GetPointBuffer();
    // A list longer than the shared buffer gets its own copy, as the input is const and must not
    // be mapped in place.
    if (count > kBufferSize) {
        large.assign(pPoints, pPoints + count);
        pMapped = large.data();
    } else if (pPoints != pMapped) {
        // memmove: the caller's points may lie further up in the same buffer.
        std::memmove(pMapped, pPoints, sizeof(CPoint) * static_cast<std::size_t>(count));
    }
    // Points that already start at the buffer's beginning are mapped where they lie, so the caller
    // must refill the buffer before drawing them again.
    TransformPoints(pMapped, count, pMatrix);
    // An open list of two points may join the batch; everything else is painted now, after the
    // lines held before it.
    if (!closed && HoldLine(pMapped, count))
        return;
    FlushLines();
    DrawDevicePoints(*m_pDevice, pMapped, count, closed);
}

void CDrawContext::Polygon(const CPoint* pPoints, std::int32_t count, const Matrix* pMatrix,
                           std::int32_t /*mode*/)
{
    DrawMappedPoints(pPoints, count, pMatrix, true);
}

void CDrawContext::Polyline(const CPoint* pPoints, std::int32_t count, const Matrix* pMatrix)
{
    DrawMappedPoints(pPoints, count, pMatrix, false);
}

void CDrawContext::Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                        const Matrix* pMatrix)
{
    // Goes straight to the painter and does not join the batch, so the batch goes out first.
    FlushLines();
    m_pDevice->drawLine(ToDevicePoint(Mapped(x1, y1, pMatrix)),
                        ToDevicePoint(Mapped(x2, y2, pMatrix)));
}

void CDrawContext::Octagon(const CRect& rect, const Matrix* pMatrix)
{
    const CRect r = rect.Normalized();
    // The factor is 1 - 1/sqrt(2). A side of 100 is cut by 29 at both ends, which leaves 42
    // straight against a slant of 41, so a square box gives nearly equal sides.
    const std::int32_t c = RoundToInt(
        double(std::min(std::int64_t(r.right) - r.left, std::int64_t(r.bottom) - r.top)) *
        0.292893218);
    CPoint* p = GetPointBuffer();
    p[0] = {r.left, r.top + c};
    p[1] = {r.left, r.bottom - c};
    p[2] = {r.left + c, r.bottom};
    p[3] = {r.right - c, r.bottom};
    p[4] = {r.right, r.bottom - c};
    p[5] = {r.right, r.top + c};
    p[6] = {r.right - c, r.top};
    p[7] = {r.left + c, r.top};
    TransformPoints(p, 8, pMatrix);
    FlushLines();
    DrawDevicePoints(*m_pDevice, p, 8, true);
}

void CDrawContext::Arc(CRect box, CPoint start, CPoint end, const Matrix* pMatrix)
{
    // Covers all three ways of drawing below.
    FlushLines();
    box = box.Normalized();
    if (IsAxisAligned(pMatrix)) {
        // Mirroring reverses the direction of travel; swapping the ends keeps the same part of the
        // ellipse.
        if (Matrix::IsMirroring(pMatrix))
            std::swap(start, end);
        const QRect r =
            DeviceRect(Mapped(box.left, box.top, pMatrix), Mapped(box.right, box.bottom, pMatrix));
        const CPoint s = Mapped(start.x, start.y, pMatrix), e = Mapped(end.x, end.y, pMatrix);
        // Counter-clockwise in logical coordinates (y up on the board) from the radial
        // through s to the radial through e; equal points give the whole ellipse. The
        // painter counts its angles with y down, hence the signs.
        const double cx = r.x() + r.width() / 2.0, cy = r.y() + r.height() / 2.0;
        // The lower bound avoids dividing by zero for a flat box.
        const double rx = std::max(r.width() / 2.0, 1e-9), ry = std::max(r.height() / 2.0, 1e-9);
        const double a1 = std::atan2((s.y - cy) / ry, (s.x - cx) / rx) * 180 / kPi;
        const double a2 = std::atan2((e.y - cy) / ry, (e.x - cx) / rx) * 180 / kPi;
        double sweep = 360;
        if (s.x != e.x || s.y != e.y) {
            // fmod keeps the sign of its first argument, so the sweep is brought into the range
            // above 0 up to 360: from 90 to -90 gives -180 and then 180.
            sweep = std::fmod(a2 - a1, 360.0);
            if (sweep <= 0)
                sweep += 360;
        }
        // Qt counts in sixteenths of a degree, so 90 degrees is 1440.
        m_pDevice->drawArc(r, static_cast<int>(std::lround(-a1 * 16)),
                           static_cast<int>(std::lround(-sweep * 16)));
        return;
    }
    const double rx = (double(box.right) - box.left) / 2.0;
    const double ry = (double(box.bottom) - box.top) / 2.0;
    // A flat box has no usable radius to divide by, so the arc becomes the straight line between
    // its ends.
    if (rx < 1e-5 || ry < 1e-5) {
        Line(start.x, start.y, end.x, end.y, pMatrix);
        return;
    }
    const double cx = (double(box.left) + box.right) / 2, cy = (double(box.top) + box.bottom) / 2;
    ArcSweep sweep;
    // The angles are taken after dividing by the radii, so they are the ellipse's own parameter
    // and match the sampling below. Equal ends leave the sweep at its default.
    if (start.x != end.x || start.y != end.y)
        sweep = MakeArcSweep(AngleOf((start.y - cy) / ry, (start.x - cx) / rx),
                             AngleOf((end.y - cy) / ry, (end.x - cx) / rx));
    CPoint* p = GetPointBuffer();
    std::int32_t n = 0;
    const auto sample = [&](std::int32_t a) {
        // Angles are in tenths of a degree: 900 is a quarter turn.
        const double t = a * kPi / 1800;
        p[n++] = {RoundToInt(cx + rx * std::cos(t)), RoundToInt(cy + ry * std::sin(t))};
    };
    // Steps of 2 degrees: a full turn needs 181 points, below the cap of 200.
    for (std::int32_t a = sweep.start; a <= sweep.end && n < 200; a += 20)
        sample(a);
    // The exact end is added whatever the step left over, so the buffer must have room for 201
    // points.
    sample(sweep.end);
    TransformPoints(p, n, pMatrix);
    DrawDevicePoints(*m_pDevice, p, n, false);
}

void CDrawContext::SelectPen(int style, std::int32_t width, COLORREF colour)
{
    // The pen saved next must be the real one, not one a waiting restore is about to replace. One
    // pen is kept, so a second SelectPen before RestorePen loses the first.
    SettlePen();
    Distrust();
    m_savedPen = m_pDevice->pen();
    // Width 0 is one device pixel, as a cosmetic pen is. A board draws thousands of tracks
    // of a few widths: the pen of the last width and colour is made once.
    const std::int32_t scaled = ScaleLength(width);
    // The scaled width is compared, so a change of zoom makes a new pen as well.
    if (style != m_selectedStyle || scaled != m_selectedWidth || colour != m_selectedColour) {
        m_selectedPen = QPen(QBrush(ToQColor(colour)), scaled, ToQtPenStyle(style), Qt::RoundCap,
                             Qt::RoundJoin);
        m_selectedStyle = style;
        m_selectedWidth = scaled;
        m_selectedColour = colour;
    }
    m_pDevice->setPen(m_selectedPen);
}

void CDrawContext::RestorePen()
{
    // Without a matching SelectPen this does nothing.
    if (!m_savedPen)
        return;
    // Settled first, so a waiting pen cannot come back later and replace the one restored here.
    SettlePen();
    Distrust();
    m_pDevice->setPen(*m_savedPen);
    m_savedPen.reset();
}

bool CDrawContext::SelectScreenPen(const QPen& pen)
{
    // False leaves the painter as it was and saves no pen.
    if (!m_pDevice || (m_pDevice->device() && m_pDevice->device()->devType() == QInternal::Printer))
        return false;
    // The background mode does not change what DirectColours finds.
    if (m_pDevice->backgroundMode() != Qt::TransparentMode)
        m_pDevice->setBackgroundMode(Qt::TransparentMode);
    // The pen as the caller sees it: a restore still waiting counts as done.
    m_savedScreenPen = m_pendingPen ? *m_pendingPen : m_pDevice->pen();
    // While a restore is waiting the painter still has the previous screen pen. If the same pen is
    // wanted again it is already there, so a row of objects with one pen sets it once.
    if (m_pendingPen) {
        m_pendingPen.reset();
        if (m_pDevice->pen() == pen)
            return true;
    }
    Distrust();
    m_pDevice->setPen(pen);
    return true;
}

void CDrawContext::RestoreScreenPen()
{
    // Nothing was selected, so there is nothing to give back.
    if (!m_savedScreenPen)
        return;
    // A pen left waiting does not touch the painter; DirectColours settles it first.
    if (m_holdLines && !m_pendingPen) {
        m_pendingPen = std::move(m_savedScreenPen);
    } else {
        Distrust();
        m_pDevice->setPen(*m_savedScreenPen);
    }
    m_savedScreenPen.reset();
}

void CDrawContext::BeginHighlight()
{
    if (!m_pDevice || !(m_flags & kHighlight))
        return;
    Distrust();
    // The saved brush also tells EndHighlight that highlighting began.
    m_savedBrush = m_pDevice->brush();
    m_savedColour = m_colour;
    m_pDevice->setBrush(m_highlightBrush);
    // Changed together with the brush, because Obround under rotation and Bitmap take their colour
    // from m_colour.
    m_colour = kHighlightColour;
}

void CDrawContext::EndHighlight()
{
    // Depends on the saved brush and not on the flag, so clearing kHighlight in between still
    // restores the colours.
    if (!m_pDevice || !m_savedBrush)
        return;
    Distrust();
    m_pDevice->setBrush(*m_savedBrush);
    m_colour = m_savedColour;
    m_savedBrush.reset();
}

void CDrawContext::TransformPoint(CPoint& point) const
{
    // Uses the zoom matrix set by Attach, not the matrix of a single object.
    TransformPoints(&point, 1, &m_matrix);
}
