#include "interchange/CDxfImportSink.h"

#include "document/CTavopcbDoc.h"
#include "interchange/CDxfReader.h"
#include "model/LayerTable.h"
#include "model/cTrack.h"

namespace {

struct Unit {
    std::int32_t code;
    double micrometres;
    const char* name;
};
// The "$INSUNITS" codes honoured.
constexpr Unit kUnits[] = {
    {1, 25400.0, "inch"},
    {4, 1000.0, "millimetre"},
    {5, 10000.0, "centimetre"},
    {6, 1000000.0, "metre"},
};

} // namespace

CDxfImportSink::CDxfImportSink(std::ostream& out, CPoint origin)
    : m_out(out), m_conversion(origin)
{
}

CDxfImportSink::~CDxfImportSink() = default;

bool CDxfImportSink::Log()
{
    return m_budget.Take();
}

void CDxfImportSink::OnPoint(const DxfPoint&)
{
    if (Log())
        m_out << "point\n";
}

void CDxfImportSink::OnLine(const DxfPoint&, const DxfPoint&)
{
    if (Log())
        m_out << "line\n";
}

void CDxfImportSink::OnArc(const DxfPoint&, double, double, double, std::uint8_t)
{
    if (Log())
        m_out << "arc\n";
}

void CDxfImportSink::OnCircle(const DxfPoint&, double)
{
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

void CDxfImportSink::OnVertex(const DxfPoint& point, std::int32_t, std::int32_t)
{
    if (Log())
        m_out << "vertex" << " (X, Y) " << point.x << ", " << point.y << "\n";
    // The vertices go to the last polyline, wherever they stand after it.
    Polyline* pCurrent = Current();
    if (!pCurrent)
        return;
    CPoint p;
    if (m_conversion.Position(point.x, point.y, m_factor, p))
        pCurrent->points.push_back(p);
    else
        ++m_refusedValues;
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
