#pragma once

#include "model/FontRecord.h"
#include "model/TextExtent.h"
#include "model/cRect.h"

#include <QByteArray>
#include <QString>

class IFootprint;

// A line of text on one layer, drawn with a stroke font (flag 0x1) or an outline font, with
// its own font record. The box lies in the text's own coordinates with the start of the base
// line at its (left, top) corner: with y up, top is the base line and bottom the top of the
// characters; the Matrix places it. A text can be one of the three labels of a footprint; it
// then points at that footprint (its owner, not owned) and the footprint at it.
//
// The text is stored as 8-bit Windows-1252 bytes and kept as bytes, so a file's text is
// written back unchanged; DisplayText decodes it.
class cText : public cRect {
    TAVO_DECLARE_SERIAL(cText)

public:
    static constexpr std::uint32_t kFlagStroke = 0x1;
    static constexpr std::uint32_t kFlagMirrored = 0x2;
    // Stored, shown and edited; drawing ignores it.
    static constexpr std::uint32_t kFlagInverted = 0x4;
    static constexpr std::uint32_t kFontFlags = kFlagStroke | kFlagMirrored | kFlagInverted;

    // Horizontal and vertical modes of PlaceLabel.
    static constexpr int kAlignLeft = 0;
    static constexpr int kAlignCentre = 1;
    static constexpr int kAlignRight = 2;
    static constexpr int kPlaceAbove = 3;
    static constexpr int kPlaceBelow = 4;

    // Font "standard" 3000 µm high, width 750, pen 250; stroke font; empty text; box
    // (-200, -200, 400, 400).
    cText();
    // The box shape, the text and the font; no owner.
    cText(const cText& source, IBoardDocument* pDocument);

    // The box shape's record, the 60-byte font record, the text and the owner reference.
    void Serialize(CArchive& ar) override;
    std::unique_ptr<cPCBObject> Clone(IBoardDocument* pDocument) const override;
    // The exporter's text method; the text goes as Latin-1, one character per stored byte.
    int Export(CObjectExporter& exporter) const override;
    // For a label whose owner carries no scratch mark: {owner, label slot, this text}.
    void CollectLinks(CLinkArray& links) override;
    // The box shape, the text, the font and the font flags, so a property change is one swap;
    // a label whose text changes gives its footprint the new strings.
    void CopyGeometry(const cPCBObject& source) override;
    // The copy becomes the label in this text's place; this text loses its owner.
    void TakeOverLinks(cPCBObject* pReplacement) override;
    void Draw(CDrawContext& dc) override;
    // A text in an outline font loads font engines that Qt keeps for the drawing thread's
    // whole life; the stroke font draws through the context alone.
    bool DrawsBesideOthers() const override { return IsStroke(); }
    // The box outline, then for a label the leader line with the caller's pen.
    void DrawSelected(CDrawContext& dc, int mode) override;
    // The box on the board; for a label united with the leader line.
    CRect GetBoundingRect() const override;
    int GetHandleCount() const override;
    std::int32_t GetType() const override;
    bool EditProperties(IBoardView* pView) override;
    // Overlays: the pen against the Line/Text Width rule. Copper: clearance from the box to
    // everything nearby; copper that touches a text is a clearance fault, never a connection.
    int CheckDRC(const DesignRuleValues& rules, CDRCErrorList& errors, const Matrix* pPlacement,
                 bool bottomSide) override;
    // The box as a closed 4-point polygon; the pen is already inside the box.
    double DistanceToSegment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                             std::int32_t layer, const Matrix* pPlacement) const override;
    double DistanceToPolygon(const CPoint* points, int n, std::int32_t layer,
                             const Matrix* pPlacement, bool insideTest) const override;
    double DistanceToPolyline(const CPoint* points, int n, std::int32_t layer,
                              const Matrix* pPlacement) const override;
    double DistanceToArc(const CRect& box, CPoint start, CPoint end, const Matrix& arcMatrix,
                         std::int32_t layer, const Matrix* pPlacement) const override;
    double DistanceToShape(const CRect& box, const Matrix& ellipseMatrix, std::int32_t layer,
                           const Matrix* pPlacement) const override;

    // Width and height in units of 10 µm; (-1, -1) when the font cannot be had.
    TextExtent GetTextExtent() const;
    // Assigns the text and rebuilds the box.
    void SetText(const QByteArray& text);
    // Rebuilds box and Matrix from the extent, keeping where the base line starts and the
    // direction it runs; a reflection or scale in the placement is replaced by a rotation.
    void RecalcRect();
    // Font record and font flags from the "DefaultFont" settings.
    void LoadDefaultFont();
    // Moves the box beside the target rectangle (board coordinates, Matrix identity
    // expected); true when placed, false with the box unchanged when something is in the way.
    bool PlaceLabel(const CRect& target, int horizontal, int vertical, bool ignoreObstacles);
    // Beside the owner footprint: six positions tried, then left above regardless.
    void AutoPlaceLabel();

    const QByteArray& GetText() const { return m_text; }
    QString DisplayText() const;
    // Sets the bytes without rebuilding the box (readers, copies).
    void SetTextBytes(const QByteArray& text) { m_text = text; }
    const FontRecord& GetFont() const { return m_font; }
    void SetFont(const FontRecord& font) { m_font = font; }
    bool IsStroke() const { return (m_flags & kFlagStroke) != 0; }

    // The footprint this text labels (a cFootPrint) or none; not owned.
    cPCBObject* GetOwner() const { return m_pOwner; }
    void SetOwner(cPCBObject* pOwner) { m_pOwner = pOwner; }
    // The owner as a footprint, or none.
    IFootprint* OwnerFootprint() const;
    // The owner's slot holding this text, or -1.
    int LabelSlot() const;

    // The normalised box and the Matrix that draw it: a box held with reversed sides (after
    // a reflection) becomes the normalised box under a Matrix that reflects it back, so the
    // base line stays the held top edge.
    void GetPlacement(CRect& box, Matrix& matrix) const;
    // The leader line of a label: the nearest pair of a child-box corner of the owner and a
    // corner of this box, both on the board. False for a free text or an owner without
    // children.
    bool GetLeaderLine(CPoint& childCorner, CPoint& textCorner) const;

    // Default font settings section and keys, shared with the font page.
    static constexpr const char* kDefaultFontSection = "DefaultFont";

private:
    // The box from the extent (pen added for stroke fonts), at the local origin.
    CRect BoxFromExtent() const;

    FontRecord m_font;
    QByteArray m_text;
    cPCBObject* m_pOwner = nullptr;
};
