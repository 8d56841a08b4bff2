#include "model/DirectRaster.h"

#include <QPainter>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace DirectRaster {

namespace {

// A run of one row of a stamp, relative to the box's top left corner.
struct Span {
    std::int16_t dy;
    std::int16_t x0;
    std::int16_t x1; // exclusive
    bool pen;
};

struct Stamp {
    std::vector<Span> spans;
    // What the spans cover, relative to the box.
    QRect bounds;
};

// Stamps made with the raster engine itself: the ellipse drawn into a box on whole pixels,
// which the engine draws the same way wherever the box lies, is read back as runs of
// outline and inside. The margin takes the pixels the engine draws outside the
// box: a few for round boxes, more along the long side of a flat one.
constexpr QRgb kPenMark = 0xFFFF0000;
constexpr QRgb kBrushMark = 0xFF00FF00;

Stamp MakeStamp(int w, int h, bool pen, bool brush)
{
    const int margin = std::max(w, h) / 2 + 4;
    QImage image(w + 2 * margin, h + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setPen(pen ? QPen(QColor::fromRgba(kPenMark), 0) : QPen(Qt::NoPen));
        painter.setBrush(brush ? QBrush(QColor::fromRgba(kBrushMark)) : QBrush(Qt::NoBrush));
        painter.drawEllipse(EllipseBox(QRect(margin, margin, w, h)));
    }
    Stamp stamp;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width();) {
            const QRgb v = row[x];
            int end = x + 1;
            while (end < image.width() && row[end] == v)
                ++end;
            if (v == kPenMark || v == kBrushMark) {
                const Span span{std::int16_t(y - margin), std::int16_t(x - margin),
                                std::int16_t(end - margin), v == kPenMark};
                stamp.spans.push_back(span);
                stamp.bounds |= QRect(span.x0, span.dy, span.x1 - span.x0, 1);
            }
            x = end;
        }
    }
    return stamp;
}

std::uint32_t StampKey(int w, int h, bool pen, bool brush)
{
    return std::uint32_t(w) << 16 | std::uint32_t(h) << 2 | (pen ? 2u : 0u) | (brush ? 1u : 0u);
}

// The stamps of a thread, made as sizes come and kept while the thread lives (a view zoomed
// through many sizes meets a few hundred at most), so the ones handed out stay valid. Past
// the limit nullptr: the caller makes its own.
const Stamp* KeptStamp(std::uint32_t key, int w, int h, bool pen, bool brush)
{
    thread_local std::unordered_map<std::uint32_t, Stamp> stamps;
    constexpr std::size_t kMaxStamps = 4096;
    auto found = stamps.find(key);
    if (found != stamps.end())
        return &found->second;
    if (stamps.size() >= kMaxStamps)
        return nullptr;
    return &stamps.emplace(key, MakeStamp(w, h, pen, brush)).first->second;
}

bool IsOpaqueRgb32(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return true;
    default:
        return false;
    }
}

} // namespace

Target::Target(QImage& image, const QRect& clip)
{
    if (image.isNull() || !IsOpaqueRgb32(image) || !image.isDetached() ||
        image.devicePixelRatio() != 1.0)
        return;
    m_clip = clip & image.rect();
    if (m_clip.isEmpty())
        return;
    m_pBits = image.bits();
    m_bytesPerLine = image.bytesPerLine();
}

void Target::Fill(const QRect& r, QRgb colour) const
{
    if (!m_pBits)
        return;
    const int x0 = std::max(r.left(), m_clip.left());
    const int x1 = std::min(r.right(), m_clip.right()) + 1;
    const int y0 = std::max(r.top(), m_clip.top());
    const int y1 = std::min(r.bottom(), m_clip.bottom());
    for (int y = y0; y <= y1; ++y)
        FillRow(y, x0, x1, colour);
}

bool Ellipse(const Target& target, const QRect& box, std::optional<QRgb> pen,
             std::optional<QRgb> brush)
{
    if (box.width() < 1 || box.height() < 1 || box.width() > kMaxStampSide ||
        box.height() > kMaxStampSide || box.left() < 1 || box.top() < 1)
        return false;
    if (target.IsEmpty() || (!pen && !brush))
        return true;
    const QRect& clip = target.Clip();
    const int w = box.width(), h = box.height();
    const std::uint32_t key = StampKey(w, h, pen.has_value(), brush.has_value());
    Stamp unkept;
    const Stamp* pStamp = nullptr;
    if (target.m_pLastStamp && key == target.m_lastStampKey) {
        pStamp = static_cast<const Stamp*>(target.m_pLastStamp);
    } else if ((pStamp = KeptStamp(key, w, h, pen.has_value(), brush.has_value()))) {
        target.m_pLastStamp = pStamp;
        target.m_lastStampKey = key;
    } else {
        unkept = MakeStamp(w, h, pen.has_value(), brush.has_value());
        pStamp = &unkept;
    }
    const Stamp& stamp = *pStamp;
    // Normalised rectangles all (the stamp's may be empty): their tests are written out, as
    // every pad and hole of a big board's picture comes here.
    const QRect drawn = stamp.bounds.translated(box.topLeft());
    if (drawn.isEmpty() || drawn.right() < clip.left() || drawn.left() > clip.right() ||
        drawn.bottom() < clip.top() || drawn.top() > clip.bottom())
        return true;
    // The engine traces a curve that the clip cuts from where it is cut, not as the whole
    // curve: a shape across the clip's edge (or within two pixels of it) is left to the
    // painter.
    if (std::min(drawn.left(), box.left()) - 2 < clip.left() ||
        std::min(drawn.top(), box.top()) - 2 < clip.top() ||
        std::max(drawn.right(), box.right()) + 2 > clip.right() ||
        std::max(drawn.bottom(), box.bottom()) + 2 > clip.bottom())
        return false;
    const int left = clip.left(), right = clip.right() + 1;
    for (const Span& s : stamp.spans) {
        const int y = box.top() + s.dy;
        if (y < clip.top() || y > clip.bottom())
            continue;
        const int x0 = std::max(box.left() + s.x0, left);
        const int x1 = std::min(box.left() + s.x1, right);
        if (x0 < x1)
            target.FillRow(y, x0, x1, s.pen ? *pen : *brush);
    }
    return true;
}

bool PaintsPlainly(const QPainter& painter)
{
    return painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
           painter.opacity() == 1.0 && !painter.testRenderHint(QPainter::Antialiasing);
}

void FillPattern(const Target& target, const QRect& r, const Pattern& pattern, QRgb colour)
{
    if (target.IsEmpty())
        return;
    const QRect c = r & target.Clip();
    for (int y = c.top(); y <= c.bottom(); ++y) {
        const std::uint8_t bits = pattern.rows[(y - pattern.origin.y()) & 7];
        if (c.width() < 16) {
            // A narrow band: pixel by pixel.
            for (int x = c.left(); x <= c.right(); ++x)
                if (bits & (1u << ((x - pattern.origin.x()) & 7)))
                    target.FillRow(y, x, x + 1, colour);
            continue;
        }
        // Each set bit is every eighth pixel from the first of its column in the clip.
        for (int bit = 0; bit < 8; ++bit) {
            if (!(bits & (1u << bit)))
                continue;
            for (int x = c.left() + ((bit - (c.left() - pattern.origin.x())) & 7); x <= c.right();
                 x += 8)
                target.FillRow(y, x, x + 1, colour);
        }
    }
}

std::optional<Pattern> DevicePattern(const QTransform& world, QPoint brushOrigin,
                                     Qt::BrushStyle style)
{
    if (style < Qt::Dense1Pattern || style > Qt::DiagCrossPattern)
        return std::nullopt;
    // One repeat, at the device's first pixels, with the painter's transform and origin; the
    // fill covers 64 pixels in 8 rows, which the engine paints on the calling thread.
    bool invertible = false;
    const QTransform inverse = world.inverted(&invertible);
    if (!invertible)
        return std::nullopt;
    QImage repeat(8, 8, QImage::Format_ARGB32_Premultiplied);
    repeat.fill(Qt::transparent);
    {
        QPainter p(&repeat);
        p.setTransform(world);
        p.setBrushOrigin(brushOrigin);
        p.setPen(Qt::NoPen);
        p.setBrush(QBrush(Qt::black, style));
        p.drawPolygon(inverse.map(QPolygonF(QRectF(-2, -2, 12, 12))));
    }
    Pattern pattern{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (qAlpha(repeat.pixel(x, y)))
                pattern.rows[y] |= std::uint8_t(1u << x);
    pattern.origin = QPoint(0, 0);
    return pattern;
}

void FillPatternInMask(const Target& target, const QImage& mask, const Pattern& pattern,
                       QRgb colour)
{
    if (target.IsEmpty())
        return;
    const QRect& c = target.Clip();
    const int rows = std::min(c.height(), mask.height());
    const int columns = std::min(c.width(), mask.width());
    for (int j = 0; j < rows; ++j) {
        const int y = c.top() + j;
        const std::uint8_t bits = pattern.rows[(y - pattern.origin.y()) & 7];
        if (!bits)
            continue;
        const auto* pMask = reinterpret_cast<const QRgb*>(mask.constScanLine(j));
        for (int bit = 0; bit < 8; ++bit) {
            if (!(bits & (1u << bit)))
                continue;
            for (int i = (bit - (c.left() - pattern.origin.x())) & 7; i < columns; i += 8)
                if (pMask[i] & 0xFF)
                    target.FillRow(y, c.left() + i, c.left() + i + 1, colour);
        }
    }
}

} // namespace DirectRaster
