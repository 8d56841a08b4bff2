#include "interchange/CDxfImportSink.h"

#include "document/CTavopcbDoc.h"
#include "interchange/CDxfReader.h"
#include "interchange/CTextLineReader.h"
#include "model/LayerTable.h"
#include "model/cTrack.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

struct Unit {
    std::int32_t code;
    double micrometres;
    const char* name;
};
// The "$INSUNITS" codes honoured, by the numbers the DXF header defines.
constexpr Unit kUnits[] = {
    {1, 25400.0, "inch"},      {2, 304800.0, "foot"},
    {4, 1000.0, "millimetre"}, {5, 10000.0, "centimetre"},
    {6, 1000000.0, "metre"},   {8, 0.0254, "microinch"},
    {9, 25.4, "mil"},          {10, 914400.0, "yard"},
    {13, 1.0, "micrometre"},   {14, 100000.0, "decimetre"},
};

} // namespace

CDxfImportSink::CDxfImportSink(std::ostream& out, CPoint origin) : m_out(out), m_conversion(origin)
{
}

CDxfImportSink::~CDxfImportSink() = default;

bool CDxfImportSink::Log()
{
    return m_budget.Take();
}

void CDxfImportSink::OnPoint(const DxfPoint&)
{
    Skip("POINT");
    if (Log())
        m_out << "point\n";
}

void CDxfImportSink::OnLine(const DxfPoint&, const DxfPoint&)
{
    Skip("LINE");
    if (Log())
        m_out << "line\n";
}

void CDxfImportSink::OnArc(const DxfPoint&, double, double, double, std::uint8_t)
{
    Skip("ARC");
    if (Log())
        m_out << "arc\n";
}

void CDxfImportSink::OnCircle(const DxfPoint&, double)
{
    Skip("CIRCLE");
    if (Log())
        m_out << "circle\n";
}

void CDxfImportSink::OnPolyline(std::int32_t flags, double, double, double)
{
    if (Log())
        m_out << "polyline\n";
    // The widths come with the vertices, which carry the polyline's own where they give none.
    Polyline polyline;
    polyline.closed = (flags & 1) != 0;
    m_polylines.push_back(std::move(polyline));
}

std::int32_t CDxfImportSink::Width(double width, Polyline& polyline)
{
    std::int32_t out = 0;
    if (!m_conversion.Length(width, m_factor, out) || out < 0) {
        // The vertices repeat the polyline's own widths: a bad one counts once.
        if (!polyline.widthRefused)
            ++m_refusedValues;
        polyline.widthRefused = true;
        return 0;
    }
    return out;
}

void CDxfImportSink::OnVertex(const DxfVertex& vertex)
{
    const DxfPoint& point = vertex.point;
    if (Log())
        m_out << "vertex"
              << " (X, Y) " << point.x << ", " << point.y << "\n";
    // The vertices go to the last polyline, wherever they stand after it.
    Polyline* pCurrent = Current();
    if (!pCurrent)
        return;
    Vertex v;
    if (!m_conversion.Position(point.x, point.y, m_factor, v.point)) {
        ++m_refusedValues;
        return;
    }
    v.x = point.x * m_factor + m_conversion.Origin().x;
    v.y = point.y * m_factor + m_conversion.Origin().y;
    v.bulge = std::isfinite(vertex.bulge) ? vertex.bulge : 0.0;
    v.startWidth = Width(vertex.startWidth, *pCurrent);
    v.endWidth = Width(vertex.endWidth, *pCurrent);
    v.shape = vertex.shape;
    pCurrent->vertices.push_back(v);
}

void CDxfImportSink::OnInsert(const QByteArray& name, const DxfPoint& point, double xScale,
                              double yScale)
{
    if (Log())
        m_out << "Insert block \"" << name.toStdString() << "\" (X, Y) " << point.x << ", "
              << point.y << " (xscale, yscale) " << xScale << ", " << yScale << "\n";
}

void CDxfImportSink::OnUnits(std::int32_t code)
{
    m_unitsGiven = true;
    for (const Unit& unit : kUnits) {
        if (unit.code == code) {
            m_factor = unit.micrometres;
            m_out << "Units : " << unit.name << " ($INSUNITS " << code << ")\n";
            return;
        }
    }
    m_factor = 25400.0;
    m_out << "Units : inch ($INSUNITS " << code << " is not supported)\n";
}

void CDxfImportSink::OnMessage(const std::string& text)
{
    m_out << text;
}

void CDxfImportSink::OnSkipped(const QByteArray& kind)
{
    Skip(kind);
}

void CDxfImportSink::Skip(const QByteArray& kind)
{
    for (Skipped& skipped : m_skipped) {
        if (skipped.kind == kind) {
            ++skipped.count;
            return;
        }
    }
    if (m_skipped.size() < kMaxSkippedKinds) {
        m_skipped.push_back({kind, 1});
        return;
    }
    if (m_skipped.size() == kMaxSkippedKinds)
        m_skipped.push_back({"other", 0});
    ++m_skipped.back().count;
}

std::vector<CPoint> CDxfImportSink::ArcPoints(const Polyline& polyline)
{
    const std::vector<Vertex>& vertices = polyline.vertices;
    const std::size_t n = vertices.size();
    // A closed polyline's last bulge bends its closing segment; two vertices with their
    // bulges make a circle or a ring.
    const std::size_t segments = polyline.closed ? n : n - 1;
    std::vector<CPoint> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(vertices[i].point);
        if (i < segments)
            AddArc(vertices[i], vertices[(i + 1) % n], out);
    }
    return out;
}

void CDxfImportSink::AddArc(const Vertex& from, const Vertex& to, std::vector<CPoint>& out)
{
    const double bulge = from.bulge;
    const DxfLinearMap& m = from.shape;
    const double det = m.a * m.d - m.b * m.c;
    if (bulge == 0.0 || det == 0.0 || !std::isfinite(det))
        return;
    // The arc is drawn in the block's own coordinates and mapped by the shape: the chord there,
    // and the most the map stretches a length (its larger singular value).
    const double px = to.x - from.x, py = to.y - from.y;
    const double dx = (m.d * px - m.b * py) / det, dy = (m.a * py - m.c * px) / det;
    const double chord = std::hypot(dx, dy);
    const double sum = m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d;
    const double stretch =
        std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
    // The included angle is 4 atan(bulge); the centre lies off the chord's middle by
    // chord (1 - bulge^2) / (4 bulge), to the left for an anticlockwise arc. The arc bows
    // |bulge| chord / 2 from its chord, and an arc past a half circle stays within its
    // diameter of it.
    const double b = std::abs(bulge);
    const double radius = chord * (1.0 + b * b) / (4.0 * b);
    const double bow = (b <= 1.0 ? b * chord / 2.0 : 2.0 * radius) * stretch;
    if (!(bow > kPieceBow))
        return;
    // An arc too large for a double lies far past the board.
    if (!std::isfinite(bow)) {
        ++m_refusedValues;
        return;
    }
    const double angle = 4.0 * std::atan(bulge);
    const double k = (1.0 - bulge * bulge) / (4.0 * bulge);
    const double cx = dx / 2.0 - dy * k, cy = dy / 2.0 + dx * k;
    const double a0 = std::atan2(-cy, -cx);
    // The point of the arc at a share of its angle, rounded, or none past the board's limits.
    const auto at = [&](double share) -> std::optional<CPoint> {
        const double a = a0 + angle * share;
        const double lx = cx + radius * std::cos(a), ly = cy + radius * std::sin(a);
        const double x = std::floor(from.x + m.a * lx + m.b * ly + 0.5);
        const double y = std::floor(from.y + m.c * lx + m.d * ly + 0.5);
        if (!(std::fabs(x) <= CTavopcbDoc::kCoordinateLimit &&
              std::fabs(y) <= CTavopcbDoc::kCoordinateLimit))
            return std::nullopt;
        return CPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
    };
    // An arc that leaves the board is left straight, as a value beyond the limits: one that
    // leaves it far is seen before its pieces are counted.
    constexpr int kProbes = 16;
    for (int probe = 1; probe < kProbes; ++probe) {
        if (!at(double(probe) / kProbes)) {
            ++m_refusedValues;
            return;
        }
    }
    // Pieces short enough that the arc, mapped, bows no more than kPieceBow from each.
    const double step =
        2.0 * std::acos(std::clamp(1.0 - kPieceBow / (radius * stretch), -1.0, 1.0));
    const double pieces = std::max(2.0, std::ceil(std::abs(angle) / step));
    if (!std::isfinite(pieces) || m_arcPoints + pieces > kMaxArcPoints) {
        ++m_straightArcs;
        return;
    }
    const auto count = static_cast<std::int64_t>(pieces);
    const std::size_t start = out.size();
    for (std::int64_t piece = 1; piece < count; ++piece) {
        const std::optional<CPoint> q = at(double(piece) / pieces);
        if (!q) {
            out.resize(start);
            ++m_refusedValues;
            return;
        }
        if (*q != out.back() && *q != to.point)
            out.push_back(*q);
    }
    m_arcPoints += count;
}

CDxfImportSink::OwnedObjects CDxfImportSink::TakeTracks()
{
    if (m_budget.Suppressed() > 0)
        m_out << "... " << m_budget.Suppressed() << " more entity lines not shown.\n";
    if (!m_unitsGiven)
        m_out << "Units : inch (the file gives no $INSUNITS)\n";
    OwnedObjects tracks;
    std::int32_t dropped = 0;
    for (const Polyline& polyline : m_polylines) {
        const std::vector<Vertex>& vertices = polyline.vertices;
        if (vertices.size() < 2) {
            ++dropped;
            continue;
        }
        std::vector<CPoint> points = ArcPoints(polyline);
        if (polyline.closed && points.size() > 2 && points.front() != points.back())
            points.push_back(points.front());
        // A track has one width: its first vertex's start width.
        const std::int32_t width = vertices.front().startWidth;
        const std::size_t segments = polyline.closed ? vertices.size() : vertices.size() - 1;
        if (std::any_of(
                vertices.begin(), vertices.begin() + std::ptrdiff_t(segments),
                [&](const Vertex& v) { return v.startWidth != width || v.endWidth != width; }))
            ++m_taperedPolylines;
        auto pTrack = std::make_unique<cTrack>();
        pTrack->SetLayer(kLayerTop);
        pTrack->SetWidth(width);
        pTrack->SetPoints(points);
        pTrack->RecalcBounds(nullptr);
        tracks.push_back(std::move(pTrack));
    }
    m_polylines.clear();
    if (dropped > 0)
        m_out << dropped << (dropped == 1 ? " polyline" : " polylines")
              << " of fewer than 2 vertices dropped.\n";
    if (m_refusedValues > 0)
        m_out << m_refusedValues << (m_refusedValues == 1 ? " value" : " values")
              << " outside the board's limits dropped.\n";
    if (m_taperedPolylines > 0)
        m_out << m_taperedPolylines
              << (m_taperedPolylines == 1 ? " polyline varies" : " polylines vary")
              << " in width; each track is as wide as its polyline's first vertex.\n";
    m_taperedPolylines = 0;
    if (m_straightArcs > 0)
        m_out << m_straightArcs << (m_straightArcs == 1 ? " arc" : " arcs") << " past "
              << kMaxArcPoints << " arc points left straight.\n";
    if (!m_skipped.empty()) {
        std::int64_t total = 0;
        for (std::size_t i = 0; i < m_skipped.size(); ++i) {
            m_out << (i == 0 ? "" : ", ") << m_skipped[i].count << ' '
                  << m_skipped[i].kind.toStdString();
            total += m_skipped[i].count;
        }
        m_out << (total == 1 ? " entity is" : " entities are") << " not imported.\n";
        m_skipped.clear();
    }
    return tracks;
}

bool CDxfImportSink::ImportDxfFile(CTavopcbDoc& doc, const QString& path)
{
    CImportOutput output;
    std::ostream& out = output.Stream();
    CDxfImportSink sink(out, doc.GetOrigin());
    const std::string name = path.toStdString();
    out << "\nReading file " << name << " ...\n";
    CDxfReader reader;
    const CDxfReader::Result result = reader.ReadDxfFile(path, sink);
    if (result == CDxfReader::Result::kNotOpened) {
        out << name << "\ncould not be opened.\n";
        return false;
    }
    if (result == CDxfReader::Result::kLineTooLong) {
        out << "\nError : line " << reader.TooLongLine() << " of " << name << " is longer than "
            << CTextLineReader::kMaxLineLength << " characters; nothing is imported.\n";
        return false;
    }
    if (result == CDxfReader::Result::kBinary) {
        out << "\nError : " << name
            << " is a binary DXF file; only DXF files in text form can be read.\n";
        return false;
    }
    OwnedObjects tracks = sink.TakeTracks();
    out << "\nOK.\n";
    if (!tracks.empty())
        doc.AddWithUndo(tracks);
    return true;
}
