#pragma once

#include "model/cRect.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

// A monochrome picture on one layer (a pasted logo or artwork), stretched over its box and
// placed by its Matrix like any box shape: set pixels draw in the layer colour, clear pixels
// let the board show through. The picture stands upright with y up: its bottom row lies along
// the box's smaller y.
//
// The pixels are a one-bit image whose rows are padded to 4 bytes with the leftmost pixel in a
// byte's highest bit, as the record stores them; the image's first scan line is the top row of
// the picture, while the record (and the row numbers of the tracing) go from the bottom up.
class cBitmap : public cRect {
    TAVO_DECLARE_SERIAL(cBitmap)

public:
    // Polygons traced from the picture, in pixel units: x the column from the left, y the row
    // from the bottom. truncated: a bound on the work or the output was reached and the rest
    // of the picture was left out.
    struct Trace {
        std::vector<std::vector<CPoint>> polygons;
        bool truncated = false;
    };
    // Bounds of TraceOutlines: polygons, points in all, and steps of the walk in all.
    static constexpr std::size_t kMaxTracePolygons = 20000;
    static constexpr std::size_t kMaxTracePoints = 1000000;
    static constexpr std::size_t kMaxTraceSteps = 4000000;
    static constexpr std::uint32_t kContextMenu = 461;
    static constexpr std::uint32_t kCmdConvertToObjects = 33187;

    cBitmap() = default;
    // The box shape and a copy of the pixels.
    cBitmap(const cBitmap& source, IBoardDocument* pDocument);

    // The box shape's record, width and height (int32 pixels), then bytes-per-row x height
    // bytes of pixels, the bottom row first.
    void Serialize(CArchive& ar) override;
    std::unique_ptr<cPCBObject> Clone(IBoardDocument* pDocument) const override;
    void TakeOverLinks(cPCBObject* pReplacement) override;
    // The reflection goes into the Matrix, so the picture is drawn reflected.
    void Mirror(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override;
    void Draw(CDrawContext& dc) override;
    std::int32_t GetType() const override;
    // "Bitmap Object": Convert to Objects, Invert.
    void AppendContextMenu(QMenu* pMenu) override;

    // A new all-clear picture of the size; false, with no picture and size 0, for a size
    // that cannot be made.
    bool Create(std::int32_t width, std::int32_t height);
    // Bytes-per-row x height; 0 without a picture.
    std::int64_t GetBitsSize() const;
    std::int32_t GetPixelWidth() const { return m_width; }
    std::int32_t GetPixelHeight() const { return m_height; }
    // Bytes of one row: the width in bits rounded up to whole 32-bit words.
    static std::int64_t BytesPerRow(std::int32_t width);
    // The picture as drawn: first scan line on top, colour 1 ink.
    const QImage& GetImage() const { return m_image; }
    // Row 0 is the bottom row.
    bool GetPixel(std::int32_t x, std::int32_t row) const;
    void SetPixel(std::int32_t x, std::int32_t row, bool set);

    // Traces every set pixel that is not isolated into a polygon, walking the eight
    // neighbours; the picture itself stays as it is. None without a picture.
    Trace TraceOutlines() const;
    // The traced polygons as new cPoly objects with the constructor's defaults, appended to
    // the list, still in pixel units; false (nothing appended) without a picture. truncated
    // tells whether a bound of the tracing cut it short.
    bool ConvertToObjects(std::vector<std::unique_ptr<cPCBObject>>& objects, bool& truncated) const;
    // Where the middle of a pixel lies on the board: the picture stretched over the box,
    // then placed by the Matrix (pixel units as the tracing gives them, row 0 at the bottom).
    CPoint PixelToBoard(double x, double row) const;

private:
    QImage m_image;
    std::int32_t m_width = 0;  // pixels
    std::int32_t m_height = 0; // pixels
};
