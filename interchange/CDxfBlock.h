#pragma once

#include "interchange/CDxfSink.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CDxfReplay;

// Where an inserted block's entities land: the affine map of positions (x' = a x + b y + tx,
// y' = c x + d y + ty), the factor of widths (the product of the x scales' sizes) and the
// rotation added to arc angles (degrees).
struct DxfPlacement {
    double a = 1.0, b = 0.0, tx = 0.0;
    double c = 0.0, d = 1.0, ty = 0.0;
    double widthScale = 1.0;
    double rotation = 0.0;

    DxfPoint Apply(const DxfPoint& p) const
    {
        return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty, p.z};
    }
    DxfLinearMap Linear() const { return {a, b, c, d}; }
    // This placement after a move to (x, y), a turn by degrees and a scale (sx, sy), in that
    // order as seen from the block: the block's point p lands at this(move(turn(scale(p)))).
    DxfPlacement Then(double x, double y, double degrees, double sx, double sy) const;
};

// An entity stored in a block definition, replayed at each insertion.
class CDxfRecord {
public:
    virtual ~CDxfRecord() = default;
    virtual void Replay(CDxfSink& sink, const DxfPlacement& placement,
                        CDxfReplay& replay) const = 0;
};

class CDxfPointRecord : public CDxfRecord {
public:
    explicit CDxfPointRecord(DxfPoint p) : m_point(p) {}
    void Replay(CDxfSink& sink, const DxfPlacement& placement, CDxfReplay&) const override
    {
        sink.OnPoint(placement.Apply(m_point));
    }

private:
    DxfPoint m_point;
};

class CDxfLineRecord : public CDxfRecord {
public:
    CDxfLineRecord(DxfPoint start, DxfPoint end) : m_start(start), m_end(end) {}
    void Replay(CDxfSink& sink, const DxfPlacement& placement, CDxfReplay&) const override
    {
        sink.OnLine(placement.Apply(m_start), placement.Apply(m_end));
    }

private:
    DxfPoint m_start, m_end;
};

class CDxfPolylineRecord : public CDxfRecord {
public:
    CDxfPolylineRecord(std::int32_t flags, double startWidth, double endWidth, double thickness)
        : m_flags(flags), m_startWidth(startWidth), m_endWidth(endWidth), m_thickness(thickness)
    {
    }
    void Replay(CDxfSink& sink, const DxfPlacement& placement, CDxfReplay&) const override
    {
        const double s = placement.widthScale;
        sink.OnPolyline(m_flags, m_startWidth * s, m_endWidth * s, m_thickness * s);
    }

private:
    std::int32_t m_flags;
    double m_startWidth, m_endWidth, m_thickness;
};

// A vertex in the block's own coordinates (its shape map the identity).
class CDxfVertexRecord : public CDxfRecord {
public:
    explicit CDxfVertexRecord(const DxfVertex& vertex) : m_vertex(vertex) {}
    void Replay(CDxfSink& sink, const DxfPlacement& placement, CDxfReplay&) const override
    {
        DxfVertex placed = m_vertex;
        placed.point = placement.Apply(m_vertex.point);
        placed.startWidth *= placement.widthScale;
        placed.endWidth *= placement.widthScale;
        placed.shape = placement.Linear();
        sink.OnVertex(placed);
    }

private:
    DxfVertex m_vertex;
};

// An entity of a kind that is not handed on, kept so that each insertion counts it.
class CDxfSkippedRecord : public CDxfRecord {
public:
    explicit CDxfSkippedRecord(QByteArray kind) : m_kind(std::move(kind)) {}
    void Replay(CDxfSink& sink, const DxfPlacement&, CDxfReplay&) const override
    {
        sink.OnSkipped(m_kind);
    }

private:
    QByteArray m_kind;
};

class CDxfArcRecord : public CDxfRecord {
public:
    CDxfArcRecord(DxfPoint centre, double radius, double start, double end)
        : m_centre(centre), m_radius(radius), m_start(start), m_end(end)
    {
    }
    // The radius stays as given; the rotation turns both angles.
    void Replay(CDxfSink& sink, const DxfPlacement& placement, CDxfReplay&) const override
    {
        sink.OnArc(placement.Apply(m_centre), m_radius, m_start + placement.rotation,
                   m_end + placement.rotation, 0);
    }

private:
    DxfPoint m_centre;
    double m_radius, m_start, m_end;
};

class CDxfCircleRecord : public CDxfRecord {
public:
    CDxfCircleRecord(DxfPoint centre, double radius) : m_centre(centre), m_radius(radius) {}
    void Replay(CDxfSink& sink, const DxfPlacement& placement, CDxfReplay&) const override
    {
        sink.OnCircle(placement.Apply(m_centre), m_radius);
    }

private:
    DxfPoint m_centre;
    double m_radius;
};

// An insertion: one block placed at a point with scales and a rotation, repeated over
// columns and rows (MINSERT) at the given spacings, which lie along the turned axes.
struct DxfInsert {
    QByteArray name;
    std::int32_t attributes = 0;
    DxfPoint point;
    // Seen from below (extrusion direction (0, 0, -1)): the insertion's x axis runs to the left.
    bool mirrored = false;
    double xScale = 1.0, yScale = 1.0, rotation = 0.0;
    std::int32_t columns = 1, rows = 1;
    double columnSpacing = 0.0, rowSpacing = 0.0;
};

class CDxfInsertRecord : public CDxfRecord {
public:
    explicit CDxfInsertRecord(DxfInsert insert) : m_insert(std::move(insert)) {}
    void Replay(CDxfSink& sink, const DxfPlacement& placement, CDxfReplay& replay) const override;

private:
    DxfInsert m_insert;
};

// A block definition: its entities in file order, and its base point, the point of the
// block that lands on the insertion point.
class CDxfBlock {
public:
    explicit CDxfBlock(DxfPoint base = {}) : m_base(base) {}
    void Add(std::unique_ptr<CDxfRecord> pRecord) { m_records.push_back(std::move(pRecord)); }
    const std::vector<std::unique_ptr<CDxfRecord>>& Records() const { return m_records; }
    const DxfPoint& Base() const { return m_base; }

private:
    std::vector<std::unique_ptr<CDxfRecord>> m_records;
    DxfPoint m_base;
};
