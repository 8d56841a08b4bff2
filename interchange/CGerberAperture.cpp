#include "interchange/CGerberAperture.h"

#include "interchange/CGerberWriter.h"
#include "model/Geometry.h"
#include "model/Matrix.h"

#include <algorithm>
#include <cmath>

namespace {

// The aperture macro of rotated rectangles (a centre line, primitive 21), defined once per
// file. Other programs have read this exact line, bare LF included.
constexpr const char* kRectMacro = "%AMRECT*21,1,$1,$2,0,0,$3*%\n";

// Diameter of the round aperture that outlines a flashed octagon; the octagon's corners are
// taken half of it inside the pad, so the flash covers the pad's octagon.
constexpr std::int32_t kOctagonPen = 100;

} // namespace

bool CGerberAperture::IsDrawnAsPolygon() const
{
    return m_kind == kOctagonPolygon || (m_kind == kObround && m_rotation != 0);
}

void CGerberAperture::WriteDefinition(CGerberWriter& writer, std::int32_t dCode) const
{
    if (!HasDefinition())
        return;
    QByteArray def;
    const auto size = [&](double s) { return writer.FormatSize(s); };
    switch (m_kind) {
    case kRound:
        def = "C," + size(m_width);
        break;
    case kRectangle:
        if (m_rotation == 0) {
            def = "R," + size(m_width) + "X" + size(m_height);
        } else if (m_width == m_height) {
            def = "P," + size(m_width * 1.4142) + "X4X" + FormatGeneral(m_rotation * 0.1 + 45);
        } else {
            if (!(writer.GetOptions() & CGerberWriter::kRectMacroWritten)) {
                writer.AppendHeader(kRectMacro);
                writer.SetOptions(writer.GetOptions() | CGerberWriter::kRectMacroWritten);
            }
            def = "RECT," + size(m_width) + "X" + size(m_height) + "X" +
                  FormatGeneral(m_rotation * 0.1);
        }
        break;
    case kObround:
        if (m_rotation == 0)
            def = "O," + size(m_width) + "X" + size(m_height);
        else
            def = "C," + size(std::min(m_width, m_height));
        break;
    default:
        return;
    }
    writer.AppendHeader("%ADD" + QByteArray::number(dCode) + def + "*%\r\n");
}

void CGerberAperture::DrawAsPolygon(std::int32_t x, std::int32_t y, CGerberWriter& writer) const
{
    if (m_kind == kOctagonPolygon) {
        const std::int32_t minSide = std::min(m_width, m_height);
        // A small octagon gets a thinner pen, so its corners stay inside the shape.
        const std::int32_t pen = std::max(2, std::min(kOctagonPen, minSide / 2));
        const std::int32_t inset = pen / 2;
        const std::int32_t hx = (m_width + 1) / 2 - inset;
        const std::int32_t hy = (m_height + 1) / 2 - inset;
        // The pad's chamfer, moved in with the inset of its diagonal edges (sqrt 2 - 1 times
        // the inset along each axis, counted from the inset straight edges).
        const std::int32_t c = std::max(0, RoundToInt(minSide * 0.292893218 - inset * 0.585786438));
        CPoint p[8] = {{-hx, c - hy}, {-hx, hy - c}, {c - hx, hy},  {hx - c, hy},
                       {hx, hy - c},  {hx, c - hy},  {hx - c, -hy}, {c - hx, -hy}};
        RotatePoints(p, 8, m_rotation);
        OffsetPoints(p, 8, x, y);
        writer.GetAperture(kRound, pen, 0, nullptr);
        writer.Polygon(p, 8, CGerberWriter::kFill | CGerberWriter::kOutline);
        return;
    }
    if (m_kind == kObround) {
        const bool alongX = m_width >= m_height;
        const double d = (std::max(m_width, m_height) - std::min(m_width, m_height)) / 2.0;
        const double a = (m_rotation + (alongX ? 0 : 900)) * 3.14159265358979323846 / 1800.0;
        const std::int32_t dx = RoundToInt(d * std::cos(a));
        const std::int32_t dy = RoundToInt(d * std::sin(a));
        writer.Plot(x - dx, y - dy, CGerberWriter::kMove);
        writer.Plot(x + dx, y + dy, CGerberWriter::kDraw);
    }
}
