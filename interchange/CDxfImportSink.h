#pragma once

#include "interchange/CBoardConversion.h"
#include "interchange/CDxfSink.h"
#include "interchange/CImportOutput.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <numbers>
#include <ostream>
#include <vector>

class CTavopcbDoc;
class cPCBObject;

// The board view's DXF receiver: logs the entities to the output window and makes each
// polyline a track on Top, its vertices converted from the drawing unit ("$INSUNITS": inch,
// mm, cm or m; inches without it) to micrometres with the design origin added.
class CDxfImportSink : public CDxfSink {
public:
    using OwnedObjects = std::vector<std::unique_ptr<cPCBObject>>;

    // How far (micrometres) the chain of an arc may stray from it: the board's resolution.
    static constexpr double kArcTolerance = 1.0;
    // How far each straight piece of a chain may bow from its arc: the rest of the tolerance
    // is left for rounding the chain's points to micrometres, which moves each by up to half
    // a diagonal. An arc that bows no further from its chord is a straight segment.
    static constexpr double kPieceBow = kArcTolerance - std::numbers::sqrt2 / 2;
    // The points made for the arcs of one file; arcs past that are left straight and counted.
    static constexpr std::int64_t kMaxArcPoints = 1000000;
    // Kinds of skipped entity counted one by one; the rest are counted together as "other".
    static constexpr std::size_t kMaxSkippedKinds = 16;

    CDxfImportSink(std::ostream& out, CPoint origin);
    ~CDxfImportSink() override;

    void OnPoint(const DxfPoint& point) override;
    void OnLine(const DxfPoint& start, const DxfPoint& end) override;
    void OnArc(const DxfPoint& centre, double radius, double startAngle, double endAngle,
               std::uint8_t flag) override;
    void OnCircle(const DxfPoint& centre, double radius) override;
    void OnPolyline(std::int32_t flags, double startWidth, double endWidth,
                    double thickness) override;
    void OnVertex(const DxfVertex& vertex) override;
    void OnInsert(const QByteArray& name, const DxfPoint& point, double xScale,
                  double yScale) override;
    void OnUnits(std::int32_t code) override;
    void OnMessage(const std::string& text) override;
    void OnSkipped(const QByteArray& kind) override;

    // The tracks made: a closed polyline ends where it began; one of fewer than two vertices
    // is dropped; a bulged segment becomes a chain of straight pieces that keeps within
    // kArcTolerance of the arc, or of the ellipse an uneven scale makes of it; a track is as
    // wide as its first vertex's start. Writes what was not shown, what was dropped, the
    // polylines whose width varies and how many entities of each kind were not imported.
    OwnedObjects TakeTracks();

    // The command after its file dialog: reads the file into tracks on the board, added as
    // one undoable step, with the messages in the output window. False when the file could
    // not be read.
    static bool ImportDxfFile(CTavopcbDoc& doc, const QString& path);

private:
    struct Vertex {
        CPoint point;
        double x = 0.0, y = 0.0; // the point before rounding
        double bulge = 0.0;
        std::int32_t startWidth = 0, endWidth = 0; // micrometres
        DxfLinearMap shape;
    };
    struct Polyline {
        bool closed = false;
        bool widthRefused = false; // a width of its vertices was counted as refused
        std::vector<Vertex> vertices;
    };
    // The entities of one kind that were not imported.
    struct Skipped {
        QByteArray kind;
        std::int64_t count = 0;
    };

    // One entity line while the output budget lasts.
    bool Log();
    // The entity counted as not imported.
    void Skip(const QByteArray& kind);
    // The polyline's points with each bulged segment replaced by its chain.
    std::vector<CPoint> ArcPoints(const Polyline& polyline);
    // The chain's points between two vertices (none for a straight segment) onto out.
    void AddArc(const Vertex& from, const Vertex& to, std::vector<CPoint>& out);
    // A width of the polyline's in micrometres; 0, counted once for the polyline, for one that
    // is negative or beyond the limits.
    std::int32_t Width(double width, Polyline& polyline);

    std::ostream& m_out;
    CBoardConversion m_conversion;
    double m_factor = 25400.0; // micrometres per drawing unit
    bool m_unitsGiven = false;
    std::vector<Polyline> m_polylines;
    Polyline* Current() { return m_polylines.empty() ? nullptr : &m_polylines.back(); }
    CLineBudget m_budget;
    std::int32_t m_refusedValues = 0;
    std::vector<Skipped> m_skipped; // in the order first met
    std::int64_t m_arcPoints = 0;   // made for arcs so far
    std::int64_t m_straightArcs = 0;
    std::int32_t m_taperedPolylines = 0;
};
