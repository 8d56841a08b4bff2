#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>

// A point of a drawing, in drawing units.
struct DxfPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// The receiver of the entities a DXF reader recognises, in file order; the entities of an
// inserted block arrive placed (moved, scaled, turned) as the insertion puts them.
class CDxfSink {
public:
    virtual ~CDxfSink() = default;
    virtual void OnPoint(const DxfPoint& point) = 0;
    virtual void OnLine(const DxfPoint& start, const DxfPoint& end) = 0;
    // Angles in degrees; flag is always 0.
    virtual void OnArc(const DxfPoint& centre, double radius, double startAngle, double endAngle,
                       std::uint8_t flag) = 0;
    virtual void OnCircle(const DxfPoint& centre, double radius) = 0;
    // A polyline's vertices follow as OnVertex calls. Flags bit value 1: closed.
    virtual void OnPolyline(std::int32_t flags, double startWidth, double endWidth,
                            double thickness) = 0;
    // The bulge gives the segment to the next vertex (to the first one for the last vertex of
    // a closed polyline): 0 straight, else the tangent of a quarter of the arc's angle,
    // positive for an arc turning anticlockwise.
    virtual void OnVertex(const DxfPoint& point, double bulge) = 0;
    // Not called by the reader: an insertion arrives as its block's entities.
    virtual void OnInsert(const QByteArray& name, const DxfPoint& point, double xScale,
                          double yScale) = 0;
    // The header's "$INSUNITS" code, when the file gives one.
    virtual void OnUnits(std::int32_t code) { (void)code; }
    // A problem the reader met (a line of text with its line end).
    virtual void OnMessage(const std::string& text) { (void)text; }
    // An entity of a kind the reader does not hand on (HATCH, SPLINE, TEXT, ...), by its name.
    virtual void OnSkipped(const QByteArray& kind) { (void)kind; }
};
