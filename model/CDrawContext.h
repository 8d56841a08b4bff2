#pragma once

#include "model/COLORREF.h"
#include "model/DirectRaster.h"
#include "model/Matrix.h"
#include "platform/CObject.h"

#include <QBrush>
#include <QColor>
#include <QLine>
#include <QPen>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QImage;
class QPainter;
class SPoly;
class cPCBObject;
struct FontRecord;

// The objects DrawLayer walks, in drawing order. The board document provides them; the
// model does not know the document itself.
class CDrawableObjects {
public:
    virtual ~CDrawableObjects() = default;
    virtual void ForEachObject(const std::function<void(cPCBObject&)>& fn) const = 0;
    // True when every object's bounding rectangle is known to overlap the clip DrawLayer is
    // given: it need not look again in every layer's pass.
    virtual bool AllOverlapClip() const { return false; }
};

// The one drawing interface of all board objects: screen, printer, pictures, previews and,
// through a derived class, manufacturing output. It draws on an attached QPainter whose own
// transform is the device mapping (logical units to pixels, the sense of y, the origin);
// the context's matrix maps micrometres to logical units.
//
// Every primitive draws with the pen and brush the caller has set on the painter: areas are
// filled with the brush and outlined with the pen, lines use the pen; the rotated obround,
// text and bitmaps use the current colour. The virtual operations keep this order, which
// derived devices rely on.
class CDrawContext : public CObject {
public:
    // Display option bits of the flags.
    static constexpr std::uint32_t kHighlight = 0x08;
    static constexpr std::uint32_t kPadPinNames = 0x10;
    static constexpr std::uint32_t kPadNetNames = 0x20;
    static constexpr std::uint32_t kNoPlanes = 0x40;
    static constexpr std::uint32_t kHatchedPlanes = 0x80;
    static constexpr std::uint32_t kPilotHoles = 0x100;

    static constexpr COLORREF kHighlightColour = 0x00FFFF;
    // Half the side of a marker square, logical units, whatever the zoom.
    static constexpr std::int32_t kMarkerHalfSize = 20;
    // Size of the shared point and advance buffers.
    static constexpr std::int32_t kBufferSize = 256;

    // Polygon modes; only manufacturing output tells them apart.
    static constexpr std::int32_t kPolyFill = 1;
    static constexpr std::int32_t kPolyOutline = 2;
    static constexpr std::int32_t kPolyBoth = 3;

    // Text flags.
    static constexpr std::uint32_t kTextStroke = 0x1;
    static constexpr std::uint32_t kTextMirrored = 0x2;

    CDrawContext();
    ~CDrawContext() override;
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    // Stores the painter (not owned), the zoom and the visible-layer mask; the matrix
    // becomes the pure scale zoom x 0.01. Layer, colour, flags and label height stay; the
    // raster target is dropped.
    virtual void Attach(QPainter* pDevice, double zoom, std::uint32_t visibleLayers);
    // A screen picture drawn into an image: the image the attached painter paints on and the
    // painter's clip there, in pixels, which it keeps while the target is set. Small ellipses
    // and one-pixel shapes in opaque solid colours then go straight into the image's pixels,
    // as the raster engine paints them; on a big board at a small zoom that is most of the
    // picture. An image that cannot take it leaves the painter to do everything.
    void SetRasterTarget(QImage& image, const QRect& deviceClip);
    const DirectRaster::Target& GetRasterTarget() const { return m_raster; }
    virtual void SetLayer(std::int32_t layer, COLORREF colour);
    // Makes the layer current and draws every object whose normalised bounding rectangle
    // overlaps clip (micrometres; touching is not enough) with a solid brush of the colour.
    // Objects that all overlap it are drawn without looking.
    // The logical clip box and the mode word (2 transparent, 4 inverse) are not used here.
    virtual void DrawLayer(const CDrawableObjects& objects, const CRect& clip,
                           const CRect& logicalClip, std::int32_t layer, COLORREF colour,
                           std::uint32_t mode);
    virtual void FillRect(const CRect& rect, const Matrix* pMatrix);
    virtual void Obround(const CRect& rect, const Matrix* pMatrix);
    virtual void Ellipse(const CRect& rect, const Matrix* pMatrix);
    // Paints the set pixels (colour index 1) of a one-bit image, its first row the top of
    // the picture, stretched over the box in the current colour; clear pixels leave the
    // device as it was. Nothing for a singular or non-finite matrix, an empty box or a deeper
    // image.
    virtual int Bitmap(const CRect& box, const QImage& bitmap, const Matrix* pMatrix);
    virtual void DrawSPoly(const SPoly* pPoly, const Matrix* pMatrix);
    // Fills what shape() fills through this context in a hatch pattern style in the colour,
    // the pattern's origin at brushOrigin (painter coordinates), over what is there: as the
    // painter's pattern brush does over a transparent background, straight into the picture's
    // pixels. The raster engine hands tall pattern fills to a thread pool of its own, which
    // never finishes them when the system refuses it threads; here the shape is filled into
    // a mask of the clip first, and shape() draws on the mask's painter. False, with nothing
    // drawn, where the picture does not allow it: the caller fills with the painter.
    bool FillInPattern(Qt::BrushStyle style, const QColor& colour, QPoint brushOrigin,
                       const std::function<void()>& shape);
    // A square of 2 x kMarkerHalfSize logical units centred on the mapped point.
    virtual void Marker(std::int32_t x, std::int32_t y, const Matrix* pMatrix);
    // Points already in the shared point buffer are mapped in place; others are left alone.
    virtual void Polygon(const CPoint* pPoints, std::int32_t count, const Matrix* pMatrix,
                         std::int32_t mode);
    virtual void Polyline(const CPoint* pPoints, std::int32_t count, const Matrix* pMatrix);
    virtual void Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      const Matrix* pMatrix);
    virtual void Octagon(const CRect& rect, const Matrix* pMatrix);
    // Screen and printer labels (pad names, net names on unrouted connections): the text in the
    // painter's font at the label height, upright whatever the matrix, centred across the
    // logical point with its top half a label height above it, in the colour on the
    // kLabelBackground grey. The painter's state is as it was afterwards.
    static constexpr COLORREF kLabelBackground = 0xC0C0C0;
    void LabelText(const QString& text, CPoint point, COLORREF colour);
    // The text fitted to its box (bit 0 of flags: stroke font, bit 1: mirrored). Texts and
    // labels are drawn one at a time across threads: they share the program's font caches.
    virtual void Text(const char* pText, const CRect& box, std::uint32_t flags,
                      const FontRecord& font, const Matrix* pMatrix);
    // Counter-clockwise arc of the box's ellipse from the radial through start to the
    // radial through end; start equal to end is the whole ellipse.
    virtual void Arc(CRect box, CPoint start, CPoint end, const Matrix* pMatrix);
    // Sets a pen of the width (micrometres, scaled to logical units) and remembers the one
    // it replaced. Pairs with RestorePen and does not nest.
    virtual void SelectPen(int style, std::int32_t width, COLORREF colour);
    virtual void RestorePen();
    // On a painter other than a printer's: a transparent background and the pen, until
    // RestoreScreenPen puts the one it replaced back (outlines seen only on screen). False,
    // doing nothing, on a printer or without a painter. Pairs do not nest.
    bool SelectScreenPen(const QPen& pen);
    void RestoreScreenPen();

    // Highlight of objects with the error mark: only with kHighlight set and a device.
    void BeginHighlight();
    void EndHighlight();
    // Applies the context's matrix to one point.
    void TransformPoint(CPoint& point) const;

    // One scratch array of kBufferSize points per thread, valid between two primitives.
    static CPoint* GetPointBuffer();

    // The painter, for objects that set its state or draw on it themselves: lines the
    // context still holds back are drawn first.
    QPainter* GetDevice() const;
    std::int32_t GetLayer() const { return m_layer; }
    COLORREF GetColour() const { return m_colour; }
    double GetZoom() const { return m_zoom; }
    const Matrix& GetMatrix() const { return m_matrix; }
    // Objects with a placement of their own (footprints) draw their children through it and
    // put the old matrix back.
    void SetMatrix(const Matrix& matrix) { m_matrix = matrix; }
    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    std::int32_t GetLabelHeight() const { return m_labelHeight; }
    void SetLabelHeight(std::int32_t height) { m_labelHeight = height; }
    std::uint32_t GetVisibleLayers() const { return m_visibleLayers; }

    // A micrometre length (pen widths, text heights) in logical units: floor(v x zoom x
    // 0.01 + 0.5); the matrix's own scale does not apply to it.
    std::int32_t ScaleLength(double micrometres) const;
    static QColor ToQColor(COLORREF colour);

    // Coordinates handed to the painter stay within +-kDeviceLimit, so that the sum or
    // difference of two still fits an int whatever a damaged matrix maps to.
    static constexpr int kDeviceLimit = (1 << 30) - 1;
    // A logical coordinate as the painter gets it: floor(v + 0.5) within +-kDeviceLimit, NaN
    // as 0.
    static int ToDeviceInt(double v);
    static QPoint ToDevicePoint(CPoint p);

protected:
    // For a device that takes micrometres itself (manufacturing output): the zoom and the
    // matrix without a painter.
    void SetZoomAndMatrix(double zoom, const Matrix& matrix)
    {
        m_zoom = zoom;
        m_matrix = matrix;
    }

private:
    QPainter* m_pDevice = nullptr;
    std::int32_t m_layer = 0;
    // Logical units: the height of the label font the caller selected.
    std::int32_t m_labelHeight = 40;
    COLORREF m_colour = 0;
    double m_zoom = 1.0;
    Matrix m_matrix;
    std::uint32_t m_flags = 0x38;
    QBrush m_highlightBrush;
    std::optional<QBrush> m_savedBrush;
    COLORREF m_savedColour = 0;
    std::optional<QPen> m_savedPen;
    std::uint32_t m_visibleLayers = 0;
    // Device pixels per logical unit of a screen painter (an image or a window), taken at
    // Attach; 0 for printers, pictures and devices without a painter, which get every shape
    // as it is.
    double m_screenPixelsPerUnit = 0.0;
    DirectRaster::Target m_raster;

    // On screen a shape whose logical box is smaller than one pixel both ways is drawn as
    // the one pixel at its middle, in the fill colour (the pen's when there is no fill): it
    // stays visible, and a big board at a small zoom does not spend its time rasterising
    // shapes that cover less than a pixel. False when the shape is to be drawn as it is.
    bool DrawAsPixel(const QRect& logicalBox);
    // A filled rectangle without an outline, written into the raster target as the engine
    // fills it; false when the painter is to draw it.
    bool FillRectDirect(const QRect& logicalRect);
    // An ellipse on screen: its box is snapped to whole pixels and traced as
    // DirectRaster::EllipseBox gives it, written into the raster target where it can be, so
    // that every ellipse of a size looks the same wherever it lies; elsewhere it is drawn as
    // it is.
    void DrawEllipseBox(const QRect& logicalBox);
    // The painter's pen and brush as colours to write into the raster target (none for no
    // pen or no brush): false when there is no target or the painter's state needs the
    // painter (patterns, translucency, wide pens, antialiasing, other composition modes).
    bool DirectColours(std::optional<QRgb>& pen, std::optional<QRgb>& brush) const;
    // What DirectColours found for the painter's last pen and brush: most shapes of a pass
    // share them.
    struct DirectColourMemo {
        bool valid = false;
        QPen pen;
        QBrush brush;
        bool direct = false;
        std::optional<QRgb> penColour, brushColour;
        // Within a layer pass: the painter's state has not changed since the memo was
        // checked against it. Every step of the context that changes the painter or draws
        // through it clears it, and so does lending the painter out (GetDevice) until the
        // next object of the pass.
        bool trusted = false;
    };
    mutable DirectColourMemo m_directMemo;
    mutable bool m_deviceLent = false;
    void Distrust() const { m_directMemo.trusted = false; }

    // While a layer is drawn into a raster target, straight lines of a thin opaque pen are
    // held back and drawn together. Everything such a line, a direct write or another held
    // line paints is one opaque colour, so their order does not change the picture; any
    // other drawing, or a direct write in another colour, draws the held lines first.
    struct HeldLines {
        QPen pen;
        QRgb colour = 0;
        std::vector<QLine> lines;
    };
    mutable HeldLines m_held;
    bool m_holdLines = false;
    // While lines are held, a restored screen pen waits until the painter's pen is used or
    // another pen is selected: holes drawn one after the other keep their outline pen.
    mutable std::optional<QPen> m_pendingPen;
    std::optional<QPen> m_savedScreenPen;
    void SettlePen() const;
    void FlushLines() const;
    // Before a direct write of these colours: held lines of another colour go first.
    void FlushLinesUnless(std::optional<QRgb> pen, std::optional<QRgb> brush) const;
    // True when the mapped points (the pen's points) were taken as a held line.
    bool HoldLine(const CPoint* pMapped, std::int32_t count);
    // The last pen SelectPen made, kept for the next track of the same width and colour.
    QPen m_selectedPen;
    int m_selectedStyle = -1;
    std::int32_t m_selectedWidth = -1;
    COLORREF m_selectedColour = 0;

    // Maps count points into the shared buffer (or a larger array) and hands them on.
    void DrawMappedPoints(const CPoint* pPoints, std::int32_t count, const Matrix* pMatrix,
                          bool closed);
};
