#pragma once

#include "interchange/CBoardConversion.h"
#include "interchange/CDxfSink.h"
#include "interchange/CImportOutput.h"

#include <QString>

#include <cstdint>
#include <memory>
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

    CDxfImportSink(std::ostream& out, CPoint origin);
    ~CDxfImportSink() override;

    void OnPoint(const DxfPoint& point) override;
    void OnLine(const DxfPoint& start, const DxfPoint& end) override;
    void OnArc(const DxfPoint& centre, double radius, double startAngle, double endAngle,
               std::uint8_t flag) override;
    void OnCircle(const DxfPoint& centre, double radius) override;
    void OnPolyline(std::int32_t flags, double startWidth, double endWidth,
                    double thickness) override;
    void OnVertex(const DxfPoint& point, std::int32_t a, std::int32_t b) override;
    void OnInsert(const QByteArray& name, const DxfPoint& point, double xScale,
                  double yScale) override;
    void OnUnits(std::int32_t code) override;
    void OnMessage(const std::string& text) override;

    // The tracks made: a closed polyline ends where it began; one of fewer than two vertices
    // is dropped. Writes what was not shown and what was dropped.
    OwnedObjects TakeTracks();

    // The command after its file dialog: reads the file into tracks on the board, added as
    // one undoable step, with the messages in the output window. False when the file could
    // not be read.
    static bool ImportDxfFile(CTavopcbDoc& doc, const QString& path);

private:
    struct Polyline {
        std::int32_t width = 0; // micrometres
        bool closed = false;
        std::vector<CPoint> points;
    };
    // One entity line while the output budget lasts.
    bool Log();

    std::ostream& m_out;
    CBoardConversion m_conversion;
    double m_factor = 25400.0; // micrometres per drawing unit
    bool m_unitsGiven = false;
    std::vector<Polyline> m_polylines;
    Polyline* Current() { return m_polylines.empty() ? nullptr : &m_polylines.back(); }
    CLineBudget m_budget;
    std::int32_t m_refusedValues = 0;
};
