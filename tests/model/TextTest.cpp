#include "model/CDrawContext.h"
#include "model/CRecordingDrawContext.h"
#include "model/StrokeFont.h"
#include "model/Windows1252.h"
#include "model/cText.h"
#include "platform/CArchive.h"
#include "platform/CProfile.h"
#include "tests/common/ByteWriter.h"
#include "tests/common/TestEnvironment.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class TextTest : public ::testing::Test {
protected:
    void SetUp() override { SetStrokeFontFolder(QStringLiteral(TAVO_BUILD_DIR)); }
};

// The font record's 60 bytes, built field by field.
void WriteFont(ByteWriter& w, const FontRecord& f)
{
    w.I32(f.lfHeight).I32(f.lfWidth).I32(f.lfEscapement).I32(f.lfOrientation).I32(f.lfWeight);
    for (std::uint8_t b : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet,
                           f.lfOutPrecision, f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily})
        w.U8(b);
    for (char c : f.lfFaceName)
        w.U8(static_cast<std::uint8_t>(c));
}

QByteArray Store(const cPCBObject& object)
{
    CArchive out;
    out.WriteObject(&object);
    return out.TakeBuffer();
}

} // namespace

TEST_F(TextTest, RecordsOfStrokeOutlineMirroredAndRotatedTextsRoundTripByteForByte)
{
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::int32_t angle;
        const char* face;
        QByteArray text;
    };
    // 0xE9 and 0x80 are e-acute and the euro sign in Windows-1252.
    const Case cases[] = {
        {"stroke", cText::kFlagStroke, 0, "standard", QByteArray("R12")},
        {"outline", 0, 0, "DejaVu Sans", QByteArray("Caf\xE9 \x80", 6)},
        {"mirrored", cText::kFlagStroke | cText::kFlagMirrored, 0, "serif", QByteArray("MIR")},
        {"rotated inverted", cText::kFlagInverted, 300, "Liberation Serif", QByteArray("x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cText text;
        text.SetFlags(c.flags, 0xFFFFFFFF);
        text.SetLayer(3);
        FontRecord font = FontRecord::Default();
        font.SetFace(c.face);
        // Bytes after the face's end belong to the record as well.
        font.lfFaceName[30] = 'Z';
        font.lfWeight = 700;
        font.lfItalic = 1;
        font.lfQuality = 5;
        text.SetFont(font);
        text.SetText(c.text);
        text.Rotate(c.angle, 100, 200, nullptr);
        const QByteArray stored = Store(text);

        ByteWriter w;
        w.NewClass("cText");
        w.U32(text.GetFlags()).I32(3);
        const CRect& r = text.GetRect();
        w.I32(r.left).I32(r.top).I32(r.right).I32(r.bottom);
        const Matrix& m = text.GetMatrix();
        for (double v : {m.a, m.b, m.tx, m.c, m.d, m.ty})
            w.F64(v);
        w.I32(0);
        WriteFont(w, font);
        w.U8(static_cast<std::uint8_t>(c.text.size())).Chars(c.text.constData());
        w.U16(0); // no owner
        EXPECT_EQ(stored.toHex(), w.Bytes().toHex());

        CArchive in(stored);
        auto loaded = in.ReadOwnedObjectT<cText>();
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(loaded->GetText(), c.text);
        EXPECT_EQ(loaded->GetFont(), font);
        EXPECT_EQ(loaded->GetType(), cPCBObject::kTypeText);
        EXPECT_EQ(Store(*loaded), stored);

        CArchive cut(stored.left(stored.size() - 3));
        EXPECT_THROW(cut.ReadOwnedObjectT<cText>(), CArchiveException);
    }
}

TEST_F(TextTest, StoredBytesDecodeAsWindows1252AndEncodeBackUnchanged)
{
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString s = DecodeWindows1252(all);
    EXPECT_EQ(s[0x80 - 1], QChar(0x20AC));
    EXPECT_EQ(s[0xE9 - 1], QChar(0xE9));
    EXPECT_EQ(EncodeWindows1252(s), all);
    EXPECT_EQ(EncodeWindows1252(QStringLiteral("\u4E2D")), QByteArray("?"));
}

namespace {

struct Rendered {
    QImage image;
    // Ink pixels in the text's own box coordinates (micrometres).
    std::vector<QPointF> ink;
};

// Draws the text alone, y up, with a margin of 20 pixels around its board bounds.
Rendered Render(cText& text, double zoom)
{
    const CRect b = text.GetBoundingRect();
    const double k = zoom * 0.01;
    const int w = int(std::ceil((b.right - b.left) * k)) + 40;
    const int h = int(std::ceil((b.bottom - b.top) * k)) + 40;
    Rendered out;
    out.image = QImage(w, h, QImage::Format_RGB32);
    out.image.fill(Qt::black);
    QPainter painter(&out.image);
    // Board (b.left, b.top) at device (20, h - 20), y up.
    QTransform device(1, 0, 0, -1, 20 - b.left * k, h - 20 + b.top * k);
    painter.setTransform(device);
    CDrawContext dc;
    dc.Attach(&painter, zoom, 0xFFFFFFFF);
    dc.SetLayer(text.GetLayer(), 0xFFFFFF);
    text.Draw(dc);
    painter.end();
    CRect box;
    Matrix m;
    text.GetPlacement(box, m);
    Matrix toDevice = dc.GetMatrix();
    const Matrix full = Matrix::Multiply(toDevice, m);
    const double det = full.a * full.d - full.b * full.c;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (out.image.pixelColor(x, y) == QColor(Qt::black))
                continue;
            // Pixel centre to logical, then back through the object's Matrix.
            const QPointF l = device.inverted().map(QPointF(x + 0.5, y + 0.5));
            const double lx = l.x() - full.tx, ly = l.y() - full.ty;
            out.ink.push_back({(full.d * lx - full.b * ly) / det, (full.a * ly - full.c * lx) / det});
        }
    }
    return out;
}

} // namespace

// At every zoom, straight, turned and mirrored: stroke text keeps its ink inside its box (a
// width of 400 per mille draws as 1000 and the box is measured the same way), and outline
// text spans its box from edge to edge.
TEST_F(TextTest, RenderedTextStaysInsideItsBoxAndOutlineTextFillsItsWidth)
{
    struct Case {
        const char* name;
        bool stroke;
        std::int32_t width;
        std::uint32_t mirror;
        std::int32_t angle;
    };
    const Case cases[] = {
        {"stroke 400", true, 400, 0, 0},       {"stroke 750 turned", true, 750, 0, 300},
        {"stroke mirrored", true, 1000, 2, 0}, {"outline", false, 0, 0, 0},
        {"outline turned", false, 0, 0, 300},  {"outline mirrored", false, 0, 2, 1200},
    };
    for (const Case& c : cases) {
        for (double zoom : {0.4, 1.0, 30.0}) {
            SCOPED_TRACE(testing::Message() << c.name << " at zoom " << zoom);
            cText text;
            text.SetLayer(3);
            FontRecord f = FontRecord::Default();
            f.lfHeight = 2000;
            f.lfWidth = c.width;
            f.lfWeight = 200;
            if (!c.stroke)
                f.SetFace("DejaVu Sans");
            text.SetFont(f);
            text.SetFlags((c.stroke ? cText::kFlagStroke : 0) | c.mirror, 0xFF);
            text.SetText(c.stroke ? "HAMW1" : "HAMWH");
            text.Rotate(c.angle, 0, 0, nullptr);
            const Rendered r = Render(text, zoom);
            ASSERT_FALSE(r.ink.empty());
            if (zoom == 1.0)
                r.image.save(QDir(TAVO_BUILD_DIR)
                                 .filePath(QStringLiteral("text-%1.png")
                                               .arg(QString::fromLatin1(c.name).replace(' ', '-'))));
            const CRect box = text.GetRect().Normalized();
            // Two and a half pixels of slack: glyph points are truncated to logical units.
            const double slack = 250.0 / zoom;
            double minX = 1e300, maxX = -1e300;
            for (const QPointF& p : r.ink) {
                minX = std::min(minX, p.x());
                maxX = std::max(maxX, p.x());
                ASSERT_GE(p.x(), box.left - slack);
                ASSERT_LE(p.x(), box.right + slack);
                ASSERT_GE(p.y(), box.top - slack);
                ASSERT_LE(p.y(), box.bottom + slack);
            }
            if (!c.stroke) {
                // The last advance ends at the box's right edge: the ink stops short of it by
                // the side bearing and the share of the 10 % widening that falls on it.
                EXPECT_LT(minX - box.left, 0.2 * box.Height() + slack);
                EXPECT_LT(box.right - maxX, 0.2 * box.Height() + slack);
            }
        }
    }
}
