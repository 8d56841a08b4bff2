#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QTransform>

#include <cmath>
#include <cstdint>
#include <optional>

class QPainter;

// Small opaque shapes written straight into an image's pixels, exactly as the raster engine
// paints them without antialiasing. A big board at a small zoom is mostly pads and holes of a
// few pixels, whose cost through the painter lies in its per-call work, not in the pixels.
namespace DirectRaster {

// The pixels of an image a painter draws on and the painter's clip there. Only 32-bit
// images whose pixels store opaque colours as 0xFFRRGGBB qualify.
class Target {
public:
    Target() = default;
    // The image must not be shared (its pixels would be copied away on writing) and have a
    // pixel ratio of 1, so that the painter's transform leads to its pixels; the clip is cut
    // to the image. Without a suitable image the target stays empty.
    Target(QImage& image, const QRect& clip);

    bool IsEmpty() const { return !m_pBits; }
    const QRect& Clip() const { return m_clip; }
    // The pixels of r (normalised; an empty one fills nothing) within the clip in one colour.
    void Fill(const QRect& r, QRgb colour) const;
    // One row from x0 to x1 (exclusive), already within the clip.
    void FillRow(int y, int x0, int x1, QRgb colour) const
    {
        auto* row = reinterpret_cast<QRgb*>(m_pBits + qsizetype(y) * m_bytesPerLine);
        for (int x = x0; x < x1; ++x)
            row[x] = colour;
    }

private:
    friend bool Ellipse(const Target&, const QRect&, std::optional<QRgb>, std::optional<QRgb>);
    // The stamp last used through the target, kept at hand: pads of one size follow each
    // other. Stamps live as long as their thread.
    mutable std::uint32_t m_lastStampKey = 0;
    mutable const void* m_pLastStamp = nullptr;
    uchar* m_pBits = nullptr;
    qsizetype m_bytesPerLine = 0;
    QRect m_clip;
};

// Whether the painter paints as the direct writes do: source over, wholly opaque, without
// antialiasing. Its pen, brush and clip are the caller's to look at.
bool PaintsPlainly(const QPainter& painter);

// QTransform::mapRect of a transform without rotation or shear (type TxScale at most), the
// same to the last bit, without the call: small shapes map their boxes one by one.
inline QRectF MapScaledRect(const QTransform& t, const QRectF& r)
{
    double x = t.m11() * r.x() + t.dx();
    double y = t.m22() * r.y() + t.dy();
    double w = t.m11() * r.width();
    double h = t.m22() * r.height();
    if (w < 0) {
        w = -w;
        x -= w;
    }
    if (h < 0) {
        h = -h;
        y -= h;
    }
    return QRectF(x, y, w, h);
}

// std::round (halves away from zero) without the call; a zero may lose its sign.
inline double RoundHalfAway(double v)
{
    if (!(std::fabs(v) < 4503599627370496.0)) // 2^52 and beyond are whole already, or NaN
        return std::round(v);
    const double whole = double(std::int64_t(v));
    const double fraction = v - whole;
    if (fraction >= 0.5)
        return whole + 1.0;
    if (fraction <= -0.5)
        return whole - 1.0;
    return whole;
}

// The box an ellipse on whole pixels is drawn in: a hair above and left of the pixel
// corners. The engine then traces the curve, as it does for a box that comes out of a scale
// a hair short, instead of filling its span shape, which draws the smallest pads and holes
// as solid blocks; and the curve comes out the same wherever the box lies, so long as it
// lies right of and below the pixel origin.
constexpr double kEllipseNudge = 1e-9;
inline QRectF EllipseBox(const QRect& pixels)
{
    return QRectF(pixels).translated(-kEllipseNudge, -kEllipseNudge);
}

// Largest side of an ellipse kept as a stamp, pixels.
constexpr int kMaxStampSide = 128;

// The ellipse in the whole-pixel box as the raster engine paints it in EllipseBox(box) with
// no transform: the outline in the pen colour (a cosmetic solid pen) when there is one, the
// inside in the brush colour when there is one. False, with nothing drawn, for a box with a
// side larger than kMaxStampSide or below 1, one reaching the first pixel column or row or
// beyond, or one across the edge of the clip (two pixels' margin): the painter draws those.
bool Ellipse(const Target& target, const QRect& box, std::optional<QRgb> pen,
             std::optional<QRgb> brush);

// An 8 x 8 one-bit pattern: bit x of row y, x and y counted from the pattern's origin, which
// repeats it across the device.
struct Pattern {
    std::uint8_t rows[8];
    QPoint origin;
};

// The set pixels of the pattern within r (and the clip) in the colour, the clear ones left as
// they are: as the raster engine fills a rectangle with a pattern brush over a transparent
// background.
void FillPattern(const Target& target, const QRect& r, const Pattern& pattern, QRgb colour);

// The pattern a brush of one of the fixed pattern styles paints on a device under the
// painter transform world with the brush origin (in the transform's coordinates), as read
// from the raster engine's own fill of one repeat of it; nullopt for another style or a
// singular transform.
std::optional<Pattern> DevicePattern(const QTransform& world, QPoint brushOrigin,
                                     Qt::BrushStyle style);

// The set pixels of the pattern where the mask (a 32-bit picture of the clip's size, its
// first pixel the clip's top-left; black outside the shape, white in it) is white, in the
// colour.
void FillPatternInMask(const Target& target, const QImage& mask, const Pattern& pattern,
                       QRgb colour);

} // namespace DirectRaster
