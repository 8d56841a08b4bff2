#include "model/CDib32.h"
#include "model/CDrawContext.h"
#include "model/cBitmap.h"
#include "model/cPoly.h"
#include "platform/CArchive.h"
#include "tests/common/ByteWriter.h"
#include "tests/common/TestEnvironment.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <gtest/gtest.h>

namespace {

QByteArray Store(const cPCBObject& object)
{
    CArchive out;
    out.WriteObject(&object);
    return out.TakeBuffer();
}

// The record's head up to the pixel size, with an identity Matrix.
ByteWriter Head(std::int32_t width, std::int32_t height)
{
    ByteWriter w;
    w.NewClass("cBitmap").BoxPart(0, 25, {0, 0, 4000, 2000}, 0);
    w.I32(width).I32(height);
    return w;
}

} // namespace

// Width 1 still stores a whole 4-byte word per row, width 33 two words; the rows go bottom
// first, with padding bits kept as they were read.
TEST(BitmapTest, RecordsOfWidthsOneAndThirtyThreeRoundTripByteForByte)
{
    for (const std::int32_t width : {1, 33}) {
        SCOPED_TRACE(width);
        const std::int32_t height = 3;
        ByteWriter w = Head(width, height);
        const int words = width == 1 ? 1 : 2;
        // Bottom row: pixel 0 set; middle row: nothing; top row: the last pixel set, plus a
        // stray padding bit in the last byte.
        for (int i = 0; i < words; ++i)
            w.U32(i == 0 ? 0x80 : 0);
        for (int i = 0; i < words; ++i)
            w.U32(0);
        if (width == 1)
            w.U8(0x81).U8(0).U8(0).U8(0);
        else
            w.U32(0).U8(0xC0).U8(0).U8(0).U8(0x01);
        CArchive in(w.Bytes());
        auto bitmap = in.ReadOwnedObjectT<cBitmap>();
        ASSERT_TRUE(bitmap);
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(bitmap->GetPixelWidth(), width);
        EXPECT_EQ(bitmap->GetBitsSize(), words * 4 * height);
        EXPECT_TRUE(bitmap->GetPixel(0, 0));
        EXPECT_FALSE(bitmap->GetPixel(1, 0));
        EXPECT_TRUE(bitmap->GetPixel(width - 1, 2));
        EXPECT_EQ(bitmap->GetType(), cPCBObject::kTypeBitmap);
        EXPECT_EQ(Store(*bitmap).toHex(), w.Bytes().toHex());
        // The top row is the image's first scan line.
        EXPECT_EQ(bitmap->GetImage().pixelIndex(width - 1, 0), 1);

        auto clone = bitmap->Clone(nullptr);
        EXPECT_EQ(Store(*clone).toHex(), w.Bytes().toHex());
    }
}

TEST(BitmapTest, APixelSizeLargerThanTheRecordFailsBeforeAnythingIsAllocated)
{
    struct Case {
        std::int32_t width, height;
        bool fails;
    };
    const Case cases[] = {{0x7FFFFFFF, 0x7FFFFFFF, true},
                          {100000, 100000, true},
                          {32, 2, true}, // 8 bytes needed, 4 given
                          {0, 5, false}, // no picture, no pixel bytes
                          {-3, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ByteWriter w = Head(c.width, c.height);
        w.U32(0);
        CArchive in(w.Bytes());
        if (c.fails) {
            EXPECT_THROW(in.ReadOwnedObjectT<cBitmap>(), CArchiveException);
            continue;
        }
        auto bitmap = in.ReadOwnedObjectT<cBitmap>();
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->GetBitsSize(), 0);
        EXPECT_EQ(bitmap->GetPixelWidth(), 0);
    }
}

TEST(BitmapTest, PixelBytesForWhichNoPictureCanBeMadeRefuseTheRecord)
{
    // One row wider than the image library makes pictures, its 268 MB of pixel bytes present:
    // the record is refused rather than leaving them to be read as whatever follows.
    constexpr std::int32_t kWidth = 0x7FFFFFF0;
    ByteWriter w = Head(kWidth, 1);
    QByteArray bytes = w.Bytes();
    bytes.append(QByteArray(static_cast<qsizetype>(cBitmap::BytesPerRow(kWidth)), '\0'));
    CArchive in(bytes);
    try {
        in.ReadOwnedObjectT<cBitmap>();
        ADD_FAILURE() << "the record was read";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::generic);
    }
}

TEST(BitmapTest, TracingFollowsNeighboursAndEndsOnEveryPicture)
{
    cBitmap none;
    EXPECT_TRUE(none.TraceOutlines().polygons.empty());

    cBitmap b;
    ASSERT_TRUE(b.Create(8, 8));
    b.SetPixel(5, 5, true); // isolated
    EXPECT_TRUE(b.TraceOutlines().polygons.empty());
    // Two neighbours in column 0 and row 0: there and back, one polygon from each.
    b.SetPixel(0, 0, true);
    b.SetPixel(1, 0, true);
    cBitmap::Trace t = b.TraceOutlines();
    ASSERT_EQ(t.polygons.size(), 2u);
    EXPECT_EQ(t.polygons[0], (std::vector<CPoint>{{0, 0}, {1, 0}, {0, 0}}));
    EXPECT_EQ(t.polygons[1], (std::vector<CPoint>{{1, 0}, {0, 0}, {1, 0}}));
    EXPECT_FALSE(t.truncated);
    EXPECT_TRUE(b.GetPixel(5, 5)); // the picture itself is untouched

    // A filled block: walks that start inside it follow the border and never return to
    // their start; each ends when its walk repeats.
    cBitmap block;
    ASSERT_TRUE(block.Create(40, 40));
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 40; ++y)
            block.SetPixel(x, y, true);
    t = block.TraceOutlines();
    EXPECT_EQ(t.polygons.size(), 1600u);
    EXPECT_FALSE(t.truncated);
    for (const auto& p : t.polygons)
        ASSERT_LE(p.size(), 40u * 40u * 8u + 1u);

    // A picture with more pixels than polygons allowed stops at the bound and says so.
    cBitmap large;
    ASSERT_TRUE(large.Create(300, 300));
    for (int x = 0; x < 300; x += 2)
        for (int y = 0; y < 300; ++y)
            large.SetPixel(x, y, true);
    t = large.TraceOutlines();
    EXPECT_TRUE(t.truncated);
    EXPECT_LE(t.polygons.size(), cBitmap::kMaxTracePolygons);
}

TEST(BitmapTest, ConvertingWrapsTheTracesInPolygonsAndPassesOnTheBound)
{
    std::vector<std::unique_ptr<cPCBObject>> objects;
    bool truncated = true;
    cBitmap none;
    EXPECT_FALSE(none.ConvertToObjects(objects, truncated));
    EXPECT_TRUE(objects.empty());
    EXPECT_FALSE(truncated);

    cBitmap b;
    ASSERT_TRUE(b.Create(8, 8));
    b.SetPixel(5, 5, true);
    // Read but nothing traced: true with no objects.
    EXPECT_TRUE(b.ConvertToObjects(objects, truncated));
    EXPECT_TRUE(objects.empty());
    // Diagonal neighbours, away from the isolated pixel.
    b.SetPixel(0, 7, true);
    b.SetPixel(1, 6, true);
    ASSERT_TRUE(b.ConvertToObjects(objects, truncated));
    ASSERT_EQ(objects.size(), 2u);
    const cBitmap::Trace trace = b.TraceOutlines();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const auto* pPoly = dynamic_cast<const cPoly*>(objects[i].get());
        ASSERT_NE(pPoly, nullptr);
        EXPECT_EQ(std::vector<CPoint>(pPoly->Points().begin(), pPoly->Points().end()),
                  trace.polygons[i]);
        EXPECT_EQ(pPoly->GetWidth(), cPoly().GetWidth());
    }
    EXPECT_FALSE(truncated);

    // Every other column set: more polygons than allowed.
    cBitmap large;
    ASSERT_TRUE(large.Create(300, 300));
    for (int x = 0; x < 300; x += 2)
        for (int y = 0; y < 300; ++y)
            large.SetPixel(x, y, true);
    objects.clear();
    ASSERT_TRUE(large.ConvertToObjects(objects, truncated));
    EXPECT_TRUE(truncated);
    EXPECT_EQ(objects.size(), large.TraceOutlines().polygons.size());
}

// A pixel's middle on the board is where the drawing puts it, for turned and mirrored boxes.
TEST(BitmapTest, PixelMiddlesFollowTheBoxAndTheMatrix)
{
    cBitmap b;
    ASSERT_TRUE(b.Create(5, 3));
    b.SetBox({1000, -2000, 6000, 1000});
    EXPECT_EQ(b.PixelToBoard(0, 0), (CPoint{1500, -1500}));
    EXPECT_EQ(b.PixelToBoard(4, 2), (CPoint{5500, 500}));
    for (std::int32_t angle : {300, 900, 1350, -450}) {
        SCOPED_TRACE(angle);
        b.SetMatrix(Matrix());
        b.SetBox({1000, -2000, 6000, 1000});
        b.Rotate(angle, 0, 0, nullptr);
        if (angle < 0)
            b.Mirror(0, 0, 0, 1000);
        const Matrix& m = b.GetMatrix();
        const double det = m.a * m.d - m.b * m.c;
        const CRect box = b.GetRect().Normalized();
        for (int col = 0; col < 5; ++col) {
            for (int row = 0; row < 3; ++row) {
                const CPoint p = b.PixelToBoard(col, row);
                // Back through the Matrix into the box: the pixel's middle, within rounding.
                const double ox = (m.d * (p.x - m.tx) - m.b * (p.y - m.ty)) / det;
                const double oy = (m.a * (p.y - m.ty) - m.c * (p.x - m.tx)) / det;
                EXPECT_NEAR((ox - box.left) * 5 / box.Width(), col + 0.5, 0.01);
                EXPECT_NEAR((oy - box.top) * 3 / box.Height(), row + 0.5, 0.01);
            }
        }
    }
}

TEST(BitmapTest, DownsamplingKeepsUniformColoursAndNeedsFourTimesTheSize)
{
    CDib32 source, target;
    ASSERT_TRUE(source.Create(16, 8));
    ASSERT_TRUE(target.Create(4, 2));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            source.SetPixel(x, y, 0x00C08040);
    target.Downsample4(source);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.Pixel(x, y), 0x00C08040u);

    // One white source pixel at (4, 4) lands in target (1, 1) with the centre weight.
    CDib32 dot, small;
    ASSERT_TRUE(dot.Create(16, 16));
    ASSERT_TRUE(small.Create(4, 4));
    dot.SetPixel(4, 4, 0x00FFFFFF);
    small.Downsample4(dot);
    const std::uint32_t c = (255 * 4924) >> 16;
    EXPECT_EQ(small.Pixel(1, 1), (c << 16) | (c << 8) | c);
    EXPECT_EQ(small.Pixel(2, 2), 0u);

    CDib32 odd, untouched;
    ASSERT_TRUE(odd.Create(17, 8));
    ASSERT_TRUE(untouched.Create(4, 2));
    untouched.SetPixel(0, 0, 7);
    untouched.Downsample4(odd);
    EXPECT_EQ(untouched.Pixel(0, 0), 7u);
}

// A bitmap turned by 30 degrees, drawn through the object at three zooms: every device pixel
// shows ink exactly when the inverse mapping of its centre lands on a set pixel (one pixel of
// slack at cell borders).
TEST(BitmapTest, TurnedBitmapLandsWhereTheInverseMappingSays)
{
    cBitmap b;
    ASSERT_TRUE(b.Create(6, 4));
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 4; ++y)
            b.SetPixel(x, y, (x + 2 * y) % 3 == 0 || y == 0);
    b.SetLayer(1);
    for (double zoom : {0.4, 1.0, 30.0}) {
        SCOPED_TRACE(zoom);
        // Cells of 12 to 110 device pixels, so the pictures stay small at every zoom.
        const auto cell = static_cast<std::int32_t>(2000 / std::sqrt(zoom));
        b.SetMatrix(Matrix());
        b.SetBox({0, 0, 6 * cell, 4 * cell});
        b.Rotate(300, 0, 0, nullptr);
        b.Offset(2 * cell, cell / 2);
        const double k = zoom * 0.01;
        const int size = int(std::ceil(7 * cell * k)) + 2;
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setTransform(QTransform(1, 0, 0, -1, 0, size)); // y up
        CDrawContext dc;
        dc.Attach(&painter, zoom, 0xFFFFFFFF);
        dc.SetLayer(1, 0xFFFFFF);
        b.Draw(dc);
        painter.end();
        if (zoom == 1.0)
            image.save(TestOutputPath(QStringLiteral("bitmap-turned.png")));
        const Matrix& m = b.GetMatrix();
        const double det = m.a * m.d - m.b * m.c;
        const CRect box = b.GetRect();
        int mismatches = 0, inked = 0;
        for (int py = 0; py < size; ++py) {
            for (int px = 0; px < size; ++px) {
                const double lx = (px + 0.5) / k, ly = (size - py - 0.5) / k;
                const double ox = (m.d * (lx - m.tx) - m.b * (ly - m.ty)) / det;
                const double oy = (m.a * (ly - m.ty) - m.c * (lx - m.tx)) / det;
                const double col = (ox - box.left) * 6 / box.Width();
                const double row = (oy - box.top) * 4 / box.Height();
                const bool ink =
                    reinterpret_cast<const QRgb*>(image.constScanLine(py))[px] == 0xFFFFFFFFu;
                inked += ink;
                const bool inside = col >= 0 && col < 6 && row >= 0 && row < 4;
                const bool want = inside && b.GetPixel(int(col), int(row));
                // Pixels whose centre lies within one device pixel of a cell border may go
                // either way.
                const double margin = 1.5 / k / cell;
                const double fc = col - std::floor(col), fr = row - std::floor(row);
                const bool border =
                    fc < margin || fc > 1 - margin || fr < margin || fr > 1 - margin;
                if (ink != want && !border)
                    ++mismatches;
            }
        }
        EXPECT_GT(inked, 0);
        EXPECT_EQ(mismatches, 0);
    }
}
