/*
 * Records what is drawn, both as calls on the drawing context and as the shapes that reach the
 * painter. Each drawing method opens a record with Begin, lets the CDrawContext method do the real
 * drawing, and closes the record with Finish. That drawing goes to a QPainter on a device whose
 * paint engine appends to m_shapes instead of producing pixels. A record finds its shapes by first
 * index and count, so the two lists have to be cleared together, and not between Begin and Finish.
 */
#include "model/CRecordingDrawContext.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>

namespace {

// Claims every feature, so the painter hands shapes over untransformed and whole instead
// of breaking them into polygons; each one is appended to the shape list.
class CRecordingEngine : public QPaintEngine {
public:
    explicit CRecordingEngine(std::vector<RecordedShape>& shapes)
        : QPaintEngine(QPaintEngine::AllFeatures), m_shapes(shapes)
    {
    }

    // The integer forms convert to the ones below.
    using QPaintEngine::drawEllipse;
    using QPaintEngine::drawLines;
    using QPaintEngine::drawPolygon;
    using QPaintEngine::drawRects;

    // QPainter becomes active only if the engine reports success here.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Nothing is tracked on a state change, because Add reads the pen, brush and transform from
    // the painter when a shape arrives.
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            Add(RecordedShape::kRect).rect = rects[i];
    }
    void drawEllipse(const QRectF& r) override { Add(RecordedShape::kEllipse).rect = r; }
    void drawLines(const QLineF* lines, int count) override
    {
        // Each line becomes a shape of its own with two points, even when several come in one
        // call.
        for (int i = 0; i < count; ++i)
            Add(RecordedShape::kLine).points = QPolygonF({lines[i].p1(), lines[i].p2()});
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        // Only polyline mode is open; the other modes are all recorded as kPolygon, without their
        // fill rule.
        RecordedShape& s =
            Add(mode == PolylineMode ? RecordedShape::kPolyline : RecordedShape::kPolygon);
        s.points = QPolygonF(QList<QPointF>(points, points + count));
    }
    void drawPath(const QPainterPath& path) override
    {
        RecordedShape& s = Add(RecordedShape::kPath);
        s.path = path;
        // The bounds are in the path's own coordinates, before the recorded transform.
        s.rect = path.boundingRect();
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override
    {
        // Only the target rectangle is kept; the pixels and the source rectangle are not.
        Add(RecordedShape::kImage).rect = r;
    }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        Add(RecordedShape::kImage).rect = r;
    }

private:
    // Refers to the context's list, which must outlive the engine.
    std::vector<RecordedShape>& m_shapes;

    // The reference returned is good only until the next Add, since a growing vector may move its
    // elements. Callers fill in the geometry at once.
    RecordedShape& Add(RecordedShape::Kind kind)
    {
        RecordedShape s;
        s.kind = kind;
        s.pen = painter()->pen();
        s.brush = painter()->brush();
        // Coordinates are recorded untransformed, so this transform is needed to place the shape
        // on the device.
        s.transform = painter()->transform();
        m_shapes.push_back(std::move(s));
        return m_shapes.back();
    }
};

} // namespace

// A paint device with no surface, there to give QPainter the recording engine and a consistent set
// of measurements.
class CRecordingDrawContext::Device : public QPaintDevice {
public:
    explicit Device(std::vector<RecordedShape>& shapes) : m_engine(shapes) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 100000;
        case PdmWidthMM:
        case PdmHeightMM:
            // Agrees with the size in pixels and the resolution: 100000 / 96 * 25.4 is about 26458
            // mm.
            return 26458;
        case PdmNumColors:
            return 0x7FFFFFFF;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects this ratio multiplied by its fixed scale, so the value stands for a ratio
            // of 1.
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    // Mutable because paintEngine is const but has to return a pointer to a non-const engine.
    mutable CRecordingEngine m_engine;
};

CRecordingDrawContext::CRecordingDrawContext(double zoom, std::uint32_t visibleLayers)
    : m_pRecorder(std::make_unique<Device>(m_shapes)),
      m_pPainter(std::make_unique<QPainter>(m_pRecorder.get()))
{
    // The painter is already open on the recorder at this point, as constructing a QPainter with a
    // device begins painting.
    AttachRecorder(zoom, visibleLayers);
}

CRecordingDrawContext::~CRecordingDrawContext()
{
    // Painting is ended explicitly while the device still exists; a QPainter must not outlive the
    // device it paints on.
    m_pPainter->end();
}

void CRecordingDrawContext::AttachRecorder(double zoom, std::uint32_t visibleLayers)
{
    Attach(m_pPainter.get(), zoom, visibleLayers);
}

void CRecordingDrawContext::Clear()
{
    m_calls.clear();
    m_shapes.clear();
}

// Returns the calls in the order recorded, leaving out pen changes and the enclosing DrawLayer
// records. The pointers lead into m_calls, so they are good only until the next recorded call or
// Clear.
std::vector<const RecordedCall*> CRecordingDrawContext::DrawCallsOnLayer(std::int32_t layer) const
{
    std::vector<const RecordedCall*> result;
    for (const RecordedCall& call : m_calls)
        if (call.layer == layer && call.op != QLatin1String("SelectPen") &&
            call.op != QLatin1String("RestorePen") && call.op != QLatin1String("DrawLayer"))
            result.push_back(&call);
    return result;
}

std::vector<CPoint> CRecordingDrawContext::Corners(const CRect& r)
{
    // Two opposite corners are enough to recover the rectangle, and they are kept as given,
    // without being put in order.
    return {{r.left, r.top}, {r.right, r.bottom}};
}

// Captures the state before the base method runs, so the pen and brush are those in force on
// entry. It returns an index rather than a reference because further calls recorded before Finish
// may make m_calls reallocate.
std::size_t CRecordingDrawContext::Begin(const char* op, const Matrix* pMatrix,
                                         std::vector<CPoint> args)
{
    RecordedCall call;
    call.op = QString::fromLatin1(op);
    call.layer = GetLayer();
    call.colour = GetColour();
    // Without a device the record keeps its default pen and brush.
    if (QPainter* pDevice = GetDevice()) {
        call.pen = pDevice->pen();
        call.brush = pDevice->brush();
    }
    call.args = std::move(args);
    // The flag tells a call without a matrix from one that passed a matrix equal to the default,
    // and the matrix is copied so that the record does not depend on the caller's.
    call.hasMatrix = pMatrix != nullptr;
    if (pMatrix)
        call.matrix = *pMatrix;
    call.firstShape = m_shapes.size();
    m_calls.push_back(std::move(call));
    return m_calls.size() - 1;
}

void CRecordingDrawContext::Finish(std::size_t index)
{
    // Everything added since Begin is counted, including shapes from calls recorded in between. If
    // a call begins with 5 shapes in the list and ends with 8, it gets firstShape 5 and shapeCount
    // 3.
    m_calls[index].shapeCount = m_shapes.size() - m_calls[index].firstShape;
}

void CRecordingDrawContext::DrawLayer(const CDrawableObjects& objects, const CRect& clip,
                                      const CRect& logicalClip, std::int32_t layer, COLORREF colour,
                                      std::uint32_t mode)
{
    const std::size_t i = Begin("DrawLayer", nullptr, Corners(clip));
    // Begin stored the context's current layer and colour; the arguments replace them, as they are
    // what this call was asked to draw.
    m_calls[i].layer = layer;
    m_calls[i].colour = colour;
    CDrawContext::DrawLayer(objects, clip, logicalClip, layer, colour, mode);
    Finish(i);
}

void CRecordingDrawContext::FillRect(const CRect& rect, const Matrix* pMatrix)
{
    const std::size_t i = Begin("FillRect", pMatrix, Corners(rect));
    CDrawContext::FillRect(rect, pMatrix);
    Finish(i);
}

void CRecordingDrawContext::Obround(const CRect& rect, const Matrix* pMatrix)
{
    const std::size_t i = Begin("Obround", pMatrix, Corners(rect));
    CDrawContext::Obround(rect, pMatrix);
    Finish(i);
}

void CRecordingDrawContext::Ellipse(const CRect& rect, const Matrix* pMatrix)
{
    const std::size_t i = Begin("Ellipse", pMatrix, Corners(rect));
    CDrawContext::Ellipse(rect, pMatrix);
    Finish(i);
}

int CRecordingDrawContext::Bitmap(const CRect& box, const QImage& bitmap, const Matrix* pMatrix)
{
    const std::size_t i = Begin("Bitmap", pMatrix, Corners(box));
    // The base result is held until the record is closed, then passed on unchanged.
    const int result = CDrawContext::Bitmap(box, bitmap, pMatrix);
    Finish(i);
    return result;
}

void CRecordingDrawContext::DrawSPoly(const SPoly* pPoly, const Matrix* pMatrix)
{
    // No points are stored in the record for the polygon; what was drawn shows up in the shapes.
    const std::size_t i = Begin("DrawSPoly", pMatrix);
    CDrawContext::DrawSPoly(pPoly, pMatrix);
    Finish(i);
}

void CRecordingDrawContext::Marker(std::int32_t x, std::int32_t y, const Matrix* pMatrix)
{
    const std::size_t i = Begin("Marker", pMatrix, {{x, y}});
    CDrawContext::Marker(x, y, pMatrix);
    Finish(i);
}

void CRecordingDrawContext::Polygon(const CPoint* pPoints, std::int32_t count,
                                    const Matrix* pMatrix, std::int32_t mode)
{
    // A negative count would make an invalid range, so it records no points, while the base method
    // still receives the count as given.
    const std::size_t i =
        Begin("Polygon", pMatrix, std::vector<CPoint>(pPoints, pPoints + std::max(count, 0)));
    m_calls[i].value = mode;
    CDrawContext::Polygon(pPoints, count, pMatrix, mode);
    Finish(i);
}

void CRecordingDrawContext::Polyline(const CPoint* pPoints, std::int32_t count,
                                     const Matrix* pMatrix)
{
    const std::size_t i =
        Begin("Polyline", pMatrix, std::vector<CPoint>(pPoints, pPoints + std::max(count, 0)));
    CDrawContext::Polyline(pPoints, count, pMatrix);
    Finish(i);
}

void CRecordingDrawContext::Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                 const Matrix* pMatrix)
{
    const std::size_t i = Begin("Line", pMatrix, {{x1, y1}, {x2, y2}});
    CDrawContext::Line(x1, y1, x2, y2, pMatrix);
    Finish(i);
}

void CRecordingDrawContext::Octagon(const CRect& rect, const Matrix* pMatrix)
{
    const std::size_t i = Begin("Octagon", pMatrix, Corners(rect));
    CDrawContext::Octagon(rect, pMatrix);
    Finish(i);
}

void CRecordingDrawContext::Text(const char* pText, const CRect& box, std::uint32_t flags,
                                 const FontRecord& font, const Matrix* pMatrix)
{
    const std::size_t i = Begin("Text", pMatrix, Corners(box));
    // Each byte is read as one Latin-1 character. The flags go into value, and the font is passed
    // only to the base method.
    m_calls[i].text = QString::fromLatin1(pText);
    m_calls[i].value = static_cast<std::int32_t>(flags);
    CDrawContext::Text(pText, box, flags, font, pMatrix);
    Finish(i);
}

void CRecordingDrawContext::Arc(CRect box, CPoint start, CPoint end, const Matrix* pMatrix)
{
    // The record holds four points in a fixed order: the two box corners, then start and end.
    std::vector<CPoint> args = Corners(box);
    args.push_back(start);
    args.push_back(end);
    const std::size_t i = Begin("Arc", pMatrix, std::move(args));
    CDrawContext::Arc(box, start, end, pMatrix);
    Finish(i);
}

void CRecordingDrawContext::SelectPen(int style, std::int32_t width, COLORREF colour)
{
    const std::size_t i = Begin("SelectPen", nullptr);
    // The requested width, colour and style are stored here, while the pen taken by Begin is still
    // the one in force before the change.
    m_calls[i].value = width;
    m_calls[i].colour = colour;
    m_calls[i].style = style;
    CDrawContext::SelectPen(style, width, colour);
    Finish(i);
}

void CRecordingDrawContext::RestorePen()
{
    // The pen in this record is the one about to be given up.
    const std::size_t i = Begin("RestorePen", nullptr);
    CDrawContext::RestorePen();
    Finish(i);
}
