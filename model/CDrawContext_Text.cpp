#include "model/CDrawContext.h"
#include "model/FontRecord.h"
#include "model/Geometry.h"
#include "model/StrokeFont.h"
#include "model/TextExtent.h"
#include "model/Windows1252.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Stroke polylines in logical units onto the painter, with the pen the text selected.
class PainterStrokeOutput : public CStrokeOutput {
public:
    explicit PainterStrokeOutput(QPainter& dc) : m_dc(dc) {}
    void Polyline(const CPoint* points, int count) override
    {
        m_points.resize(static_cast<std::size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
            m_points[static_cast<std::size_t>(i)] = CDrawContext::ToDevicePoint(points[i]);
        m_dc.drawPolyline(m_points.data(), count);
    }

private:
    QPainter& m_dc;
    std::vector<QPoint> m_points;
};

// Held while a text or a label is drawn: the stroke and outline font caches are the
// program's, and pictures may be drawn in parts on several threads.
std::mutex g_textLock;

std::int32_t Clamp32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

std::int32_t ScaleToLogical(double micrometres, double zoom)
{
    return CDrawContext::ToDeviceInt(std::floor(micrometres * zoom * 0.01 + 0.5));
}

void DrawStrokeText(QPainter& dc, double zoom, COLORREF colour, QByteArrayView text,
                    const CRect& box, std::uint32_t flags, const FontRecord& font,
                    const Matrix* pMatrix)
{
    const CStrokeFont* pFont =
        FindStrokeFont(DecodeWindows1252(QByteArrayView(font.lfFaceName, font.FaceLength())));
    if (!pFont)
        return;
    // The strokes' centre lines lie inside the box by half the pen.
    const CRect n = box.Normalized();
    const std::int64_t half = font.lfWeight / 2;
    const CRect r{Clamp32(n.left + half), Clamp32(n.top + half), Clamp32(n.right - half),
                  Clamp32(n.bottom - half)};
    CPoint p[4] = {{r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}};
    TransformPoints(p, 4, pMatrix);
    bool mirrored = (flags & CDrawContext::kTextMirrored) != 0;
    const CPoint origin = mirrored ? p[3] : p[0];
    std::int32_t angle = -AngleOf(double(p[2].y) - p[1].y, double(p[2].x) - p[1].x);
    if (Matrix::IsMirroring(pMatrix)) {
        angle -= 1800;
        mirrored = !mirrored;
    }
    StrokeTextPlacement placement;
    placement.originX = origin.x;
    placement.originY = origin.y;
    placement.angle = angle;
    placement.height = ScaleToLogical(double(r.bottom) - r.top, zoom);
    placement.width = StrokeWidthPerMille(font.lfWidth);
    placement.mirrored = mirrored ? 1 : 0;
    placement.italic = font.lfItalic;

    PainterStrokeOutput output(dc);
    StrokeTextContext context;
    context.device = &output;
    context.matrix = BuildTextMatrix(placement);
    context.startX = origin.x;
    context.startY = origin.y;
    context.scale = static_cast<std::uint16_t>(std::clamp(placement.height, 0, 0xFFFF));
    context.underline = font.lfUnderline;
    context.colour = colour;

    dc.save();
    dc.setPen(QPen(QBrush(CDrawContext::ToQColor(colour)),
                   std::max(0, ScaleToLogical(font.lfWeight, zoom)), Qt::SolidLine, Qt::RoundCap,
                   Qt::RoundJoin));
    DrawStrokeString(context, pFont, text);
    dc.restore();
}

// Outline text fitted to the box: the characters' cumulative extents are scaled so that the
// string spans exactly the box width at the zoom, whatever the font's own metrics, and the
// cell (ascent and descent) fills the box height. The text is laid out in the box, mirrored
// across its vertical centre line when the flag says so, and taken through the Matrix as a
// whole: a mirroring Matrix and the flag cancel, and the text then reads from the box's mapped
// right end.
void DrawOutlineText(QPainter& dc, double zoom, COLORREF colour, QByteArrayView text,
                     const CRect& box, std::uint32_t flags, const FontRecord& font,
                     const Matrix* pMatrix)
{
    const CRect r = box.Normalized();
    const double cell = std::floor((double(r.bottom) - r.top) * zoom * 0.01 + 0.5);
    const double width = (double(r.right) - r.left) * zoom * 0.01;
    if (cell <= 0.0 || !std::isfinite(cell) || !std::isfinite(width))
        return;
    const bool mirrored = (flags & CDrawContext::kTextMirrored) != 0;
    // The top of the characters at the end the text starts from.
    CPoint start{mirrored ? r.right : r.left, r.bottom};
    TransformPoints(&start, 1, pMatrix);
    const Matrix m = pMatrix ? *pMatrix : Matrix();
    // Along the text, and down the cell towards the base line, as the Matrix turns them.
    double ux = mirrored ? -m.a : m.a, uy = mirrored ? -m.c : m.c;
    double vx = -m.b, vy = -m.d;
    const double ul = std::hypot(ux, uy), vl = std::hypot(vx, vy);
    if (!(ul > 0.0) || !(vl > 0.0) || !std::isfinite(ul) || !std::isfinite(vl))
        return;
    ux /= ul;
    uy /= ul;
    vx /= vl;
    vy /= vl;

    // The font at about the device's pixel size, so that small text is hinted for the screen.
    const QTransform& device = dc.transform();
    const QPointF d0 = device.map(QPointF(0, 0));
    const QPointF d1 = device.map(QPointF(vx * cell, vy * cell));
    const double deviceCell = std::hypot(d1.x() - d0.x(), d1.y() - d0.y());
    const int pixels = static_cast<int>(std::clamp(std::round(deviceCell * 0.8), 1.0, 8192.0));
    const QFont& qfont = OutlineFont(font, pixels);
    const QFontMetricsF fm(qfont);
    const QString s = DecodeWindows1252(text);
    double total = 0.0;
    for (QChar c : s)
        total += fm.horizontalAdvance(c);
    if (fm.height() <= 0.0 || total <= 0.0)
        return;
    const double sv = cell / fm.height(); // logical units per font pixel

    dc.save();
    dc.setTransform(QTransform(ux * sv, uy * sv, vx * sv, vy * sv, start.x, start.y), true);
    dc.setFont(qfont);
    dc.setPen(CDrawContext::ToQColor(colour));
    dc.setBrush(Qt::NoBrush);
    // Kerning is off, so the partial extents are sums of the characters' advances.
    double extent = 0.0, position = 0.0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        dc.drawText(QPointF(position / sv, fm.ascent()), QString(s[i]));
        extent += fm.horizontalAdvance(s[i]);
        // Cumulative positions in logical units, rounded as the window system's advances.
        position = std::trunc(extent * width / total + 0.5);
    }
    dc.restore();
}

} // namespace

void CDrawContext::LabelText(const QString& text, CPoint point, COLORREF colour)
{
    QPainter* pDevice = GetDevice();
    if (!pDevice || text.isEmpty())
        return;
    const std::lock_guard lock(g_textLock);
    // The logical space has y up: the label is written in device pixels, scaled like the
    // logical label height.
    const QTransform toDevice = pDevice->worldTransform();
    const QPointF at = toDevice.map(QPointF(ToDevicePoint(point)));
    const double scale = std::abs(toDevice.m22()) > 0 ? std::abs(toDevice.m22()) : 1.0;
    pDevice->save();
    pDevice->resetTransform();
    QFont font = pDevice->font();
    font.setPixelSize(std::max(1, int(std::lround(m_labelHeight * scale))));
    pDevice->setFont(font);
    pDevice->setPen(ToQColor(colour));
    pDevice->setBackgroundMode(Qt::OpaqueMode);
    pDevice->setBackground(ToQColor(kLabelBackground));
    const QFontMetrics metrics = pDevice->fontMetrics();
    const int width = metrics.horizontalAdvance(text);
    const QPoint topCentre(int(std::lround(at.x())),
                           int(std::lround(at.y() - m_labelHeight / 2.0 * scale)));
    pDevice->drawText(
        QRect(topCentre.x() - width / 2 - 1, topCentre.y(), width + 2, metrics.height()),
        Qt::AlignHCenter | Qt::AlignTop, text);
    pDevice->restore();
}

void CDrawContext::Text(const char* pText, const CRect& box, std::uint32_t flags,
                        const FontRecord& font, const Matrix* pMatrix)
{
    if (!m_pDevice || !pText)
        return;
    // At most the first kBufferSize characters, as the advance buffer holds.
    const QByteArrayView text(pText, static_cast<qsizetype>(strnlen(pText, kBufferSize)));
    if (text.isEmpty())
        return;
    FlushLines();
    const std::lock_guard lock(g_textLock);
    if (flags & kTextStroke)
        DrawStrokeText(*m_pDevice, m_zoom, m_colour, text, box, flags, font, pMatrix);
    else
        DrawOutlineText(*m_pDevice, m_zoom, m_colour, text, box, flags, font, pMatrix);
}
