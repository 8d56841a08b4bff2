#pragma once

#include "interchange/CGerberWriter.h"
#include "model/CDrawContext.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CCamFills;
class CTavopcbDoc;
class QFont;

// The draw context of manufacturing output: every board object draws itself into it with
// its own Draw, and the primitives become the commands of the current file writer (a Gerber
// writer for photoplot layers, an Excellon writer for drill files). Filled rectangles,
// obrounds, octagons and round ellipses become flashes, pens round apertures, polygons, glyphs
// and polygon sets filled polygons, lines and arcs strokes. Zoom 1 and the identity matrix:
// objects hand it micrometres. One device serves one run and holds one open file at a time.
class CCamDevice : public CDrawContext {
public:
    CCamDevice();
    // A file still open is dropped, not written.
    ~CCamDevice() override;

    void SetOutputPath(const QString& path) { m_outputPath = path; }
    void SetOrigin(CPoint origin) { m_origin = origin; }
    // The option word of the writers (CGerberWriter::kModal ...; kDrill chooses a drill file).
    void SetOptions(std::uint32_t options) { m_options = options; }
    void SetDigits(std::int32_t integerDigits, std::int32_t fractionDigits);
    // Hands the sink to the open file's writer too.
    void SetMessageSink(CamMessageSink sink);
    // Plane fills are taken from there when it holds them (not owned; may be null).
    void SetFills(CCamFills* pFills) { m_pFills = pFills; }

    // Ends the current file and begins the next one at the output path: a drill file with
    // kDrill in the options, else a Gerber file named after the layer.
    void SetLayer(std::int32_t layer, COLORREF colour) override;
    // SetLayer, then every object of the document draws itself in document order; D-codes
    // or tool numbers of the next file continue after this one's. Files drawn side by side
    // share pAlone: the objects whose Draw may not run beside others draw under it.
    void ExportLayer(const CTavopcbDoc& doc, std::int32_t layer, std::mutex* pAlone = nullptr);
    // Closes the current file, if any; true when it was written (while staging: beside its
    // path, to be taken with TakeStagedFile).
    bool CloseFile();
    // The writers leave their files beside their paths (CGerberWriter::SetStaging).
    void SetStaging(bool staging) { m_staging = staging; }
    // The file the last CloseFile wrote while staging, and why it wrote none.
    std::unique_ptr<CStagedFile> TakeStagedFile() { return std::move(m_pStaged); }
    const QString& GetError() const { return m_error; }
    // The first D-code (Gerber) or tool number (drill) of the open file, which may be set
    // until it is closed: a file drawn before the files ahead of it numbers on from theirs.
    void SetFirstCode(std::int32_t code);
    // The apertures or tools of the open file so far; 0 without one.
    std::int32_t GetCodeCount() const;

    void FillRect(const CRect& rect, const Matrix* pMatrix) override;
    void Obround(const CRect& rect, const Matrix* pMatrix) override;
    void Ellipse(const CRect& rect, const Matrix* pMatrix) override;
    int Bitmap(const CRect& box, const QImage& bitmap, const Matrix* pMatrix) override;
    void DrawSPoly(const SPoly* pPoly, const Matrix* pMatrix) override;
    // Markers are a screen aid: nothing in manufacturing files.
    void Marker(std::int32_t x, std::int32_t y, const Matrix* pMatrix) override;
    void Polygon(const CPoint* pPoints, std::int32_t count, const Matrix* pMatrix,
                 std::int32_t mode) override;
    void Polyline(const CPoint* pPoints, std::int32_t count, const Matrix* pMatrix) override;
    void Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              const Matrix* pMatrix) override;
    void Octagon(const CRect& rect, const Matrix* pMatrix) override;
    // The first 256 characters of a text fitted to its box, as the screen lays them out:
    // stroke fonts (flags bit 0) as strokes of the record's pen, outline fonts as filled
    // glyphs; flags bit 1 mirrors. Nothing for a face that cannot be had.
    void Text(const char* pText, const CRect& box, std::uint32_t flags, const FontRecord& font,
              const Matrix* pMatrix) override;
    void Arc(CRect box, CPoint start, CPoint end, const Matrix* pMatrix) override;
    // TrueType text as filled glyph outlines: the font sized so its character cell fills
    // the box's height, the characters spread so the string fills its width, each glyph's
    // contours sorted into outlines and holes by how they nest. Nothing for a string with no
    // width. Mirrored reflects the glyphs within the box.
    void OutlineText(const QString& text, const CRect& box, bool mirrored, const QFont& font,
                     const Matrix* pMatrix);
    // Stroke-font text, as the screen draws it, stroked with a round aperture of the stroke
    // width (micrometres); the box is shrunk by half the stroke on every side. Nothing when
    // the face has no font file.
    void StrokeOutline(QByteArrayView text, const CRect& box, bool mirrored, const QString& face,
                       std::int32_t strokeWidth, std::int32_t widthPerMille, bool italic,
                       bool underline, const Matrix* pMatrix);
    // The current aperture becomes a round one of the pen width (micrometres).
    void SelectPen(int style, std::int32_t width, COLORREF colour) override;
    void RestorePen() override {}

private:
    QString m_outputPath = QStringLiteral("file");
    CPoint m_origin{0, 0};
    std::uint32_t m_options = 0x624;
    std::int32_t m_integerDigits = 4;
    std::int32_t m_fractionDigits = 3;
    std::int32_t m_nextDCode = 10;
    std::int32_t m_nextTool = 1;
    std::unique_ptr<CGerberWriter> m_pWriter;
    bool m_staging = false;
    std::unique_ptr<CStagedFile> m_pStaged;
    QString m_error;
    CamMessageSink m_sink;
    CCamFills* m_pFills = nullptr;

    void Report(const QString& text) const;
    // Transformed copy of a point list in the shared buffer (or in large when longer).
    const CPoint* Mapped(const CPoint* pPoints, std::int32_t count, const Matrix* pMatrix,
                         std::vector<CPoint>& large) const;
    void Flash(std::int32_t kind, const CRect& rect, const Matrix* pMatrix);
};
