#include "document/CTavopcbDoc.h"
#include "interchange/CCamDevice.h"
#include "interchange/CCamExport.h"
#include "interchange/CExcellonWriter.h"
#include "model/CDrawContext.h"
#include "model/FontRecord.h"
#include "model/LayerTable.h"
#include "model/SPoly.h"
#include "model/StrokeFont.h"
#include "model/cArc.h"
#include "model/cPad.h"
#include "model/cRect.h"
#include "tests/common/TestEnvironment.h"
#include "tests/interchange/CamTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr std::uint32_t kGerberOptions = 0x2000 | CGerberWriter::kModal | CGerberWriter::kRegions |
                                         CGerberWriter::kLeadingZeros | CGerberWriter::kMetric;

class CamDeviceTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    CMessages m_messages;
    CTavopcbDoc m_doc;

    template <class T> T* Add(std::unique_ptr<T> p)
    {
        T* raw = p.get();
        m_doc.AddObject(std::move(p), CTavopcbDoc::kSetDocument);
        return raw;
    }
    QString Path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    // Exports one layer with the device and returns the file's lines.
    QList<QByteArray> Export(CCamDevice& device, std::int32_t layer, const char* name)
    {
        device.SetOutputPath(Path(name));
        device.ExportLayer(m_doc, layer);
        EXPECT_TRUE(device.CloseFile());
        return CrLfLines(ReadTestFile(Path(name)));
    }
    void SetUpDevice(CCamDevice& device, std::uint32_t options = kGerberOptions)
    {
        device.SetOptions(options);
        device.SetDigits(3, 4);
        device.SetMessageSink(m_messages.Sink());
    }
};

TEST_F(CamDeviceTest, RoundPadIsOneFlashAndAnEllipseARegion)
{
    Add(Pad(cPad::kThroughHole, PadShape::kRound, 10000, 5000, 1600, 1600));
    auto e = std::make_unique<cRect>();
    e->SetKind(cRect::kEllipse);
    e->SetLayer(kLayerTop);
    e->SetBox({20000, 0, 24000, 2000});
    Add(std::move(e));
    CCamDevice device;
    SetUpDevice(device);
    const auto lines = Export(device, kLayerTop, "top.g01");
    EXPECT_EQ(lines.mid(0, 7),
              (QList<QByteArray>{"%FSLAX34Y34*%", "%MOMM*%", "%INTop*%", "%IPPOS*%",
                                 "%ADD10C,1.600*%", "%ADD11C,0.010*%", "G54D10*"}));
    EXPECT_EQ(lines.at(7), QByteArray("X100000Y50000D03*"));
    EXPECT_EQ(lines.at(8), QByteArray("G54D11*"));
    EXPECT_EQ(lines.at(9), QByteArray("G36*"));
    EXPECT_EQ(lines.at(10), QByteArray("X240000Y10000D02*"));
    // 73 points: the move, "G01*", 72 draws (the last back at the first point); the closing
    // draw to the first point writes nothing.
    const int g37 = lines.indexOf("G37*");
    EXPECT_EQ(g37 - 10, 1 + 1 + 72);
    EXPECT_EQ(m_messages.All(), Path("top.g01") + "\n");
}

TEST_F(CamDeviceTest, RotatedRectPadsSwapOrUseTheMacroAndArcsAreStrokes)
{
    auto r90 = Pad(cPad::kSurfaceMount, PadShape::kRectangular, 0, 0, 1000, 2000, 0, 0, kLayerTop);
    r90->SetMatrix(RotationAbout(900, 0, 0));
    Add(std::move(r90));
    auto r30 =
        Pad(cPad::kSurfaceMount, PadShape::kRectangular, 5000, 0, 1000, 2000, 0, 0, kLayerTop);
    r30->SetMatrix(RotationAbout(300, 5000, 0));
    Add(std::move(r30));
    auto flat = std::make_unique<cArc>(); // a rect of no width: a straight stroke
    flat->SetLayer(kLayerTop);
    flat->SetBox({10000, 0, 10000, 4000});
    flat->SetStart({10000, 0});
    flat->SetEnd({10000, 4000});
    flat->SetWidth(300);
    Add(std::move(flat));
    CCamDevice device;
    SetUpDevice(device);
    const auto lines = Export(device, kLayerTop, "top.g01");
    EXPECT_TRUE(lines.contains("%ADD10R,2.000X1.000*%"));
    EXPECT_TRUE(lines.contains("%ADD11RECT,1.000X2.000X30*%"));
    EXPECT_TRUE(lines.contains("%ADD12C,0.300*%"));
    const int g54 = lines.indexOf("G54D12*");
    ASSERT_GT(g54, 0);
    EXPECT_EQ(lines.mid(g54 + 1, 3), (QList<QByteArray>{"X100000D02*", "G01*", "Y40000D01*"}));
}

TEST_F(CamDeviceTest, WholeEllipseArcHas182Points)
{
    CCamDevice device;
    SetUpDevice(device);
    device.SetOutputPath(Path("arc.g01"));
    device.SetLayer(kLayerTop, 0);
    device.SelectPen(0, 200, 0);
    device.Arc({0, 0, 100000, 50000}, {100000, 25000}, {100000, 25000}, nullptr);
    ASSERT_TRUE(device.CloseFile());
    const auto lines = CrLfLines(ReadTestFile(Path("arc.g01")));
    // 181 points at 2-degree steps from 0 to 360 and the end point again: the move, 180
    // draws, and the last two points fall on the first.
    EXPECT_EQ(lines.count("G01*"), 1);
    int draws = 0;
    for (const QByteArray& l : lines)
        draws += l.endsWith("D01*") ? 1 : 0;
    EXPECT_EQ(draws, 180);
}

// A device let go with its file open wrote the file from its destructor, which then built the
// file's end and its contents: a second failure while a run was already unwinding from one
// (out of memory) ended the program. Only CloseFile writes; the file of a device destroyed
// with it open is dropped, and the folder holds only what a closed file wrote.
TEST_F(CamDeviceTest, ADeviceDestroyedWithItsFileOpenWritesNothing)
{
    Add(Pad(cPad::kThroughHole, PadShape::kRound, 0, 0, 1600, 1600, 800, 800));
    {
        CCamDevice device;
        SetUpDevice(device);
        device.SetOutputPath(Path("dropped.g01"));
        device.ExportLayer(m_doc, kLayerTop);
    }
    EXPECT_FALSE(QFile::exists(Path("dropped.g01")));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(CamDeviceTest, BitmapPixelsAreFlashesOfOneCell)
{
    QImage image(2, 2, QImage::Format_Mono);
    image.setColorCount(2);
    image.fill(0);
    image.setPixel(0, 0, 1); // top left
    image.setPixel(1, 1, 1); // bottom right
    CCamDevice device;
    SetUpDevice(device);
    device.SetOutputPath(Path("bmp.g03"));
    device.SetLayer(kLayerTopOverlay, 0);
    EXPECT_EQ(device.Bitmap({0, 0, 1000, 1000}, image, nullptr), 1);
    EXPECT_EQ(device.Bitmap({0, 0, 1, 1}, image, nullptr), 0); // cells of no size
    ASSERT_TRUE(device.CloseFile());
    EXPECT_EQ(CrLfLines(ReadTestFile(Path("bmp.g03"))).mid(4),
              (QList<QByteArray>{"%ADD10R,0.500X0.500*%", "G54D10*", "X2500Y7500D03*",
                                 "X7500Y2500D03*", "M02*"}));
    EXPECT_TRUE(m_messages.All().contains("1 shape(s) of zero size"));
}

TEST_F(CamDeviceTest, CodesAndToolsContinueFromFileToFile)
{
    Add(Pad(cPad::kThroughHole, PadShape::kRound, 0, 0, 1600, 1600, 800, 800));
    Add(Pad(cPad::kThroughHole, PadShape::kRectangular, 5000, 0, 1600, 1600, 1000, 1000));
    Add(Pad(cPad::kHoleOnly, PadShape::kRound, 9000, 0, 3000, 3000, 3000, 3000));
    Add(Pad(cPad::kHoleOnly, PadShape::kRound, 9000, 5000, 3000, 3000, 1000, 2000)); // a slot
    CCamDevice device;
    SetUpDevice(device, kGerberOptions | CGerberWriter::kDrill);
    auto plated = Export(device, kLayerPlatedHoles, "a.drl");
    EXPECT_EQ(plated.mid(4, 3), (QList<QByteArray>{"T01C0.800", "T02C1.000", "%"}));
    auto unplated = Export(device, kLayerUnplatedHoles, "a.dru");
    EXPECT_EQ(unplated.mid(4), (QList<QByteArray>{"T03C3.000", "T04C1.000", "%", "T03", "X90000Y0",
                                                  "T04", "X90000Y45000G85X90000Y55000", "M30"}));
    device.SetOptions(kGerberOptions);
    auto top = Export(device, kLayerTop, "a.g01");
    EXPECT_EQ(top.at(4), QByteArray("%ADD10C,1.600*%"));
    auto bottom = Export(device, kLayerBottom, "a.g02");
    EXPECT_EQ(bottom.at(4), QByteArray("%ADD12C,1.600*%"));
    EXPECT_EQ(bottom.at(5), QByteArray("%ADD13R,1.600X1.600*%"));
}

} // namespace

namespace {

class CamTextTest : public CamDeviceTest {
protected:
    // The file of one outlined text in a 10 x 20 mm box.
    QList<QByteArray> Outline(const QString& text, bool mirrored = false)
    {
        CCamDevice device;
        SetUpDevice(device);
        device.SetOutputPath(Path("text.g03"));
        device.SetLayer(kLayerTopOverlay, 0);
        device.OutlineText(text, {0, 0, 10000 * std::max<int>(1, int(text.size())), 20000},
                           mirrored, m_font, nullptr);
        EXPECT_TRUE(device.CloseFile());
        return CrLfLines(ReadTestFile(Path("text.g03")));
    }
    QFont m_font{QStringLiteral("DejaVu Sans")};
};

TEST_F(CamTextTest, GlyphContoursAreOutlinesOrHolesByNesting)
{
    QPainterPath probe;
    probe.addText(0, 0, m_font, QStringLiteral("o"));
    if (probe.isEmpty())
        GTEST_SKIP() << "no outline font on this machine";
    struct Case {
        const char* text;
        int regions; // one per outline, holes bridged into it
    } cases[] = {{"o", 1}, {"i", 2}, {"j", 2}, {"=", 2}, {"%", 3}, {"\xc3\xa4", 3}, {"B", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const bool mirrored : {false, true}) {
            const auto lines = Outline(QString::fromUtf8(c.text), mirrored);
            EXPECT_EQ(lines.count("G36*"), c.regions);
        }
    }
    // Nothing to spread over the box: no fill, no failure.
    for (const char* empty : {"", "   "}) {
        const auto lines = Outline(QString::fromLatin1(empty));
        EXPECT_EQ(lines.count("G36*"), 0);
    }
}

} // namespace

namespace {

// The regions of a Gerber file in file units, and the number of triangles their outline
// strokes would have had to follow.
struct FileRegions {
    std::vector<std::vector<std::pair<std::int64_t, std::int64_t>>> regions;
};

FileRegions ParseRegions(const QList<QByteArray>& lines)
{
    static const QRegularExpression coordinate(
        QStringLiteral("^(?:X(-?\\d+))?(?:Y(-?\\d+))?D0([12])\\*$"));
    FileRegions out;
    std::int64_t x = 0, y = 0;
    bool inRegion = false;
    for (const QByteArray& line : lines) {
        if (line == "G36*") {
            inRegion = true;
            out.regions.emplace_back();
            continue;
        }
        if (line == "G37*") {
            inRegion = false;
            continue;
        }
        const auto m = coordinate.match(QString::fromLatin1(line));
        if (!m.hasMatch())
            continue;
        if (m.capturedLength(1) > 0)
            x = m.captured(1).toLongLong();
        if (m.capturedLength(2) > 0)
            y = m.captured(2).toLongLong();
        if (inRegion)
            out.regions.back().emplace_back(x, y);
    }
    return out;
}

// Twice the signed area of a closed point list (the last point may repeat the first).
std::int64_t Area2(const std::vector<std::pair<std::int64_t, std::int64_t>>& p)
{
    std::int64_t a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto& u = p[i];
        const auto& v = p[(i + 1) % p.size()];
        a += u.first * v.second - v.first * u.second;
    }
    return a;
}

// Twice the copper area of a polygon set: outer contours count, holes take away.
std::int64_t SetArea2(const SPoly& set)
{
    std::int64_t a = 0;
    for (const SPoly* c = &set; c; c = c->NextPreorder()) {
        const std::int64_t r = std::llabs(Area2([&] {
            std::vector<std::pair<std::int64_t, std::int64_t>> p;
            for (const CPoint& q : c->Points())
                p.emplace_back(q.x, q.y);
            return p;
        }()));
        a += (c->GetFlags() & SPoly::kOrientation) ? r : -r;
    }
    return a;
}

std::vector<CPoint> RegularPolygon(double cx, double cy, double r, int n, double phase)
{
    std::vector<CPoint> p;
    for (int i = 0; i < n; ++i) {
        const double a = phase + 2 * 3.14159265358979323846 * i / n;
        p.push_back({std::int32_t(std::lround(cx + r * std::cos(a))),
                     std::int32_t(std::lround(cy + r * std::sin(a)))});
    }
    return p;
}

std::unique_ptr<SPoly> SetOf(const std::vector<CPoint>& points)
{
    auto s = std::make_unique<SPoly>();
    s->SetPoints(points);
    return s;
}

class CamRegionTest : public CamDeviceTest {
protected:
    QList<QByteArray> Draw(const SPoly& set, std::uint32_t options = kGerberOptions)
    {
        CCamDevice device;
        SetUpDevice(device, options);
        device.SetOutputPath(Path("set.g05"));
        device.SetLayer(kLayerInner1, 0);
        device.SelectPen(0, 400, 0);
        device.DrawSPoly(&set, nullptr);
        EXPECT_TRUE(device.CloseFile());
        return CrLfLines(ReadTestFile(Path("set.g05")));
    }
};

// Random plane-like sets: outlines at any angle, holes of any size and vertex count cut out
// (touching, overlapping and crossing the outline and each other, with shared and collinear
// vertices from axis-aligned cuts on a coarse grid), islands put back inside holes, and sets
// large enough to need several regions. The regions must cover exactly the set's copper:
// their areas add up to it (the triangles' own edges inside a region are cut-ins of no area)
// and each runs counter-clockwise.
TEST_F(CamRegionTest, RegionsCoverExactlyTheSetsCopper)
{
    std::mt19937 random(20260305);
    const auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    const auto pick = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const double size = round % 10 == 9 ? 900000 : uniform(5000, 200000);
        SPoly set;
        if (round % 3 == 0)
            set.SetPoints(RegularPolygon(0, 0, size, pick(3, 9), uniform(0, 7)));
        else
            set.SetPoints(std::vector<CPoint>{{-std::int32_t(size), -std::int32_t(size / 2)},
                                              {std::int32_t(size), -std::int32_t(size / 2)},
                                              {std::int32_t(size), std::int32_t(size / 2)},
                                              {-std::int32_t(size), std::int32_t(size / 2)}});
        auto cuts = std::make_unique<SPoly>();
        const int holes = round == 39 ? 600 : pick(0, 30);
        const double grid = size / 8;
        for (int h = 0; h < holes; ++h) {
            const double cx = uniform(-size, size), cy = uniform(-size / 2, size / 2);
            if (h % 4 == 3) {
                // Axis-aligned on a grid: edges collinear with each other and the outline.
                const std::int32_t x0 = std::int32_t(std::floor(cx / grid) * grid);
                const std::int32_t y0 = std::int32_t(std::floor(cy / grid) * grid);
                const std::int32_t g = std::int32_t(grid);
                cuts->AppendSet(SetOf({{x0, y0}, {x0 + g, y0}, {x0 + g, y0 + g}, {x0, y0 + g}}));
            } else {
                const double r = holes > 100 ? size / 200 : uniform(size / 100, size / 5);
                cuts->AppendSet(SetOf(RegularPolygon(cx, cy, r, pick(3, 40), uniform(0, 7))));
            }
        }
        if (holes > 0)
            set.Subtract(*cuts);
        if (round % 2 == 1) {
            auto island = SetOf(RegularPolygon(uniform(-size / 2, size / 2), 0, size / 20, 12, 0));
            auto ring = SetOf(RegularPolygon(0, 0, size / 10, 16, 0.3));
            set.Union(*island);
            set.Subtract(*ring);
            auto inner = SetOf(RegularPolygon(0, 0, size / 20, 5, 0.1));
            set.Union(*inner);
        }
        set.Orient(1);
        const auto file = ParseRegions(Draw(set));
        std::int64_t total = 0;
        for (const auto& region : file.regions) {
            const std::int64_t a = Area2(region);
            EXPECT_GT(a, 0);
            total += a;
        }
        // Format 3.4 in millimetres: ten file units to the micrometre.
        EXPECT_EQ(total, SetArea2(set) * 100);
        if (round == 39) {
            EXPECT_GT(file.regions.size(), std::size_t(2)); // split into regions of bounded size
        }
    }
}

TEST_F(CamRegionTest, AFillWithHolesIsOneRegionAndItsRingsAreStrokedOnce)
{
    SPoly set;
    set.SetPoints(std::vector<CPoint>{{0, 0}, {20000, 0}, {20000, 10000}, {0, 10000}});
    auto cuts = std::make_unique<SPoly>();
    for (int i = 0; i < 6; ++i)
        cuts->AppendSet(SetOf(RegularPolygon(2500 + i * 3000, 5000, 1000, 24, 0)));
    set.Subtract(*cuts);
    set.Orient(1);
    const auto lines = Draw(set);
    EXPECT_EQ(lines.count("G36*"), 1);
    // Outside the region, the outline and each hole are stroked once round: one draw per
    // vertex of the set, where outlining every triangle would draw each inner edge twice.
    std::int32_t vertices = 0;
    for (const SPoly* c = &set; c; c = c->NextPreorder())
        vertices += c->GetCount();
    int draws = 0;
    bool inRegion = false;
    for (const QByteArray& l : lines) {
        inRegion = l == "G36*" ? true : l == "G37*" ? false : inRegion;
        draws += !inRegion && l.endsWith("D01*") ? 1 : 0;
    }
    EXPECT_EQ(draws, vertices);
    // Stroke fills go triangle by triangle.
    const auto strokes = Draw(set, kGerberOptions & ~CGerberWriter::kRegions);
    EXPECT_EQ(strokes.count("G36*"), 0);
}

} // namespace

namespace {

// Text photoplots as the screen draws it: at most its first 256 characters, in the stroke
// font of its record (the record's pen is the aperture) or as filled outline glyphs.
TEST_F(CamDeviceTest, TextDrawsItsFirst256CharactersInEitherFont)
{
    SetStrokeFontFolder(QStringLiteral(TAVO_BUILD_DIR));
    const auto file = [&](const QByteArray& text, std::uint32_t flags, const FontRecord& font) {
        CCamDevice device;
        SetUpDevice(device);
        device.SetOutputPath(Path("text.g03"));
        device.SetLayer(kLayerTopOverlay, 0);
        device.Text(text.constData(), {0, 0, 300000, 3000}, flags, font, nullptr);
        EXPECT_TRUE(device.CloseFile());
        return ReadTestFile(Path("text.g03"));
    };
    const FontRecord stroke = FontRecord::Default();
    FontRecord outline = FontRecord::Default();
    outline.SetFace("DejaVu Sans");
    outline.lfWeight = 400;
    struct Case {
        std::uint32_t flags;
        const FontRecord* font;
        const char* aperture; // the aperture the glyphs are drawn with
    } cases[] = {{CDrawContext::kTextStroke, &stroke, "%ADD10C,0.250*%"},
                 {0, &outline, "%ADD10C,0.100*%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const QByteArray full = file(QByteArray(300, 'E'), c.flags, *c.font);
        EXPECT_TRUE(full.contains(c.aperture));
        EXPECT_EQ(full, file(QByteArray(256, 'E'), c.flags, *c.font));
        EXPECT_NE(full, file(QByteArray(255, 'E'), c.flags, *c.font));
        EXPECT_FALSE(file(QByteArray(), c.flags, *c.font).contains("D01"));
    }
}

} // namespace
