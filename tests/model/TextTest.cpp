/*
 * Checks text objects from their stored bytes to their pixels: archive records, Windows-1252
 * conversion, measured boxes, drawing, labels attached to a footprint, and the legend width rule.
 * Drawing is tested by rendering into an image and either mapping ink pixels back into the text's
 * box or comparing two pictures with a pixel of tolerance. Expected records are written field by
 * field, so a change in the stored layout shows up as a byte difference. Board coordinates have y
 * up, which is why the helpers flip the y axis for QPainter. Angles are in tenths of a degree.
 */
#include "model/CDRCError.h"
#include "model/CDRCErrorList.h"
#include "model/CDrawContext.h"
#include "model/CLinkArray.h"
#include "model/CRecordingDrawContext.h"
#include "model/DesignRuleValues.h"
#include "model/Geometry.h"
#include "model/LayerTable.h"
#include "model/StrokeFont.h"
#include "model/Windows1252.h"
#include "model/cText.h"
#include "platform/CArchive.h"
#include "platform/CProfile.h"
#include "tests/common/ByteWriter.h"
#include "tests/common/TestEnvironment.h"
#include "tests/model/FakeFootprint.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <gtest/gtest.h>

namespace {

class TextTest : public ::testing::Test {
protected:
    // Stroke faces are loaded by name from this folder; without it the default face would not be
    // found and texts would measure as -1.
    void SetUp() override { SetStrokeFontFolder(QStringLiteral(TAVO_BUILD_DIR)); }
};

// The font record's 60 bytes, built field by field.
void WriteFont(ByteWriter& w, const FontRecord& f)
{
    w.I32(f.lfHeight).I32(f.lfWidth).I32(f.lfEscapement).I32(f.lfOrientation).I32(f.lfWeight);
    for (std::uint8_t b : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision,
                           f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily})
        w.U8(b);
    for (char c : f.lfFaceName)
        w.U8(static_cast<std::uint8_t>(c));
}

QByteArray Store(const cPCBObject& object)
{
    // The archive gets the object's address and the caller keeps ownership, so the same text can
    // be stored, changed and stored again.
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
        // The box and the matrix are taken from the text itself: this test pins down the order and
        // width of the stored fields, not the geometry that rotating produces.
        const CRect& r = text.GetRect();
        w.I32(r.left).I32(r.top).I32(r.right).I32(r.bottom);
        const Matrix& m = text.GetMatrix();
        for (double v : {m.a, m.b, m.tx, m.c, m.d, m.ty})
            w.F64(v);
        w.I32(0);
        WriteFont(w, font);
        // The text is stored as a length byte followed by its characters, with no terminator.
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

        // Three bytes less removes the two-byte owner word and the last character, so reading has
        // to fail inside the text and not merely at the end.
        CArchive cut(stored.left(stored.size() - 3));
        EXPECT_THROW(cut.ReadOwnedObjectT<cText>(), CArchiveException);
    }
}

TEST_F(TextTest, StoredBytesDecodeAsWindows1252AndEncodeBackUnchanged)
{
    QByteArray all;
    // Starting at 1 puts byte b at index b - 1, hence the -1 below. The range includes the five
    // codes that Windows-1252 leaves unassigned, such as 0x81, and these must survive the round
    // trip too.
    for (int b = 1; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString s = DecodeWindows1252(all);
    EXPECT_EQ(s[0x80 - 1], QChar(0x20AC));
    EXPECT_EQ(s[0xE9 - 1], QChar(0xE9));
    EXPECT_EQ(EncodeWindows1252(s), all);
    // A character outside the code page cannot be stored and turns into a question mark.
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
    // Pixels per board unit: at zoom 1 a height of 2000 is 20 pixels. The 40 added to width and
    // height below are the two margins of 20.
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
    // Painting has to be finished before the pixels are read.
    painter.end();
    CRect box;
    Matrix m;
    text.GetPlacement(box, m);
    Matrix toDevice = dc.GetMatrix();
    // Takes box coordinates through the text's placement and then the context's matrix, which is
    // the way the ink got where it is. The loop below runs it backwards.
    const Matrix full = Matrix::Multiply(toDevice, m);
    const double det = full.a * full.d - full.b * full.c;
    const QTransform back = device.inverted();
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(out.image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // The mask removes the alpha byte. Any pixel that is not pure black counts, including
            // faint antialiased edges.
            if ((line[x] & 0xFFFFFF) == 0)
                continue;
            // Pixel centre to logical, then back through the object's Matrix.
            const QPointF l = back.map(QPointF(x + 0.5, y + 0.5));
            // Inverts the matrix by hand: take off the translation, then solve the two linear
            // equations with the determinant. The determinant is negative for a mirrored text, and
            // the division still gives the right signs.
            const double lx = l.x() - full.tx, ly = l.y() - full.ty;
            out.ink.push_back(
                {(full.d * lx - full.b * ly) / det, (full.a * ly - full.c * lx) / det});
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
            // The mirror column is combined into the flags as it stands, so its 2 is a flag bit
            // and not a count.
            text.SetFlags((c.stroke ? cText::kFlagStroke : 0) | c.mirror, 0xFF);
            text.SetText(c.stroke ? "HAMW1" : "HAMWH");
            text.Rotate(c.angle, 0, 0, nullptr);
            const Rendered r = Render(text, zoom);
            ASSERT_FALSE(r.ink.empty());
            if (zoom == 1.0)
                r.image.save(
                    TestOutputPath(QStringLiteral("text-%1.png")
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
            // Being inside the box is not enough for outline text: a text drawn far too narrow
            // would pass the limits above, so the gaps at both ends are bounded as well.
            if (!c.stroke) {
                // The last advance ends at the box's right edge: the ink stops short of it by
                // the side bearing and the share of the 10 % widening that falls on it.
                EXPECT_LT(minX - box.left, 0.2 * box.Height() + slack);
                EXPECT_LT(box.right - maxX, 0.2 * box.Height() + slack);
            }
        }
    }
}

TEST_F(TextTest, ExtentsAndBoxesFollowTheFontRules)
{
    cText fresh;
    // A new text's box is a preset and not a measurement: by the rule checked below, an extent of
    // 20 would put the right edge at 10 * 20 + 50 = 250.
    EXPECT_EQ(fresh.GetRect(), (CRect{-200, -200, 400, 400}));
    EXPECT_EQ(fresh.GetFlags(), cText::kFlagStroke);
    EXPECT_EQ(fresh.GetTextExtent(), (TextExtent{20, 20}));

    const auto extent = [](std::int32_t width) {
        cText t;
        FontRecord f = FontRecord::Default();
        f.lfWidth = width;
        t.SetFont(f);
        t.SetTextBytes("W1a");
        return t.GetTextExtent();
    };
    // Widths below 500 measure as 1000, as they draw; 500 is taken as it is.
    EXPECT_EQ(extent(400), extent(1000));
    EXPECT_EQ(extent(499), extent(1000));
    EXPECT_NEAR(extent(500).cx, extent(1000).cx / 2, 1);
    EXPECT_EQ(extent(750).cy, 300);

    // A stroke box is the extent plus the pen in both directions; the new text's base line
    // starts at its box's corner (-200, -200).
    cText t;
    t.SetText("W1a");
    const TextExtent e = t.GetTextExtent();
    // The extent is a tenth of the board size. From the corner at -200 the box grows by ten times
    // the extent plus 250, which gives the + 50 here.
    EXPECT_EQ(t.GetRect(), (CRect{-200, -200, 10 * e.cx + 50, 10 * e.cy + 50}));
    // A face that cannot be loaded measures -1 by -1.
    FontRecord missing = FontRecord::Default();
    missing.SetFace("no-such-face");
    t.SetFont(missing);
    EXPECT_EQ(t.GetTextExtent(), (TextExtent{-1, -1}));
    t.RecalcRect();
    // The failed measurement goes through the same rule: -200 + 10 * -1 = -210, plus 250 makes 40,
    // so the box keeps a positive size.
    EXPECT_EQ(t.GetRect(), (CRect{-200, -200, -210 + 250, -210 + 250}));
}

TEST_F(TextTest, NewTextKeepsTheStartAndDirectionOfItsBaseLine)
{
    // Returns the board position of the base line's start and its direction. With y up, box.top is
    // the lower edge in the picture, so the line runs from (left, top) to (right, top) before the
    // placement turns it.
    const auto baseLine = [](const cText& t) {
        CRect box;
        Matrix m;
        t.GetPlacement(box, m);
        CPoint p[2] = {{box.left, box.top}, {box.right, box.top}};
        TransformPoints(p, 2, &m);
        return std::pair{p[0], AngleOf(double(p[1].y) - p[0].y, double(p[1].x) - p[0].x)};
    };
    cText t;
    t.SetText("AB");
    t.Rotate(300, 1000, 2000, nullptr);
    t.Offset(12345, -6789);
    const auto before = baseLine(t);
    // The longer text makes a new box; the start may move by a unit through rounding, but the
    // angle has to stay exact.
    t.SetText("A much longer text");
    const auto after = baseLine(t);
    EXPECT_NEAR(after.first.x, before.first.x, 1);
    EXPECT_NEAR(after.first.y, before.first.y, 1);
    EXPECT_EQ(after.second, before.second);

    // A reflected text draws reflected, and comes back from RecalcRect turned by 180 degrees.
    cText m;
    m.SetText("AB");
    // Reflects about the vertical line x = 0. The base line's start goes from -200 to 200 and the
    // line then runs to the left, which is the 1800 expected after RecalcRect has replaced the
    // reflection by a half turn.
    m.Mirror(0, -100, 0, 100);
    CRect box;
    Matrix placement;
    m.GetPlacement(box, placement);
    EXPECT_TRUE(Matrix::IsMirroring(&placement));
    m.RecalcRect();
    EXPECT_EQ(baseLine(m).first, (CPoint{200, -200}));
    EXPECT_EQ(baseLine(m).second, 1800);
    m.GetPlacement(box, placement);
    EXPECT_FALSE(Matrix::IsMirroring(&placement));
}

TEST_F(TextTest, DefaultFontComesFromTheSettingsWithOnlyTheFontFlags)
{
    ClearTestSettings();
    cText t;
    t.LoadDefaultFont();
    EXPECT_EQ(t.GetFont().lfHeight, 2000);
    EXPECT_EQ(t.GetFont().lfWidth, 750);
    EXPECT_EQ(t.GetFont().lfWeight, 200);
    EXPECT_STREQ(t.GetFont().lfFaceName, "standard");
    EXPECT_EQ(t.GetFlags(), cText::kFlagStroke);

    CProfile::WriteString(QStringLiteral("DefaultFont"), QStringLiteral("TextFace"),
                          QStringLiteral("A face name longer than thirty-two characters"));
    // -1 sets all bits, which shows that loading takes over just the font flags from the settings
    // and leaves the locked flag of the object as it was.
    CProfile::WriteInt(QStringLiteral("DefaultFont"), QStringLiteral("TextFlags"), -1);
    CProfile::WriteInt(QStringLiteral("DefaultFont"), QStringLiteral("TextHeight"), 1500);
    t.SetFlags(cPCBObject::kFlagLocked, 0xFFFFFFFF);
    t.LoadDefaultFont();
    EXPECT_EQ(t.GetFlags(), cPCBObject::kFlagLocked | cText::kFontFlags);
    EXPECT_EQ(t.GetFont().lfHeight, 1500);
    // The face field holds 32 bytes, so a longer name is cut to 31 characters and a terminating
    // zero.
    EXPECT_EQ(t.GetFont().FaceLength(), 31);
    // Settings outlive the test. The checks above are all EXPECTs, so this line is reached even
    // when one of them fails.
    ClearTestSettings();
}

TEST_F(TextTest, LabelsDrawALeaderLineAndHandTheirLinkToACopy)
{
    FakeFootprint fp;
    fp.m_placement.tx = 10000;
    fp.AddChild({0, 0, 1000, 1000}, kLayerTop);
    fp.AddChild({-3000, 5000, -2000, 6000}, kLayerTop);
    cText label;
    label.SetBox({0, 0, 0, 0});
    label.SetText("U1");
    label.Offset(13000, 2000);
    fp.Attach(IFootprint::kLabelName, label);

    CPoint child, own;
    ASSERT_TRUE(label.GetLeaderLine(child, own));
    // The placement moves the first child to x 10000 to 11000 and the second to 7000 to 8000. The
    // line starts at the corner of the nearer child, (11000, 1000), and ends at the label's own
    // start.
    EXPECT_EQ(child, (CPoint{11000, 1000}));
    EXPECT_EQ(own, (CPoint{13000, 2000}));
    const CRect bounds = label.GetBoundingRect();
    // The bounds take in the leader line as well as the text; otherwise they would begin at 13000.
    EXPECT_EQ(bounds.left, 11000);
    EXPECT_EQ(bounds.top, 1000);

    CRecordingDrawContext dc;
    dc.SetLayer(label.GetLayer(), 0);
    label.DrawSelected(dc, 1);
    ASSERT_FALSE(dc.Calls().empty());
    EXPECT_EQ(dc.Calls().back().op, QStringLiteral("Line"));
    EXPECT_EQ(dc.Calls().back().args, (std::vector<CPoint>{{11000, 1000}, {13000, 2000}}));

    CLinkArray links;
    label.CollectLinks(links);
    ASSERT_EQ(links.GetCount(), 1);
    EXPECT_EQ(links[0].pObject, &fp);
    EXPECT_EQ(links[0].kind, IFootprint::kLabelName);
    EXPECT_EQ(links[0].pTarget, &label);
    // While the footprint is marked, the label reports no link to it.
    fp.SetMark(true);
    CLinkArray none;
    label.CollectLinks(none);
    EXPECT_EQ(none.GetCount(), 0);
    fp.SetMark(false);

    auto copy = label.Clone(nullptr);
    EXPECT_EQ(static_cast<cText&>(*copy).GetOwner(), nullptr);
    // A clone starts without an owner. Taking over the links makes the footprint point to the copy
    // and clears the original's owner, so the footprint has one name label at a time.
    label.TakeOverLinks(copy.get());
    EXPECT_EQ(static_cast<cText&>(*copy).GetOwner(), &fp);
    EXPECT_EQ(fp.GetLabel(IFootprint::kLabelName), copy.get());
    EXPECT_EQ(label.GetOwner(), nullptr);
}

TEST_F(TextTest, OverlayTextChecksItsPenAgainstTheLegendWidthRule)
{
    DesignRuleValues rules;
    rules.Value(DesignRule::kLineTextWidth) = 200;
    const std::uint32_t on = RuleRow(DesignRule::kLineTextWidth).enableBit;
    // The limit is 200: a pen of 150 fails, and 200 itself passes. The same thin pen is accepted
    // when the rule's bit is off or when the text is not on an overlay layer.
    for (const auto& [enable, pen, layer, errors] :
         {std::tuple{on, 150, kLayerTopOverlay, 1u}, std::tuple{0u, 150, kLayerTopOverlay, 0u},
          std::tuple{on, 200, kLayerTopOverlay, 0u}, std::tuple{on, 150, kLayerDrawing, 0u}}) {
        rules.m_enableMask = enable;
        cText t;
        FontRecord f = FontRecord::Default();
        f.lfWeight = pen;
        t.SetFont(f);
        t.SetLayer(layer);
        CDRCErrorList list;
        EXPECT_EQ(t.CheckDRC(rules, list, nullptr, false), int(errors));
        ASSERT_EQ(list.GetCount(), errors);
        if (errors) {
            EXPECT_EQ(list.GetAt(0).GetType(), DRCError::kLegendWidth);
        }
        // The visited flag is set whether or not the check found an error, or was even enabled.
        EXPECT_TRUE(t.GetFlags() & cPCBObject::kFlagVisited);
    }
}

namespace {

// The text drawn into a fresh image through the matrix (logical = micrometres x 0.1), y up.
QImage Draw(const QByteArray& text, const CRect& box, std::uint32_t flags, const FontRecord& f,
            const Matrix& m)
{
    QImage image(400, 120, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // Puts the origin at pixel (200, 100) with y up. At zoom 1 a box from x 200 to 15200 covers
    // pixel columns 202 to 352, so its reflection about the origin fits the image too.
    painter.setTransform(QTransform(1, 0, 0, -1, 200, 100));
    CDrawContext dc;
    dc.Attach(&painter, 1.0, 0xFFFFFFFF);
    dc.SetLayer(3, 0xFFFFFF);
    const Matrix full = Matrix::Multiply(dc.GetMatrix(), m);
    dc.Text(text.constData(), box, flags, f, &full);
    painter.end();
    return image;
}

// Ink pixels of either picture with no ink within one pixel in the other: glyph points are
// truncated to whole logical units, so a mirrored stroke may land one pixel over.
int Differences(const QImage& a, const QImage& b)
{
    const auto ink = [](const QImage& im, int x, int y) {
        // Positions outside the image count as empty, which lets the neighbour search run over the
        // edges.
        return x >= 0 && y >= 0 && x < im.width() && y < im.height() &&
               (im.pixel(x, y) & 0xFFFFFF) != 0;
    };
    const auto near = [&](const QImage& im, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (ink(im, x + dx, y + dy))
                    return true;
        return false;
    };
    int n = 0;
    // Counts both ways, so ink missing from either picture is noticed.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += (ink(a, x, y) && !near(b, x, y)) + (ink(b, x, y) && !near(a, x, y));
    return n;
}

} // namespace

TEST_F(TextTest, MirrorFlagAndMirroringMatrixCancelAndLongTextsStopAt256Characters)
{
    FontRecord stroke = FontRecord::Default();
    FontRecord outline = FontRecord::Default();
    outline.SetFace("DejaVu Sans");
    Matrix reflect;
    reflect.a = -1.0;
    // The two boxes are reflections of each other about x = 0. Text drawn in the first through the
    // reflecting matrix therefore lands where the second lies, and the pictures can be compared
    // directly.
    const CRect box{200, -500, 15200, 2500};
    const CRect reflected{-15200, -500, -200, 2500};
    for (const auto& [f, kind] : {std::pair{stroke, cText::kFlagStroke}, std::pair{outline, 0u}}) {
        SCOPED_TRACE(kind);
        const QImage plain = Draw("Fg1", reflected, kind, f, Matrix());
        const QImage cancelled = Draw("Fg1", box, kind | cText::kFlagMirrored, f, reflect);
        EXPECT_LE(Differences(plain, cancelled), 4);
        // Either one alone mirrors the text: a picture that differs from the plain one.
        const QImage mirrored = Draw("Fg1", reflected, kind | cText::kFlagMirrored, f, Matrix());
        EXPECT_GT(Differences(plain, mirrored), 50);
        EXPECT_LE(Differences(mirrored, Draw("Fg1", box, kind, f, reflect)), 4);
    }
    // Characters after the 256th are not drawn.
    const QByteArray first(256, 'W');
    const CRect wide{-19000, -500, 19000, 1500};
    EXPECT_EQ(
        Differences(Draw(first, wide, cText::kFlagStroke, stroke, Matrix()),
                    Draw(first + QByteArray(44, 'W'), wide, cText::kFlagStroke, stroke, Matrix())),
        0);
}

// A property change swaps the text, font and font flags in; a label whose text changes hands
// its new text to its footprint, both ways of the swap.
TEST_F(TextTest, SwappingALabelsTextUpdatesItsFootprint)
{
    FakeFootprint fp;
    cText label;
    label.SetText("U1");
    fp.Attach(IFootprint::kLabelIdentifier, label);
    auto copy = label.Clone(nullptr);
    auto& edited = static_cast<cText&>(*copy);
    // The mask covers the font flags, so this sets the mirrored flag and clears the stroke flag in
    // one go.
    edited.SetFlags(cText::kFlagMirrored, cText::kFontFlags);
    FontRecord f = FontRecord::Default();
    f.lfHeight = 1234;
    edited.SetFont(f);
    label.CopyGeometry(edited);
    EXPECT_EQ(fp.m_synced, -1); // same text: the footprint is left alone
    EXPECT_EQ(label.GetFont().lfHeight, 1234);
    EXPECT_EQ(label.GetFlags() & cText::kFontFlags, cText::kFlagMirrored);
    // The copy has no owner, so changing its text does not reach the footprint; that happens when
    // the label takes the new text in the next call.
    edited.SetTextBytes("U7");
    label.CopyGeometry(edited);
    EXPECT_EQ(label.GetText(), QByteArray("U7"));
    EXPECT_EQ(fp.m_synced, 1);
    // The owner is not part of the swap: the label stays attached although the copy had none.
    EXPECT_EQ(label.GetOwner(), &fp);
}
