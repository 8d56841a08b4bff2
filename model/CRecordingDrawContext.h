#pragma once

#include "model/CDrawContext.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <cstddef>
#include <memory>
#include <vector>

// A shape as the draw context handed it to the painter, in logical units (the painter's
// own transform is kept beside it).
struct RecordedShape {
    enum Kind { kRect, kEllipse, kPolygon, kPolyline, kLine, kPath, kImage };
    Kind kind = kRect;
    QRectF rect;       // rectangles, ellipses, the target of images, the bounds of paths
    QPolygonF points;  // polygons, polylines and lines
    QPainterPath path; // paths (rounded rectangles, arcs)
    QPen pen;
    QBrush brush;
    QTransform transform;
};

// One call of a draw-context operation with the state it was made in.
struct RecordedCall {
    QString op; // the operation's name: "FillRect", "Arc", "SelectPen", ...
    std::int32_t layer = 0;
    COLORREF colour = 0;
    QPen pen;     // the device's pen when the call started
    QBrush brush; // the device's brush when the call started
    // The arguments as given: a rectangle as its (left, top) and (right, bottom) corners,
    // then any further points; a point list as it is.
    std::vector<CPoint> args;
    bool hasMatrix = false;
    Matrix matrix;
    QString text;
    std::int32_t value = 0; // Polygon's mode, Text's flags, SelectPen's width (micrometres)
    int style = 0;          // SelectPen's style
    // The shapes the call produced on the recording device (none when drawing elsewhere).
    std::size_t firstShape = 0;
    std::size_t shapeCount = 0;
};

// A draw context that records what was drawn: every operation with the layer, colour, pen
// and brush it was made with, and every shape that reached the device. It starts attached
// to its own recording device, so objects can be drawn without pixels; attached to another
// painter it still records the calls and draws there too.
class CRecordingDrawContext : public CDrawContext {
public:
    explicit CRecordingDrawContext(double zoom = 1.0, std::uint32_t visibleLayers = 0xFFFFFFFF);
    ~CRecordingDrawContext() override;

    // The painter of the recording device (pen and brush are set on it as on a screen).
    QPainter& RecordingPainter() { return *m_pPainter; }
    // Attaches the recording device again, e.g. after drawing into an image.
    void AttachRecorder(double zoom = 1.0, std::uint32_t visibleLayers = 0xFFFFFFFF);

    const std::vector<RecordedCall>& Calls() const { return m_calls; }
    const std::vector<RecordedShape>& Shapes() const { return m_shapes; }
    // The drawing calls (no pen or layer bookkeeping) made on one layer, in order.
    std::vector<const RecordedCall*> DrawCallsOnLayer(std::int32_t layer) const;
    void Clear();

    void DrawLayer(const CDrawableObjects& objects, const CRect& clip, const CRect& logicalClip,
                   std::int32_t layer, COLORREF colour, std::uint32_t mode) override;
    void FillRect(const CRect& rect, const Matrix* pMatrix) override;
    void Obround(const CRect& rect, const Matrix* pMatrix) override;
    void Ellipse(const CRect& rect, const Matrix* pMatrix) override;
    int Bitmap(const CRect& box, const QImage& bitmap, const Matrix* pMatrix) override;
    void DrawSPoly(const SPoly* pPoly, const Matrix* pMatrix) override;
    void Marker(std::int32_t x, std::int32_t y, const Matrix* pMatrix) override;
    void Polygon(const CPoint* pPoints, std::int32_t count, const Matrix* pMatrix,
                 std::int32_t mode) override;
    void Polyline(const CPoint* pPoints, std::int32_t count, const Matrix* pMatrix) override;
    void Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              const Matrix* pMatrix) override;
    void Octagon(const CRect& rect, const Matrix* pMatrix) override;
    void Text(const char* pText, const CRect& box, std::uint32_t flags, const FontRecord& font,
              const Matrix* pMatrix) override;
    void Arc(CRect box, CPoint start, CPoint end, const Matrix* pMatrix) override;
    void SelectPen(int style, std::int32_t width, COLORREF colour) override;
    void RestorePen() override;

    class Device;

private:
    std::vector<RecordedCall> m_calls;
    std::vector<RecordedShape> m_shapes;
    std::unique_ptr<Device> m_pRecorder;
    std::unique_ptr<QPainter> m_pPainter;

    // Starts a record; returns its index for Finish.
    std::size_t Begin(const char* op, const Matrix* pMatrix, std::vector<CPoint> args = {});
    void Finish(std::size_t index);
    static std::vector<CPoint> Corners(const CRect& r);

    friend class Device;
};
