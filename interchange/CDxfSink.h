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

// The linear part of the map that places a block's entities (x' = a x + b y, y' = c x + d y):
// under it a bulge's arc is the image of the arc the bulge gives in the block, an ellipse when
// the block is scaled unevenly.
struct DxfLinearMap {
    double a = 1.0, b = 0.0;
    double c = 0.0, d = 1.0;
};

// A vertex of a polyline and the segment that starts at it.
struct DxfVertex {
    DxfPoint point;
    // 0 straight, else the tangent of a quarter of the arc's angle, positive for an arc
    // turning anticlockwise, as drawn in the block before shape maps it.
    double bulge = 0.0;
    // The segment's widths at its start and its end, in drawing units.
    double startWidth = 0.0, endWidth = 0.0;
    DxfLinearMap shape;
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
    // The vertex starts the segment to the next vertex (to the first one for the last vertex
    // of a closed polyline).
    virtual void OnVertex(const DxfVertex& vertex) = 0;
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
