#include "interchange/CDxfImportSink.h"

#include "document/CTavopcbDoc.h"
#include "interchange/CDxfReader.h"
#include "interchange/CTextLineReader.h"
#include "model/LayerTable.h"
#include "model/cTrack.h"

#include <algorithm>
#include <cmath>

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

std::int64_t Round(double v)
{
    return static_cast<std::int64_t>(std::floor(v + 0.5));
}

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

void CDxfImportSink::OnPolyline(std::int32_t flags, double startWidth, double, double)
{
    if (Log())
        m_out << "polyline\n";
    Polyline polyline;
    if (!m_conversion.Length(startWidth, m_factor, polyline.width) || polyline.width < 0) {
        polyline.width = 0;
        ++m_refusedValues;
    }
    polyline.closed = (flags & 1) != 0;
    m_polylines.push_back(std::move(polyline));
}

void CDxfImportSink::OnVertex(const DxfPoint& point, double bulge)
{
    if (Log())
        m_out << "vertex"
              << " (X, Y) " << point.x << ", " << point.y << "\n";
    // The vertices go to the last polyline, wherever they stand after it.
    Polyline* pCurrent = Current();
    if (!pCurrent)
        return;
    CPoint p;
    if (m_conversion.Position(point.x, point.y, m_factor, p)) {
        pCurrent->points.push_back(p);
        pCurrent->bulges.push_back(std::isfinite(bulge) ? bulge : 0.0);
    } else {
        ++m_refusedValues;
    }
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
    const std::vector<CPoint>& points = polyline.points;
    const std::size_t n = points.size();
    // A closed polyline's last bulge bends its closing segment.
    const std::size_t segments = polyline.closed && n > 2 ? n : n - 1;
    std::vector<CPoint> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(points[i]);
        if (i >= segments)
            break;
        const double bulge = polyline.bulges[i];
        const CPoint& p0 = points[i];
        const CPoint& p1 = points[(i + 1) % n];
        const double dx = double(p1.x) - p0.x, dy = double(p1.y) - p0.y;
        const double chord = std::hypot(dx, dy);
        if (bulge == 0.0 || chord == 0.0)
            continue;
        // The included angle is 4 atan(bulge); the centre lies off the chord's middle by
        // chord (1 - bulge^2) / (4 bulge), to the left for an anticlockwise arc.
        const double angle = 4.0 * std::atan(bulge);
        const double k = (1.0 - bulge * bulge) / (4.0 * bulge);
        const double cx = (p0.x + p1.x) / 2.0 - dy * k, cy = (p0.y + p1.y) / 2.0 + dx * k;
        const double radius = std::hypot(p0.x - cx, p0.y - cy);
        // Pieces short enough that the arc bows no more than the tolerance from each.
        const double step =
            radius > kArcTolerance ? 2.0 * std::acos(1.0 - kArcTolerance / radius) : angle;
        const int pieces = static_cast<int>(
            std::clamp(std::ceil(std::abs(angle) / step), 1.0, double(kMaxArcPieces)));
        if (m_arcPoints + pieces > kMaxArcPoints) {
            ++m_straightArcs;
            continue;
        }
        m_arcPoints += pieces;
        const double a0 = std::atan2(p0.y - cy, p0.x - cx);
        for (int piece = 1; piece < pieces; ++piece) {
            const double a = a0 + angle * piece / pieces;
            const CPoint q{static_cast<std::int32_t>(Round(cx + radius * std::cos(a))),
                           static_cast<std::int32_t>(Round(cy + radius * std::sin(a)))};
            if (q != out.back())
                out.push_back(q);
        }
    }
    return out;
}

CDxfImportSink::OwnedObjects CDxfImportSink::TakeTracks()
{
    if (m_budget.Suppressed() > 0)
        m_out << "... " << m_budget.Suppressed() << " more entity lines not shown.\n";
    if (!m_unitsGiven)
        m_out << "Units : inch (the file gives no $INSUNITS)\n";
    OwnedObjects tracks;
    std::int32_t dropped = 0;
    for (Polyline& polyline : m_polylines) {
        if (polyline.points.size() < 2) {
            ++dropped;
            continue;
        }
        polyline.points = ArcPoints(polyline);
        if (polyline.closed && polyline.points.size() > 2 &&
            polyline.points.front() != polyline.points.back())
            polyline.points.push_back(polyline.points.front());
        auto pTrack = std::make_unique<cTrack>();
        pTrack->SetLayer(kLayerTop);
        pTrack->SetWidth(polyline.width);
        pTrack->SetPoints(polyline.points);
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
