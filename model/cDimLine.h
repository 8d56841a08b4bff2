#pragma once

#include "model/FontRecord.h"
#include "model/TextExtent.h"
#include "model/cPCBObject.h"

#include <QByteArray>

// A measurement between two board points: two extension lines, the dimension line with its
// arrows and the measured length as a label, aligned with the points (free), horizontal or
// vertical, in millimetres, mils or inches. The base rectangle is the bounding rectangle of
// everything drawn, label included (RecalcBounds).
class cDimLine : public cPCBObject {
    TAVO_DECLARE_SERIAL(cDimLine)

public:
    // Flag bits.
    static constexpr std::uint32_t kUnitMask = 0x3; // 0 mm, 1 mil, 2 inch
    static constexpr std::uint32_t kFlagStroke = 0x4;
    static constexpr std::uint32_t kStyleMask = 0xF0;
    static constexpr std::uint32_t kStyleFree = 0x00;
    static constexpr std::uint32_t kStyleHorizontal = 0x10;
    static constexpr std::uint32_t kStyleVertical = 0x20;
    static constexpr std::uint32_t kFlagShowEndPoints = 0x100;
    static constexpr std::uint32_t kOwnFlags =
        kUnitMask | kFlagStroke | kStyleMask | kFlagShowEndPoints;
    // Length of the arrow, overshoot and cross steps.
    static constexpr std::int32_t kStep = 666; // micrometres

    static constexpr const char* kDefaultFontSection = "DimlineFont";

    // Recomputed from the fields whenever needed; never stored.
    struct Geometry {
        CPoint firstExtension;  // from start to the line's first end
        CPoint secondExtension; // from end to the line's second end
        CPoint firstOvershoot;  // 666 µm along the first extension, towards the line
        CPoint secondOvershoot;
        CPoint step; // 666 µm along the measuring direction
        CPoint lineStart;
        CPoint lineEnd;
        CPoint middle;
        double length = 0.0; // micrometres
        double e = 0.0;      // unit vector of the measuring direction
        double f = 0.0;
    };

    // Points (0, 0), offset 8000, font "standard" 3000 µm with width 750 and pen 250, flags
    // 0x24 (mm, stroke font, vertical).
    cDimLine();
    cDimLine(const cDimLine& source, IBoardDocument* pDocument);

    // The base record, start x, start y, end x, end y, offset (int32 each), the font record.
    void Serialize(CArchive& ar) override;
    std::unique_ptr<cPCBObject> Clone(IBoardDocument* pDocument) const override;
    int Export(CObjectExporter& exporter) const override;
    // Base, points, offset, font and the flag bits of unit, font kind, style and end points,
    // so a property change is one swap.
    void CopyGeometry(const cPCBObject& source) override;
    // 1 start, 2 end (both keep the line on its side), 3 the middle (sets the offset).
    int MoveHandle(int handle, std::int32_t x, std::int32_t y, std::uint32_t keyFlags,
                   IBoardView* pView) override;
    void Offset(std::int32_t dx, std::int32_t dy) override;
    // Rotating and transforming make the style free; mirroring keeps it.
    void Transform(const Matrix& matrix) override;
    void Rotate(std::int32_t angle, std::int32_t cx, std::int32_t cy, IBoardView* pView) override;
    void Mirror(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
    void Draw(CDrawContext& dc) override;
    // The label is measured through the program-wide font caches, outside the draw context.
    bool DrawsBesideOthers() const override { return false; }
    void DrawSelected(CDrawContext& dc, int mode) override;
    int GetHandleCount() const override;
    CPoint GetHandlePoint(int handle) const override;
    Qt::CursorShape GetHandleCursor(int handle) const override;
    int GetAnchorCount() const override;
    CPoint GetAnchorPoint(int index) const override;
    std::uint32_t IntersectsRect(const CRect& rect) const override;
    std::uint32_t IntersectsPolygon(const CPoint* points, int n) const override;
    std::int32_t GetType() const override;
    bool EditProperties(IBoardView* pView) override;
    // A dimension line on a physical layer is a warning.
    int CheckDRC(const DesignRuleValues& rules, CDRCErrorList& errors, const Matrix* pPlacement,
                 bool bottomSide) override;

    // The font record and the stroke bit from the "DimlineFont" settings.
    void LoadDefaults();
    // Always true. An unknown style measures as free.
    bool CalcGeometry(Geometry& g) const;
    // Lines, arrows, crosses (with the end-point flag or flag 0x100) and the label, with the
    // pen the caller selected.
    void DrawParts(CDrawContext& dc, bool endPoints) const;
    // The label's extent in units of 10 µm.
    TextExtent MeasureText(const QByteArray& text) const;
    // "12.346 mm": the length rounded to three decimals in the unit of the flags; empty for
    // the unit code 3, which names no length unit.
    QByteArray LabelText(const Geometry& g) const;
    // The bounding rectangle of lines, arrows and label; invalidated in the view (or all views)
    // when it changes.
    void RecalcBounds(IBoardView* pView);

    CPoint GetStart() const { return m_start; }
    CPoint GetEnd() const { return m_end; }
    std::int32_t GetOffset() const { return m_offset; }
    const FontRecord& GetFont() const { return m_font; }
    // Set without redrawing or new bounds (for creators); RecalcBounds afterwards.
    void SetStart(CPoint p) { m_start = p; }
    void SetEnd(CPoint p) { m_end = p; }
    void SetOffset(std::int32_t offset) { m_offset = offset; }
    void SetFont(const FontRecord& font) { m_font = font; }
    std::uint32_t GetStyle() const;
    std::uint32_t GetUnit() const { return m_flags & kUnitMask; }

private:
    // The four corners of the label box on the board, as the bounds take them.
    void LabelCorners(const Geometry& g, CPoint corners[4]) const;
    // The label box's width and height in micrometres (pen added for stroke fonts).
    void LabelSize(const Geometry& g, std::int64_t& width, std::int64_t& height) const;

    CPoint m_start;               // micrometres
    CPoint m_end;                 // micrometres
    std::int32_t m_offset = 8000; // micrometres, along the left-hand normal
    FontRecord m_font;
};
