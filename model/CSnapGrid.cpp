/*
 * Snaps micrometre coordinates to a regular grid or to nearby geometry, and paints that grid.
 * SnapPoint works in display units relative to the origin; the rectangle and segment snaps start
 * from its result and use the two grid lines through that one point. Candidates pass through
 * Nearest, which carries the best squared distance, so a caller can chain snaps by handing a
 * returned distance to the next one unless it is -1. Draw takes line positions from the same
 * spacing and origin, rounded to logical units at the current zoom. Spacings are checked when
 * loaded or set, because snapping and drawing divide by them.
 */
#include "model/CSnapGrid.h"

#include "model/CAppSettings.h"
#include "model/DisplayUnits.h"
#include "model/cPCBObject.h"

#include <QBitmap>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString kSection = QStringLiteral("Settings");

bool IsUsableSpacing(double v)
{
    // NaN fails both tests and infinity the first, so neither can reach the divisions by the
    // spacing.
    return std::isfinite(v) && v > 0.0;
}

bool IsGridUnits(std::int32_t units)
{
    return units == kUnitsMM || units == kUnitsMil || units == kUnitsInch;
}

std::int64_t DistSq(CPoint a, CPoint b)
{
    const std::int64_t dx = std::int64_t(a.x) - b.x;
    const std::int64_t dy = std::int64_t(a.y) - b.y;
    // Points across the whole coordinate range are farther than 64 bits square.
    if (std::max(std::llabs(dx), std::llabs(dy)) >= (std::int64_t{1} << 31))
        return INT64_MAX;
    // Both differences are below 2^31 here, so each square stays under 2^62 and the sum fits in 64
    // signed bits.
    return dx * dx + dy * dy;
}

// Keeps the candidate when it is not farther than the best so far (so among equals the later
// one wins).
struct Nearest {
    CPoint target;
    std::int64_t best;
    bool found = false;
    CPoint point{};

    bool Try(CPoint candidate)
    {
        const std::int64_t d = DistSq(candidate, target);
        // An equal distance is accepted, so the order in which candidates are tried decides ties.
        // A starting best of INT64_MAX accepts any first candidate.
        if (d > best)
            return false;
        best = d;
        point = candidate;
        found = true;
        return true;
    }
};

// The 8 x 8 hatching of the major bands: pixel (x, y) is set when x - y is a multiple of 4.
// The hatching of the major bands: every fourth diagonal of an 8 x 8 tile.
bool BandPixel(int x, int y)
{
    // Comparing with zero also works for negative differences: pixel (1, 5) gives -4 % 4 = 0 and
    // is set.
    return (x - y) % 4 == 0;
}

QBitmap BandPattern()
{
    // In a bitmap brush the pixels of value 1 take the brush colour and those of value 0 count as
    // background, so index 1 has to be color1.
    QImage image(8, 8, QImage::Format_MonoLSB);
    image.setColor(0, QColor(Qt::color0).rgb());
    image.setColor(1, QColor(Qt::color1).rgb());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, BandPixel(x, y) ? 1 : 0);
    return QBitmap::fromImage(image);
}

int Mod8(int v)
{
    // The remainder of a negative number is negative or zero in C++, so 8 is added before the
    // second remainder: -3 gives -3, then 5, while 3 gives 3, then 11, then 3.
    return ((v % 8) + 8) % 8;
}

} // namespace

CSnapGrid::CSnapGrid()
{
    const CAppSettings& app = GetSettings();
    const double x = app.GetProfileDouble(kSection, QStringLiteral("GridX"), kDefaultSpacing);
    const double y = app.GetProfileDouble(kSection, QStringLiteral("GridY"), kDefaultSpacing);
    const std::int32_t units =
        app.GetProfileInt(kSection, QStringLiteral("GridUnits"), kDefaultUnits);
    // A spacing of zero would divide by zero in every snap; the stored value is not trusted.
    m_spacingX = IsUsableSpacing(x) ? x : kDefaultSpacing;
    m_spacingY = IsUsableSpacing(y) ? y : kDefaultSpacing;
    // Each setting falls back on its own, so a bad unit code leaves a usable spacing number in
    // place, now read in the default units.
    m_units = IsGridUnits(units) ? units : kDefaultUnits;
    // The flags are stored as a signed integer and cast back, which keeps all 32 bits, including
    // those this class does not interpret.
    m_gridFlags = std::uint32_t(
        app.GetProfileInt(kSection, QStringLiteral("GridFlags"), std::int32_t(kDefaultFlags)));
}

CSnapGrid::~CSnapGrid()
{
    // The settings object must still be usable when a grid is destroyed. A flag change made
    // through SetGridFlags is not stored by this class before that.
    GetSettings().WriteProfileInt(kSection, QStringLiteral("GridFlags"), std::int32_t(m_gridFlags));
}

void CSnapGrid::SetSpacing(double x, double y, std::int32_t units)
{
    // All or nothing: one bad argument leaves the old spacing and units together, since a spacing
    // has no meaning without its unit.
    if (!IsUsableSpacing(x) || !IsUsableSpacing(y) || !IsGridUnits(units))
        return;
    m_spacingX = x;
    m_spacingY = y;
    m_units = units;
}

CPoint CSnapGrid::GetSpacing() const
{
    // Whole micrometres cannot hold each spacing exactly (1 mil is 25.4), so SnapPoint works from
    // the doubles instead of this pair.
    return {MicrometresFromDisplayUnits(m_spacingX, m_units),
            MicrometresFromDisplayUnits(m_spacingY, m_units)};
}

CPoint CSnapGrid::SnapPoint(std::int32_t x, std::int32_t y) const
{
    auto snap = [this](std::int32_t v, std::int32_t origin, double spacing) {
        // The factor 0.01 turns micrometres into tenths of a millimetre, the unit the display
        // conversions work in; the factor 100 below undoes it.
        const double u = ToDisplayUnits((double(v) - origin) * 0.01, m_units);
        // Adding a half before floor sends ties upwards for negative values too. With a 1 mm
        // spacing and origin 0, 1500 gives 1.5 and snaps to 2000, while -1500 gives -1.5 and snaps
        // to -1000.
        const double g = std::floor(u / spacing + 0.5) * spacing;
        const double um = std::floor(FromDisplayUnits(g, m_units) * 100.0 + 0.5) + origin;
        // A huge spacing puts the nearest grid line beyond the coordinate range.
        return std::int32_t(std::clamp(um, double(INT32_MIN), double(INT32_MAX)));
    };
    return {snap(x, m_originX, m_spacingX), snap(y, m_originY, m_spacingY)};
}

bool CSnapGrid::IntersectSegments(CPoint& out, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                  std::int32_t y2, std::int32_t x3, std::int32_t y3,
                                  std::int32_t x4, std::int32_t y4)
{
    // The crossing lies at the fraction n / d along the first segment. For (0, 0)-(100, 0) and the
    // line through (30, 10) and (30, 50), d = -4000 and n = -1200, so x = 100 * 1200 / 4000 = 30.
    const std::int64_t d = (std::int64_t(x4) - x3) * (std::int64_t(y2) - y1) -
                           (std::int64_t(y4) - y3) * (std::int64_t(x2) - x1);
    if (d == 0)
        return false;
    const std::int64_t n = (std::int64_t(x4) - x3) * (std::int64_t(y3) - y1) -
                           (std::int64_t(y4) - y3) * (std::int64_t(x3) - x1);
    // The products can pass 64 bits for long segments far apart; 128 bits keep them exact.
    out.x = std::int32_t(x1 + (__int128(std::int64_t(x2) - x1) * n) / d);
    out.y = std::int32_t(y1 + (__int128(std::int64_t(y2) - y1) * n) / d);
    // The crossing is the segment's first end point. The sign test below would reject it when d is
    // positive, because n > 0 is false for zero.
    if (n == 0)
        return true;
    // Equal signs and |n| <= |d| mean that the fraction lies between 0 and 1, so both end points
    // count as on the segment.
    return ((n > 0) == (d > 0)) && std::llabs(n) <= std::llabs(d);
}

std::int64_t CSnapGrid::SnapToRect(CPoint& point, const cPCBObject& object, std::int64_t best) const
{
    // The grid point is found in world coordinates, before the transform, because the grid does
    // not turn with the object.
    const CPoint g = SnapPoint(point.x, point.y);
    // G, a point up the vertical grid line, one along the horizontal line, and P itself.
    CPoint local[4] = {g,
                       {g.x, ClampToInt32(std::int64_t{g.y} + 100000)},
                       {ClampToInt32(std::int64_t{g.x} + 100000), g.y},
                       point};
    // The two helper points only give the directions of the grid lines; their 100 mm distance
    // keeps the effect of rounding to whole local coordinates small. Distances are then measured
    // locally against a best from the caller, which relies on the transform keeping lengths.
    object.WorldToLocal(local, 4);
    const CPoint& g0 = local[0];
    const CPoint& gv = local[1];
    const CPoint& gh = local[2];

    const CRect& r = object.GetRect();
    // The sum is formed in 64 bits because two large coordinates of the same sign can pass 32.
    const auto cx = static_cast<std::int32_t>((std::int64_t{r.left} + r.right) / 2);
    const auto cy = static_cast<std::int32_t>((std::int64_t{r.top} + r.bottom) / 2);
    Nearest nearest{local[3], best, false, {}};
    for (CPoint c : {CPoint{r.left, r.top}, CPoint{r.left, r.bottom}, CPoint{r.right, r.top},
                     CPoint{r.right, r.bottom}, CPoint{r.left, cy}, CPoint{r.right, cy},
                     CPoint{cx, r.top}, CPoint{cx, r.bottom}, CPoint{cx, cy}})
        nearest.Try(c);

    // The first corner is repeated at the end so that the loop can take each side as a pair of
    // neighbours.
    const CPoint cycle[5] = {{r.left, r.bottom},
                             {r.left, r.top},
                             {r.right, r.top},
                             {r.right, r.bottom},
                             {r.left, r.bottom}};
    for (int e = 0; e < 4; ++e) {
        const CPoint& a = cycle[e];
        const CPoint& b = cycle[e + 1];
        CPoint hit;
        // The hit may be used only after a true result, as a crossing beyond the side is written
        // to it as well. A side parallel to the grid line yields none.
        if (IntersectSegments(hit, a.x, a.y, b.x, b.y, g0.x, g0.y, gv.x, gv.y))
            nearest.Try(hit);
        if (IntersectSegments(hit, a.x, a.y, b.x, b.y, g0.x, g0.y, gh.x, gh.y))
            nearest.Try(hit);
    }
    if (!nearest.found)
        return -1;
    // The winner is in local coordinates and has to be mapped back before the caller's point is
    // replaced.
    CPoint world = nearest.point;
    object.LocalToWorld(&world, 1);
    point = world;
    return nearest.best;
}

std::int64_t CSnapGrid::SnapToSegment(CPoint& point, std::int32_t x1, std::int32_t y1,
                                      std::int32_t x2, std::int32_t y2, std::int64_t best) const
{
    const CPoint g = SnapPoint(point.x, point.y);
    Nearest nearest{point, best, false, {}};
    nearest.Try({x1, y1});
    nearest.Try({x2, y2});
    // The inequality guards the division, and the range test keeps the crossing on the segment, so
    // y lies between y1 and y2 and fits 32 bits. For (0, 0)-(1000, 500) and g.x = 400, y = 400 *
    // 500 / 1000 = 200.
    if (x1 != x2 && g.x >= std::min(x1, x2) && g.x <= std::max(x1, x2)) {
        const auto y =
            static_cast<std::int64_t>(y1 + __int128(std::int64_t(g.x) - x1) *
                                               (std::int64_t(y2) - y1) / (std::int64_t(x2) - x1));
        nearest.Try({g.x, std::int32_t(y)});
    }
    // The same for the horizontal grid line. A segment of zero length skips both blocks and offers
    // just its end points.
    if (y1 != y2 && g.y >= std::min(y1, y2) && g.y <= std::max(y1, y2)) {
        const auto x =
            static_cast<std::int64_t>(x1 + __int128(std::int64_t(x2) - x1) *
                                               (std::int64_t(g.y) - y1) / (std::int64_t(y2) - y1));
        nearest.Try({std::int32_t(x), g.y});
    }
    if (!nearest.found)
        return -1;
    point = nearest.point;
    return nearest.best;
}

std::int64_t CSnapGrid::SnapToPoints(CPoint& point, const CPoint* points, int count,
                                     std::int64_t best) const
{
    if (count <= 0 || !points)
        return -1;
    Nearest nearest{point, best, false, {}};
    for (int i = 0; i < count; ++i)
        nearest.Try(points[i]);
    if (!nearest.found)
        return -1;
    point = nearest.point;
    return nearest.best;
}

void CSnapGrid::Draw(QPainter& dc, std::int32_t left, std::int32_t top, std::int32_t right,
                     std::int32_t bottom, double zoom, COLORREF colour,
                     const DirectRaster::Target* pTarget) const
{
    const bool printing = (dc.device() && dc.device()->devType() == QInternal::Printer) ||
                          (dc.paintEngine() && dc.paintEngine()->type() == QPaintEngine::Pdf);
    if (printing)
        return;
    const CRect rect = CRect{left, top, right, bottom}.Normalized();
    const double z = zoom;
    // Tenths of a millimetre, the logical unit at zoom 1.
    const double sx = FromDisplayUnits(m_spacingX, m_units);
    const double sy = FromDisplayUnits(m_spacingY, m_units);
    const double ox = m_originX * 0.01;
    const double oy = m_originY * 0.01;
    // Dots need at least 21 logical units between lines, bands that much between every tenth line.
    // The default 50 mil is 12.7 tenths of a millimetre: at zoom 1 that is 12, so only bands
    // appear; at zoom 2 it is 25 and dots join them.
    const bool dots = std::min(std::trunc(sx * z), std::trunc(sy * z)) > 20;
    const bool major = std::min(std::trunc(sy * z * 10), std::trunc(sx * z * 10)) > 20;
    if (!dots && !major)
        return;

    // Index ranges are rounded outwards so that lines at the rectangle's edges are included. The
    // test above has already ruled out a zero zoom, and lines at least two units apart keep the
    // loops bounded by the rectangle's size.
    const long long i0 = (long long)std::floor((rect.left / z - ox) / sx);
    const long long i1 = (long long)std::ceil((rect.right / z - ox) / sx);
    const long long j0 = (long long)std::floor((rect.top / z - oy) / sy);
    const long long j1 = (long long)std::ceil((rect.bottom / z - oy) / sy);
    auto lineX = [&](long long i) { return std::trunc(std::floor((i * sx + ox) * z + 0.5)); };
    auto lineY = [&](long long j) { return std::trunc(std::floor((j * sy + oy) * z + 0.5)); };

    const QTransform toDevice = dc.transform();
    auto device = [&](double x, double y) { return toDevice.map(QPointF(x, y)).toPoint(); };
    const QColor k(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));

    dc.save();
    if (dots) {
        QPolygon pixels;
        for (long long j = j0; j <= j1; ++j) {
            // Every tenth row and column belongs to the bands and origin lines, so dots are left
            // out there.
            if (j % 10 == 0)
                continue;
            for (long long i = i0; i <= i1; ++i)
                if (i % 10 != 0)
                    pixels.append(device(lineX(i), lineY(j)));
        }
        // The points are already device pixels, so the painter's transform must be off while they
        // are drawn and back on for what follows.
        dc.resetTransform();
        dc.setPen(QPen(k, 0));
        dc.drawPoints(pixels);
        dc.setTransform(toDevice);
    }
    if (major) {
        // The hatching stays put when the window scrolls: its origin is the device position of
        // logical (0, 0).
        const QPoint zero = device(0, 0);
        // Straight into the picture's pixels where it allows, else with the painter: the
        // bands of one direction with one brush setting, in slices of a few dozen rows (the
        // raster engine hands taller fills to its thread pool, whose start-up costs more than
        // the thin band; the pattern, fixed to the brush origin, does not change). Bands of
        // one direction lie apart; the other direction's are drawn after them and after their
        // origin line, as is its own origin line.
        const bool direct = pTarget && !pTarget->IsEmpty() && DirectRaster::PaintsPlainly(dc) &&
                            dc.backgroundMode() == Qt::TransparentMode;
        DirectRaster::Pattern pattern{};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (BandPixel(x, y))
                    pattern.rows[y] |= std::uint8_t(1u << x);
        // The pattern repeats every 8 pixels, so reducing the origin to 0..7 leaves the hatching
        // unchanged.
        pattern.origin = QPoint(Mod8(zero.x()), Mod8(zero.y()));
        std::vector<QRect> bands;
        std::optional<QBrush> band;
        // Both corners of the QRect are inclusive, so the offset of 2 makes a band three pixels
        // thick. Normalizing covers transforms that flip an axis.
        auto addBand = [&](QPoint a, QPoint b) { bands.push_back(QRect(a, b).normalized()); };
        auto fillBands = [&]() {
            if (bands.empty())
                return;
            if (direct) {
                for (const QRect& r : bands)
                    DirectRaster::FillPattern(*pTarget, r, pattern, k.rgb());
                bands.clear();
                return;
            }
            dc.resetTransform();
            dc.setPen(Qt::NoPen);
            dc.setBrushOrigin(pattern.origin);
            // Made only here: the direct writes need no bitmap.
            if (!band)
                band.emplace(k, BandPattern());
            dc.setBrush(*band);
            constexpr int kSliceRows = 64;
            for (const QRect& r : bands)
                for (int y = r.top(); y <= r.bottom(); y += kSliceRows)
                    dc.drawRect(
                        QRect(r.left(), y, r.width(), std::min(kSliceRows, r.bottom() + 1 - y)));
            dc.setTransform(toDevice);
            bands.clear();
        };
        std::optional<std::pair<QPointF, QPointF>> originLine;
        // The line waits here until the bands of its direction are filled, so it ends up on top of
        // them. It is cleared afterwards, or the second call could draw the horizontal line again.
        auto drawOriginLine = [&]() {
            if (!originLine)
                return;
            dc.setPen(QPen(k, 0));
            dc.drawLine(originLine->first, originLine->second);
            originLine.reset();
        };
        for (long long j = j0; j <= j1; ++j) {
            // Zero is also a multiple of ten, so the origin has to be tested first to get a line
            // instead of a band.
            if (j == 0) {
                const double y0 = std::floor(oy * z + 0.5);
                originLine.emplace(QPointF(rect.left - 10.0, y0), QPointF(rect.right + 10.0, y0));
            } else if (j % 10 == 0) {
                const double y = lineY(j);
                addBand(device(rect.left, y), device(rect.right, y) + QPoint(2, 2));
            }
        }
        fillBands();
        drawOriginLine();
        for (long long i = i0; i <= i1; ++i) {
            if (i == 0) {
                const double x0 = std::floor(ox * z + 0.5);
                originLine.emplace(QPointF(x0, rect.top - 10.0), QPointF(x0, rect.bottom + 10.0));
            } else if (i % 10 == 0) {
                const double x = lineX(i);
                addBand(device(x, rect.top), device(x, rect.bottom) + QPoint(2, 2));
            }
        }
        fillBands();
        drawOriginLine();
    }
    // Gives the caller back its pen, brush, brush origin and transform.
    dc.restore();
}
