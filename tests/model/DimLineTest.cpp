/*
 * Tests dimension lines from their stored record through their geometry to what is drawn. MakeDim
 * sets up a line with its bounds computed, GeometryOf exposes the measured values, Lines captures
 * the drawn polylines through a recording context, and Store gives the bytes an archive would
 * hold. The tests pin down exact thresholds and flag values, so a changed constant shows up as a
 * different coordinate, polyline count or byte. The last test paints a picture and checks only
 * that it can be saved.
 */
#include "model/CCoordinateCheck.h"
#include "model/CDRCError.h"
#include "model/CDRCErrorList.h"
#include "model/CRecordingDrawContext.h"
#include "model/DesignRuleValues.h"
#include "model/DisplayUnits.h"
#include "model/LayerTable.h"
#include "model/StrokeFont.h"
#include "model/cDimLine.h"
#include "platform/CArchive.h"
#include "tests/common/ByteWriter.h"
#include "tests/common/TestEnvironment.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

class DimLineTest : public ::testing::Test {
protected:
    // The folder is set before each test because labels may be drawn with the stroke font, and the
    // bounds include the label.
    void SetUp() override { SetStrokeFontFolder(QStringLiteral(TAVO_BUILD_DIR)); }
};

std::unique_ptr<cDimLine> MakeDim(CPoint s, CPoint e, std::int32_t offset, std::uint32_t flags)
{
    auto d = std::make_unique<cDimLine>();
    d->SetStart(s);
    d->SetEnd(e);
    d->SetOffset(offset);
    d->SetFlags(flags, 0xFFFFFFFF);
    d->SetLayer(kLayerMechanical);
    // The bounds come last because they depend on the points, offset and flags set above. A test
    // that changes the font afterwards has to compute them again.
    d->RecalcBounds(nullptr);
    return d;
}

QByteArray Store(const cPCBObject& object)
{
    CArchive out;
    out.WriteObject(&object);
    return out.TakeBuffer();
}

cDimLine::Geometry GeometryOf(const cDimLine& d)
{
    cDimLine::Geometry g;
    d.CalcGeometry(g);
    return g;
}

// Polylines of the drawing, without the label.
std::vector<std::vector<CPoint>> Lines(cDimLine& d, bool selected = false)
{
    CRecordingDrawContext dc;
    dc.SetLayer(d.GetLayer(), 0xFFFFFF);
    if (selected)
        d.DrawSelected(dc, 1);
    else
        d.Draw(dc);
    std::vector<std::vector<CPoint>> out;
    for (const RecordedCall& c : dc.Calls())
        if (c.op == QLatin1String("Polyline"))
            out.push_back(c.args);
    return out;
}

} // namespace

TEST_F(DimLineTest, RecordsOfEveryStyleRoundTripByteForByte)
{
    // The two lowest bits hold the unit and the bits from 0x10 to 0x80 the style. 0x73 combines
    // unit 3 with style 7, neither of which has a meaning of its own, to show that flags are
    // stored as they are and not tidied up.
    const std::uint32_t flagsList[] = {0x04, 0x15, 0x26, 0x104, 0x20, 0x12, 0x73};
    for (const std::uint32_t flags : flagsList) {
        SCOPED_TRACE(flags);
        auto d = MakeDim({1000, -2000}, {-31000, 7000}, -4321, flags);
        FontRecord f = FontRecord::Default();
        if (!(flags & cDimLine::kFlagStroke)) {
            f.SetFace("DejaVu Sans");
            f.lfWeight = 700;
        }
        // A byte behind the end of the face name shows that the whole name field is written and
        // read back, not just the text up to its terminator.
        f.lfFaceName[31] = 0x7F;
        d->SetFont(f);
        d->RecalcBounds(nullptr);
        const QByteArray stored = Store(*d);
        // The expected record is built by hand, independently of the class: flags, layer, bounds,
        // the two points, the offset and then the font. Changing the order or width of a field
        // breaks files that are already saved, even if storing and loading still agree with each
        // other.
        ByteWriter w;
        w.NewClass("cDimLine");
        const CRect& r = d->GetRect();
        w.U32(flags).I32(kLayerMechanical).I32(r.left).I32(r.top).I32(r.right).I32(r.bottom);
        w.I32(1000).I32(-2000).I32(-31000).I32(7000).I32(-4321);
        w.I32(f.lfHeight).I32(f.lfWidth).I32(0).I32(0).I32(f.lfWeight);
        for (int i = 0; i < 8; ++i)
            w.U8(0);
        for (char c : f.lfFaceName)
            w.U8(static_cast<std::uint8_t>(c));
        EXPECT_EQ(stored.toHex(), w.Bytes().toHex());

        CArchive in(stored);
        auto loaded = in.ReadOwnedObjectT<cDimLine>();
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(loaded->GetType(), cPCBObject::kTypeDimLine);
        EXPECT_EQ(Store(*loaded), stored);
        // With one byte missing the load must throw rather than return an object with a half-read
        // font.
        CArchive cut(stored.left(stored.size() - 1));
        EXPECT_THROW(cut.ReadOwnedObjectT<cDimLine>(), CArchiveException);
    }
}

// The largest font sizes a file may hold give labels reaching far past the coordinates a file
// may hold: the bounds stay within them, so that a saved board opens again.
TEST_F(DimLineTest, LabelsInTheLargestFontsKeepTheBoundsAFileMayHold)
{
    constexpr std::int32_t kMost = CCoordinateCheck::kLimit;
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::int32_t height, width;
    };
    const Case cases[] = {
        {"outline, tall", 0x04, -kMost, kMost},
        {"outline, tall positive", 0x04, kMost, 0},
        {"outline, wide", 0x04, 2000, kMost},
        {"stroke, heavy", 0x04 | cDimLine::kFlagStroke, kMost, kMost},
        {"vertical stroke", 0x02 | cDimLine::kFlagStroke, -kMost, kMost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = MakeDim({-1900000, -1900000}, {1900000, 1900000}, 40000, c.flags);
        FontRecord f = FontRecord::Default();
        if (!(c.flags & cDimLine::kFlagStroke))
            f.SetFace("DejaVu Sans");
        f.lfHeight = c.height;
        f.lfWidth = c.width;
        f.lfWeight = (c.flags & cDimLine::kFlagStroke) ? kMost : 400;
        d->SetFont(f);
        // MakeDim computed the bounds with the default font, so they must be computed again before
        // the range check means anything.
        d->RecalcBounds(nullptr);
        EXPECT_TRUE(CCoordinateCheck::InRange(*d))
            << d->GetRect().left << " " << d->GetRect().top << " " << d->GetRect().right << " "
            << d->GetRect().bottom;
        const QByteArray stored = Store(*d);
        CArchive in(stored);
        auto loaded = in.ReadOwnedObjectT<cDimLine>();
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(CCoordinateCheck::InRange(*loaded));
        loaded->RecalcBounds(nullptr);
        // Computing the bounds again after loading must give the same bytes, so the limited bounds
        // follow from the stored fields alone and do not drift from one save to the next.
        EXPECT_EQ(Store(*loaded), stored);
    }
}

TEST_F(DimLineTest, LabelsShowTheLengthRoundedToThreeDecimalsInTheUnit)
{
    struct Case {
        std::int32_t length; // micrometres
        std::uint32_t unit;
        const char* label;
    };
    // Trailing zeros are dropped: 500 micrometres are 0.019685 inch, which rounds to 0.020 and is
    // shown as 0.02. Unit 3 gives an empty label.
    const Case cases[] = {{12346, 0, "12.346 mm"}, {12345, 0, "12.345 mm"}, {500, 2, "0.02 \""},
                          {25400, 1, "1000 mil"},  {0, 0, "0 mm"},          {12346, 3, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The points differ only in x, so the free and the horizontal style must measure the same
        // length.
        for (std::uint32_t style : {cDimLine::kStyleFree, cDimLine::kStyleHorizontal}) {
            auto d = MakeDim({100, 100}, {100 + c.length, 100}, 5000, style | c.unit | 4);
            EXPECT_EQ(d->LabelText(GeometryOf(*d)), QByteArray(c.label));
        }
    }
    // 12.3458 mm along a slant.
    auto d = MakeDim({0, 0}, {7407, 9877}, 5000, 4);
    // The length has to stay fractional until the label is made. Cut to 12345 micrometres first,
    // it would read 12.345 mm.
    EXPECT_NEAR(GeometryOf(*d).length, 12345.8, 0.01);
    EXPECT_EQ(d->LabelText(GeometryOf(*d)), QByteArray("12.346 mm"));

    // The label is drawn through the text operation with the stroke bit as flag 1.
    CRecordingDrawContext dc;
    dc.SetLayer(d->GetLayer(), 0);
    d->Draw(dc);
    const auto text = std::find_if(dc.Calls().begin(), dc.Calls().end(),
                                   [](const RecordedCall& c) { return c.op == "Text"; });
    ASSERT_NE(text, dc.Calls().end());
    EXPECT_EQ(text->text, QStringLiteral("12.346 mm"));
    EXPECT_EQ(text->value, 1);
}

TEST_F(DimLineTest, GeometryOfEachStyleAndItsEdgeCases)
{
    // Free between equal points: direction (0, 1), the line off to the left.
    cDimLine::Geometry g = GeometryOf(*MakeDim({500, 500}, {500, 500}, 3000, 0x04));
    EXPECT_EQ(g.length, 0.0);
    EXPECT_EQ(g.f, 1.0);
    // The left-hand normal of (0, 1) is (-1, 0), so an offset of 3000 moves the line from x = 500
    // to x = -2500. Without the substitute direction, a zero length would leave no normal to
    // follow.
    EXPECT_EQ(g.lineStart, (CPoint{-2500, 500}));
    // Horizontal with equal x: the line at S.y + offset.
    g = GeometryOf(*MakeDim({500, 500}, {500, 900}, 3000, 0x14));
    EXPECT_EQ(g.length, 0.0);
    EXPECT_EQ(g.lineStart, (CPoint{500, 3500}));
    // The second extension runs from the end point to the dimension line: 3500 - 900 = 2600.
    EXPECT_EQ(g.secondExtension, (CPoint{0, 2600}));
    // Vertical going down.
    g = GeometryOf(*MakeDim({0, 0}, {1000, -8000}, 2000, 0x24));
    // The sign of the direction follows the end point, while the offset is simply added to the
    // start's x and does not change side.
    EXPECT_EQ(g.f, -1.0);
    EXPECT_EQ(g.lineStart, (CPoint{2000, 0}));
    EXPECT_EQ(g.lineEnd, (CPoint{2000, -8000}));
    EXPECT_EQ(g.middle, (CPoint{2000, -4000}));
    // Styles the sheet never sets measure as free.
    const cDimLine::Geometry free = GeometryOf(*MakeDim({0, 0}, {3000, 4000}, 1000, 0x04));
    g = GeometryOf(*MakeDim({0, 0}, {3000, 4000}, 1000, 0xF4));
    EXPECT_EQ(g.length, 5000.0);
    // For the 3-4-5 line the left-hand normal is (-0.8, 0.6), so both styles start the dimension
    // line at (-800, 600).
    EXPECT_EQ(g.lineStart, free.lineStart);
    EXPECT_EQ(g.middle, free.middle);

    // Extension lines only beyond 666.
    EXPECT_EQ(Lines(*MakeDim({0, 0}, {10000, 0}, 666, 0x14)).size(), 3u);
    // The three polylines are the dimension line and two arrowheads; the two extension lines make
    // it five.
    EXPECT_EQ(Lines(*MakeDim({0, 0}, {10000, 0}, 667, 0x14)).size(), 5u);
    // 3996 draws the arrows outside with tails; 3997 inside with the line.
    auto outside = MakeDim({0, 0}, {3996, 0}, 5000, 0x14);
    const auto lines = Lines(*outside);
    ASSERT_EQ(lines.size(), 6u);
    // An arrowhead is 1998 long and 666 to each side. Two of them fill 3996 exactly, so at that
    // length they still go outside and only a longer line takes them inside.
    EXPECT_EQ(lines[2], (std::vector<CPoint>{{-1998, 4334}, {0, 5000}, {-1998, 5666}}));
    EXPECT_EQ(lines[4], (std::vector<CPoint>{{0, 5000}, {-1998, 5000}}));
    // Arrows drawn outside reach past both measured points, so the bounds must include them.
    EXPECT_LE(outside->GetRect().left, -1998);
    // Two extension lines, two arrowheads and one line between them, where the outside form has
    // two separate tails.
    EXPECT_EQ(Lines(*MakeDim({0, 0}, {3997, 0}, 5000, 0x14)).size(), 5u);
    // Crosses while selected or with flag 0x100.
    EXPECT_EQ(Lines(*MakeDim({0, 0}, {10000, 0}, 5000, 0x14), true).size(), 9u);
    EXPECT_EQ(Lines(*MakeDim({0, 0}, {10000, 0}, 5000, 0x114)).size(), 9u);
}

TEST_F(DimLineTest, LabelsReadLeftToRightAndEditsKeepOrFreeTheStyle)
{
    // Right to left: the label is turned by 180 degrees less.
    auto d = MakeDim({10000, 0}, {0, 0}, 3000, 0x04);
    CRecordingDrawContext dc;
    dc.SetLayer(d->GetLayer(), 0);
    d->Draw(dc);
    // Points into the context's list of calls, so nothing more may be drawn into dc while it is in
    // use.
    const RecordedCall* text = nullptr;
    for (const RecordedCall& c : dc.Calls())
        if (c.op == QLatin1String("Text"))
            text = &c;
    ASSERT_TRUE(text);
    EXPECT_FALSE(Matrix::IsMirroring(&text->matrix));
    EXPECT_GT(text->matrix.a, 0.0); // no half turn left in the label's matrix

    auto h = MakeDim({0, 0}, {10000, 0}, 3000, 0x14);
    // The mirror axis is the vertical line x = 5000, which takes the start from 0 to 10000. A
    // horizontal line stays horizontal under it, so the style can be kept.
    h->Mirror(5000, -100, 5000, 100);
    EXPECT_EQ(h->GetStyle(), cDimLine::kStyleHorizontal);
    EXPECT_EQ(h->GetStart(), (CPoint{10000, 0}));
    // Angles are in tenths of a degree. After 45 degrees the measured direction is no longer an
    // axis, and keeping the horizontal style would change the length shown.
    h->Rotate(450, 0, 0, nullptr);
    EXPECT_EQ(h->GetStyle(), cDimLine::kStyleFree);

    // The middle handle sets the offset along the left-hand normal.
    auto m = MakeDim({0, 0}, {10000, 0}, 3000, 0x04);
    // For a line running to the right the left-hand normal points up, so a handle dragged to y =
    // -2000 gives a negative offset.
    m->MoveHandle(3, 5000, -2000, 0, nullptr);
    EXPECT_EQ(m->GetOffset(), -2000);
    // Moving the start of a horizontal line across keeps the dimension line where it was.
    auto s = MakeDim({0, 0}, {10000, 0}, 3000, 0x14);
    s->MoveHandle(1, 2000, 1000, 0, nullptr);
    // The line lies at the start's y plus the offset. With the start now at 1000, the offset must
    // fall from 3000 to 2000 to keep it at 3000.
    EXPECT_EQ(GeometryOf(*s).lineStart.y, 3000);
}

TEST_F(DimLineTest, CheckWarnsOnPhysicalLayersOnly)
{
    DesignRuleValues rules;
    for (const auto& [layer, errors] : {std::pair{kLayerTop, 1u}, std::pair{kLayerMechanical, 0u},
                                        std::pair{kLayerTopOverlay, 1u}}) {
        auto d = MakeDim({0, 0}, {1000, 0}, 3000, 0x04);
        d->SetLayer(layer);
        CDRCErrorList list;
        EXPECT_EQ(d->CheckDRC(rules, list, nullptr, false), errors ? 1 : 0);
        // A second check into the same list must not add the same error again, so the count below
        // stays at one.
        d->CheckDRC(rules, list, nullptr, false);
        ASSERT_EQ(list.GetCount(), errors);
        if (errors) {
            EXPECT_EQ(list.GetAt(0).GetType(), DRCError::kDimLineOnPhysicalLayer);
        }
    }
}

// Every style with both label sides, drawn for looking at.
TEST_F(DimLineTest, RenderedDimensionLinesPicture)
{
    QImage image(700, 500, QImage::Format_RGB32);
    image.fill(QColor(30, 30, 30));
    QPainter painter(&image);
    // Board coordinates have y upwards and image rows run downwards, so the picture is flipped and
    // shifted by its height.
    painter.setTransform(QTransform(1, 0, 0, -1, 0, image.height()));
    CDrawContext dc;
    dc.Attach(&painter, 1.0, 0xFFFFFFFF);
    dc.SetLayer(kLayerMechanical, 0x00FFFF);
    std::vector<std::unique_ptr<cDimLine>> lines;
    lines.push_back(MakeDim({5000, 5000}, {30000, 5000}, 5000, 0x14));
    lines.push_back(MakeDim({5000, 40000}, {30000, 30000}, 4000, 0x06));
    lines.push_back(MakeDim({40000, 5000}, {45000, 30000}, -5000, 0x121));
    // At a length of 2000 this one shows the arrows outside.
    lines.push_back(MakeDim({55000, 10000}, {57000, 10000}, 5000, 0x12));
    lines.push_back(MakeDim({60000, 45000}, {35000, 40000}, 3000, 0x00));
    for (auto& d : lines) {
        FontRecord f = FontRecord::Default();
        f.lfHeight = 2000;
        f.lfWeight = 200;
        if (!(d->GetFlags() & cDimLine::kFlagStroke))
            f.SetFace("DejaVu Sans");
        d->SetFont(f);
        d->Draw(dc);
    }
    // Painting has to be finished before the image is saved.
    painter.end();
    ASSERT_TRUE(image.save(TestOutputPath(QStringLiteral("dimlines.png"))));
}
