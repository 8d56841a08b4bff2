/*
 * Builds small stroke-font files in memory and on disk, passes them to the reader, the font cache
 * and the drawing and measuring functions, and compares the resulting polylines and widths with
 * worked-out numbers. The byte builders nest from point to stroke to glyph to file, so a test can
 * state a font as fractions and damage bytes at known offsets. A recording output stands where a
 * device would and keeps the polylines that drawing emits. The cache is shared state, so the
 * fixture resets it around each test. The later tests run on the generated fonts in
 * TAVO_BUILD_DIR, including cut and bit-flipped copies.
 */
#include "model/StrokeFont.h"

#include "tests/common/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// .pfn pieces built by hand from the format's tables.
void Put16(QByteArray& out, int v)
{
    // Low byte first. Bits above the sixteenth are dropped, so FontBytes has to split its 32-bit
    // total into two calls.
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

// Numerator first, unlike the file and StrokeGlyphPoint, which put the denominator first: x 3/4
// and y 0 is {3, 4, 0, 1} here but {4, 3, 1, 0} as a StrokeGlyphPoint.
struct Frac {
    int xNum, xDen, yNum, yDen;
};

QByteArray PointBytes(Frac p)
{
    QByteArray b;
    Put16(b, p.xDen);
    Put16(b, p.xNum);
    Put16(b, p.yDen);
    Put16(b, p.yNum);
    return b;
}

QByteArray StrokeBytes(const std::vector<Frac>& points)
{
    // Four bytes of head and eight per point, so the two-point stroke of 'A' takes 20. There is no
    // end marker: the next stroke is found from the point count.
    QByteArray b;
    Put16(b, 0x5A5A); // not read
    Put16(b, static_cast<int>(points.size()));
    for (const Frac& p : points)
        b += PointBytes(p);
    return b;
}

QByteArray GlyphBytes(int code, Frac advance, const std::vector<QByteArray>& strokes)
{
    QByteArray body;
    for (const QByteArray& s : strokes)
        body += s;
    QByteArray b;
    b.append(static_cast<char>(code));
    b.append('\0');
    // The length counts the record's own 14-byte head (code, zero byte, length, stroke count,
    // advance) as well as its strokes: 14 + 20 = 34 for 'A' in SmallFont.
    Put16(b, 14 + static_cast<int>(body.size()));
    Put16(b, static_cast<int>(strokes.size()));
    b += PointBytes(advance);
    return b + body;
}

QByteArray FontBytes(const std::vector<QByteArray>& glyphs)
{
    QByteArray body;
    for (const QByteArray& g : glyphs)
        body += g;
    QByteArray b;
    Put16(b, 10);
    Put16(b, 0);
    // The total includes the 8 header bytes: SmallFont comes to 8 + 14 + 34 + 14 = 70.
    const auto total = static_cast<std::uint32_t>(8 + body.size());
    Put16(b, static_cast<int>(total & 0xFFFF));
    Put16(b, static_cast<int>(total >> 16));
    return b + body;
}

std::unique_ptr<CStrokeFont> ReadBytes(const QByteArray& bytes)
{
    // The buffer is gone when this returns while the tests go on using the font, so the reader
    // must not depend on the device after loading.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadStrokeFontFile(buffer);
}

// A font with a space (first glyph, advance 1/2), 'A' (one stroke, advance 3/4) and 'Z'
// (advance 0).
QByteArray SmallFont()
{
    return FontBytes({GlyphBytes(' ', {1, 2, 0, 1}, {}),
                      GlyphBytes('A', {3, 4, 0, 1}, {StrokeBytes({{0, 1, 0, 1}, {1, 2, 1, 1}})}),
                      GlyphBytes('Z', {0, 1, 0, 1}, {})});
}

// Copies the points of each call, so a test can look at them after the drawing function has
// returned.
struct Recorder : CStrokeOutput {
    std::vector<std::vector<CPoint>> lines;
    void Polyline(const CPoint* points, int count) override
    {
        lines.emplace_back(points, points + count);
    }
};

// Sets the height twice, because drawing goes through the matrix and measuring through scale. The
// width is in per mille of the height, so the default 1000 makes an advance of 3/4 at height 100
// come out as 75.
StrokeTextContext Context(Recorder* out, int height, int width = 1000, int angle = 0,
                          bool mirrored = false, bool italic = false)
{
    StrokeTextContext c;
    c.device = out;
    c.matrix = BuildTextMatrix({0, 0, angle, height, width, mirrored ? 1 : 0, italic ? 1 : 0});
    c.scale = static_cast<std::uint16_t>(height);
    return c;
}

class StrokeFontTest : public ::testing::Test {
protected:
    // The cache matches base names without their folder, so a font left by one test could answer
    // for a file of the same name in another test's folder.
    void SetUp() override { StrokeFontCacheInit(); }
    void TearDown() override
    {
        StrokeFontCacheInit();
        SetStrokeFontFolder(QString());
    }

    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        // Truncating lets a test replace a font it wrote before. The file is closed at the end of
        // the scope, so the new bytes can be read by the next lookup.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    static QByteArray GeneratedFont(const char* face)
    {
        return ReadTestFile(QDir(TAVO_BUILD_DIR).filePath(QString::fromLatin1(face) + ".pfn"));
    }
};

TEST_F(StrokeFontTest, ReaderRejectsDamagedFiles)
{
    const QByteArray good = SmallFont();
    ASSERT_TRUE(ReadBytes(good));

    // Overwrites bytes in a fresh copy, so the cases do not add up. Offsets 10 and 14 are the
    // space's length and advance, 26 and 38 the stroke count and point count of 'A', and 40 the x
    // denominator of its first point.
    auto with = [&](int offset, std::initializer_list<int> bytes) {
        QByteArray b = good;
        for (int v : bytes)
            b[offset++] = static_cast<char>(v);
        return b;
    };
    // The space record is 14 bytes at offset 8; 'A' starts at 22 with its stroke at 36.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"short header", good.left(7)},
        {"format word not 10", with(0, {11})},
        {"second word not 0", with(2, {1})},
        {"total size past the end of the file", good.left(good.size() - 1)},
        {"total size below the header", with(4, {4, 0, 0, 0})},
        {"no glyph at all", FontBytes({})},
        {"record length 0", with(10, {0, 0})},
        {"record length inside its own header", with(10, {13, 0})},
        {"record length past the end", with(10, {0xFF, 0})},
        {"stroke count past the record", with(26, {2, 0})},
        {"point count past the record", with(38, {3, 0})},
        {"zero denominator in a stroke", with(40, {0, 0})},
        {"zero denominator in an advance", with(14, {0, 0})},
        {"partial record at the end", FontBytes({GlyphBytes(' ', {1, 2, 0, 1}, {}), "abcd"})},
    };
    // The counts fail by arithmetic: three points need 4 + 24 = 28 bytes where 'A' has 20 after
    // its head, and a second stroke would have to start at 56, where the record already ends.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ReadBytes(c.bytes));
    }
}

TEST_F(StrokeFontTest, GlyphLookupFallsBackToTheFirstGlyph)
{
    const auto font = ReadBytes(SmallFont());
    ASSERT_TRUE(font);
    EXPECT_EQ(FindGlyph('A', font.get())->Code(), 'A');
    EXPECT_EQ(FindGlyph('Z', font.get())->Code(), 'Z');
    EXPECT_EQ(FindGlyph('q', font.get())->Code(), ' ');
    EXPECT_EQ(FindGlyph(0xE9, font.get())->Code(), ' ');
    EXPECT_FALSE(FindGlyph('A', nullptr));

    Recorder out;
    StrokeTextContext c = Context(&out, 100);
    // Falling back is no failure: the space has no strokes, so drawing succeeds with no output,
    // and its advance of 1/2 measures 50 at height 100.
    EXPECT_EQ(DrawStrokeString(c, font.get(), "q"), 0);
    EXPECT_TRUE(out.lines.empty());
    EXPECT_EQ(MeasureStrokeString(c, font.get(), "q"), 50);
}

TEST_F(StrokeFontTest, StrokesKeepNineteenPointsAndRetraceTheLastSegment)
{
    // A zigzag with points 1/10 apart, which is 100 units at height 1000. Its 25 points exceed the
    // 19 that drawing keeps.
    std::vector<Frac> long_;
    for (int i = 0; i < 25; ++i)
        long_.push_back({i, 10, i % 2, 1});
    const auto font = ReadBytes(FontBytes({GlyphBytes(
        'x', {2, 1, 0, 1},
        {StrokeBytes(long_), StrokeBytes({{0, 1, 1, 1}, {1, 1, 1, 1}}), StrokeBytes({{5, 1, 5, 1}}),
         StrokeBytes({{1, 2, 0, 1}, {1, 2, 1, 2}, {1, 1, 1, 2}})})}));
    ASSERT_TRUE(font);
    Recorder out;
    StrokeTextContext c = Context(&out, 1000);
    CPoint origin{100, 200};
    ASSERT_EQ(DrawGlyph(c, 'x', font.get(), origin), 1);
    EXPECT_EQ(origin, (CPoint{2100, 200}));

    ASSERT_EQ(out.lines.size(), 3u) << "the one-point stroke draws nothing";
    const auto& first = out.lines[0];
    ASSERT_EQ(first.size(), 20u);
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(first[i], (CPoint{100 + 100 * i, 200 + 1000 * (i % 2)}));
    // The 19 kept points have indices 0 to 18; the twentieth goes back to index 17, the start of
    // the last drawn segment.
    EXPECT_EQ(first[19], first[17]);
    // The walk steps over all 25 points, so the next stroke is read where it lies.
    EXPECT_EQ(out.lines[1], (std::vector<CPoint>{{100, 1200}, {1100, 1200}, {100, 1200}}));
    EXPECT_EQ(out.lines[2], (std::vector<CPoint>{{600, 200}, {600, 700}, {1100, 700}, {600, 700}}));
}

TEST_F(StrokeFontTest, UnderlineRunsFromEachOriginToTheNext)
{
    const auto font = ReadBytes(SmallFont());
    Recorder out;
    StrokeTextContext c = Context(&out, 100);
    c.underline = 1;
    c.startX = 10;
    c.startY = -5;
    ASSERT_EQ(DrawStrokeString(c, font.get(), " A"), 0);
    // The middle polyline is the stroke of 'A': a glyph's strokes come before its underline. The
    // space has no strokes and still gets an underline, 1/2 of 100 long.
    ASSERT_EQ(out.lines.size(), 3u);
    EXPECT_EQ(out.lines[0], (std::vector<CPoint>{{10, -5}, {60, -5}}));
    EXPECT_EQ(out.lines[2], (std::vector<CPoint>{{60, -5}, {135, -5}}));
}

TEST_F(StrokeFontTest, DrawAndMeasureFailures)
{
    const auto font = ReadBytes(SmallFont());
    Recorder out;
    StrokeTextContext c = Context(&out, 100);
    EXPECT_EQ(DrawStrokeString(c, font.get(), ""), -1);
    EXPECT_EQ(DrawStrokeString(c, nullptr, "A"), -1);
    EXPECT_EQ(MeasureStrokeString(c, font.get(), ""), 0);
    EXPECT_EQ(MeasureStrokeString(c, nullptr, "A"), 0);
    // One character that advances by nothing makes the whole text measure 0.
    EXPECT_EQ(MeasureStrokeString(c, font.get(), "AZA"), 0);
    // MulDiv rounds: 3/4 of 100 is 75, of 3 is 2.25 -> 2, of 2 is 1.5 -> 2.
    EXPECT_EQ(MeasureStrokeString(c, font.get(), "AA "), 200);
    // Changing scale is enough here, as measuring does not look at the matrix, which is still
    // built for height 100.
    c.scale = 3;
    EXPECT_EQ(MeasureStrokeString(c, font.get(), "A"), 2);
    c.scale = 2;
    EXPECT_EQ(MeasureStrokeString(c, font.get(), "A"), 2);
    c.scale = 1;
    EXPECT_EQ(MeasureStrokeString(c, font.get(), " "), 1);
}

TEST_F(StrokeFontTest, TextMatrixPlacesGlyphPoints)
{
    const StrokeGlyphPoint px{1, 1, 1, 0}; // (1, 0)
    const StrokeGlyphPoint py{1, 0, 1, 1}; // (0, 1)
    const struct {
        const char* what;
        StrokeTextPlacement placement;
        CPoint x, y;
    } cases[] = {
        {"plain", {0, 0, 0, 1000, 750, 0, 0}, {750, 0}, {0, 1000}},
        {"italic shears x by 0.3 of the height",
         {0, 0, 0, 1000, 1000, 0, 1},
         {1000, 0},
         {300, 1000}},
        {"angle -900 runs the base line upwards",
         {0, 0, -900, 1000, 500, 0, 0},
         {0, 500},
         {-1000, 0}},
        {"mirrored runs to the left", {0, 0, 0, 1000, 1000, 1, 0}, {-1000, 0}, {0, 1000}},
        {"mirrored at -900 runs downwards", {0, 0, -900, 1000, 1000, 1, 0}, {0, -1000}, {-1000, 0}},
        {"width 0 collapses onto the origin", {0, 0, 0, 1000, 0, 0, 0}, {0, 0}, {0, 1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StrokeTextContext context;
        // With the origin at (0, 0), where the two unit points land shows scale, shear, rotation
        // and mirroring together. Angles are in tenths of a degree, so -900 is a quarter turn.
        context.matrix = BuildTextMatrix(c.placement);
        // Rotations leave float residues of a unit at most.
        const CPoint gx = TransformGlyphPoint(px, context, {0, 0});
        const CPoint gy = TransformGlyphPoint(py, context, {0, 0});
        EXPECT_LE(std::abs(gx.x - c.x.x) + std::abs(gx.y - c.x.y), 1) << gx.x << "," << gx.y;
        EXPECT_LE(std::abs(gy.x - c.y.x) + std::abs(gy.y - c.y.y), 1) << gy.x << "," << gy.y;
    }
    // Truncation toward zero, not rounding: -1/3 and 2/3 of 100.
    StrokeTextContext context;
    // The values tell the roundings apart: -33.3 would floor to -34 and 66.7 would round to 67,
    // while truncation gives -33 and 66.
    context.matrix = BuildTextMatrix({0, 0, 0, 100, 1000, 0, 0});
    EXPECT_EQ(TransformGlyphPoint({3, -1, 3, 2}, context, {7, 7}), (CPoint{7 - 33, 7 + 66}));
}

TEST_F(StrokeFontTest, CacheMatchesBaseNamesAndEvictsTheOldest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetStrokeFontFolder(dir.path());
    // Font i advances by i + 1 units, so a measurement tells which file was read.
    auto fontWithAdvance = [](int a) { return FontBytes({GlyphBytes(' ', {a, 1, 0, 1}, {})}); };
    // The bound is inclusive: this writes one font more than the cache holds, which the eviction
    // below needs.
    for (int i = 0; i <= kStrokeFontCacheSize; ++i)
        WriteFile(dir.filePath(QStringLiteral("f%1.pfn").arg(i)), fontWithAdvance(i + 1));
    WriteFile(dir.filePath("broken.pfn"), "garbage!");

    StrokeTextContext c;
    c.scale = 1;
    auto advanceOf = [&](const QString& face) {
        return MeasureStrokeString(c, FindStrokeFont(face), " ");
    };

    CStrokeFont* f0 = FindStrokeFont("f0");
    ASSERT_TRUE(f0);
    EXPECT_EQ(FindStrokeFont("C:\\fonts\\F0.PFN"), f0);
    EXPECT_EQ(FindStrokeFont("/some/where/f0.pfn"), f0);
    // Emptying the cache sends the next lookup to the folder, so "F0" has to match the file f0.pfn
    // and not a cached name.
    StrokeFontCacheInit();
    EXPECT_TRUE(FindStrokeFont("F0")) << "the lower-case file is found for any case";
    f0 = FindStrokeFont("f0");
    // A failed load must not take up a slot, or the twenty good fonts below would no longer fit
    // beside it.
    EXPECT_FALSE(FindStrokeFont("broken"));
    EXPECT_FALSE(FindStrokeFont("missing"));
    EXPECT_FALSE(FindStrokeFont(""));

    // A cached font is not read again when its file changes.
    WriteFile(dir.filePath("f0.pfn"), fontWithAdvance(100));
    EXPECT_EQ(advanceOf("f0"), 1);
    for (int i = 1; i < kStrokeFontCacheSize; ++i)
        EXPECT_EQ(advanceOf(QStringLiteral("f%1").arg(i)), i + 1);
    EXPECT_EQ(advanceOf("f0"), 1) << "twenty fonts fit";
    // The 21st distinct font pushes out the first one, which is then read from disk again.
    EXPECT_EQ(advanceOf(QStringLiteral("f%1").arg(kStrokeFontCacheSize)), 21);
    // Age counts from loading, not from use: f0 was looked up just before f20 came in and was
    // still the one to go. The 100 is what the file has held since it was rewritten.
    EXPECT_EQ(advanceOf("f0"), 100);
    // Reloading f0 pushed out f1, the oldest of the rest.
    WriteFile(dir.filePath("f1.pfn"), fontWithAdvance(200));
    WriteFile(dir.filePath("f2.pfn"), fontWithAdvance(300));
    // f2 has to be asked for before f1, because loading f1 again pushes f2 out.
    EXPECT_EQ(advanceOf("f2"), 3);
    EXPECT_EQ(advanceOf("f1"), 200);
}

TEST_F(StrokeFontTest, DroppingASlotClosesTheGap)
{
    QTemporaryDir dir;
    SetStrokeFontFolder(dir.path());
    for (const char* name : {"a", "b", "c"})
        WriteFile(dir.filePath(QString::fromLatin1(name) + ".pfn"), SmallFont());
    FindStrokeFont("a");
    CStrokeFont* b = FindStrokeFont("b");
    CStrokeFont* cFont = FindStrokeFont("c");
    // The fonts a, b and c sit in slots 0, 1 and 2. Dropping slot 0 moves b and c down to 0 and 1
    // with their pointers unchanged, and the two indices outside the range do nothing.
    DropStrokeFont(0);
    DropStrokeFont(kStrokeFontCacheSize);
    DropStrokeFont(-1);
    EXPECT_EQ(FindStrokeFont("b"), b);
    EXPECT_EQ(FindStrokeFont("c"), cFont);
    // The freed slot is reused: a is loaded again into the first free slot after c.
    EXPECT_TRUE(FindStrokeFont("a"));
    DropStrokeFont(1); // c
    EXPECT_EQ(FindStrokeFont("b"), b);
}

TEST_F(StrokeFontTest, GeneratedFontHoldsHersheyGlyphs)
{
    SetStrokeFontFolder(TAVO_BUILD_DIR);
    const CStrokeFont* font = FindStrokeFont("standard");
    ASSERT_TRUE(font);
    // Every printable ASCII character and the Latin-1 signs, the space first.
    std::optional<StrokeGlyph> first = FindGlyph(0, font);
    EXPECT_EQ(first->Code(), ' ');
    std::vector<int> codes = {0xB0, 0xB1, 0xB5, 0xB7, 0xD7, 0xF7};
    for (int code = 32; code <= 126; ++code)
        codes.push_back(code);
    // A missing code would come back as the space, so the glyph's own code is compared instead of
    // testing for a result.
    for (int code : codes)
        EXPECT_EQ(FindGlyph(static_cast<std::uint8_t>(code), font)->Code(), code);

    // futural 'L' is "HYLFL[ RL[X[": cell -10..7, a stem from y -12 down to the base line 9
    // and a foot to x 6; the cap height 21 is the unit.
    const StrokeGlyph l = *FindGlyph('L', font);
    auto xy = [](const StrokeGlyphPoint& p) {
        EXPECT_EQ(p.xDenominator, 21);
        EXPECT_EQ(p.yDenominator, 21);
        return CPoint{p.xNumerator, p.yNumerator};
    };
    EXPECT_EQ(xy(l.Advance()), (CPoint{17, 0}));
    ASSERT_EQ(l.StrokeCount(), 2);
    StrokeGlyph::Stroke s = l.FirstStroke();
    ASSERT_EQ(s.PointCount(), 2);
    // Coordinates are shifted to the cell's left edge and turned y up from the base line: the
    // stem's top at y -12 becomes 9 + 12 = 21, and the foot's end at x 6 becomes 6 + 10 = 16.
    EXPECT_EQ(xy(s.Point(0)), (CPoint{4, 21}));
    EXPECT_EQ(xy(s.Point(1)), (CPoint{4, 0}));
    s = s.Next();
    ASSERT_EQ(s.PointCount(), 2);
    EXPECT_EQ(xy(s.Point(0)), (CPoint{4, 0}));
    EXPECT_EQ(xy(s.Point(1)), (CPoint{16, 0}));

    // futural 'S' is one stroke of 20 points: split into 19 and 2 sharing the joint, so that
    // nothing is lost to the 19 points the drawing keeps.
    const StrokeGlyph sg = *FindGlyph('S', font);
    ASSERT_EQ(sg.StrokeCount(), 2);
    const StrokeGlyph::Stroke a = sg.FirstStroke();
    const StrokeGlyph::Stroke b = a.Next();
    ASSERT_EQ(a.PointCount(), 19);
    ASSERT_EQ(b.PointCount(), 2);
    EXPECT_EQ(xy(a.Point(18)), xy(b.Point(0)));
    EXPECT_EQ(xy(a.Point(0)), (CPoint{17, 18})); // "YI": (7, -9) in a cell from -10
    EXPECT_EQ(xy(b.Point(1)), (CPoint{3, 3}));   // "KX": (-7, 6)

    for (const char* face : {"standard", "serif", "script"}) {
        SCOPED_TRACE(face);
        const CStrokeFont* f = FindStrokeFont(face);
        ASSERT_TRUE(f);
        for (int code : codes) {
            const StrokeGlyph g = *FindGlyph(static_cast<std::uint8_t>(code), f);
            StrokeGlyph::Stroke st = g.FirstStroke();
            // Both limits come from the drawing code: a stroke of one point draws nothing, and
            // points after the nineteenth are lost.
            for (int i = 0; i < g.StrokeCount(); ++i, st = st.Next()) {
                EXPECT_GE(st.PointCount(), 2);
                EXPECT_LE(st.PointCount(), 19);
            }
        }
    }
}

// Draws into a picture with y up and notes how far the ink reaches.
class Painter : public CStrokeOutput {
public:
    Painter(QImage& image, int baseline) : m_painter(&image), m_baseline(baseline)
    {
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    void Polyline(const CPoint* points, int count) override
    {
        std::vector<QPoint> flipped;
        for (int i = 0; i < count; ++i) {
            // The limits follow the points themselves; half the pen's width of 3 lies outside them
            // and is not counted.
            minX = std::min(minX, points[i].x);
            maxX = std::max(maxX, points[i].x);
            flipped.emplace_back(points[i].x, m_baseline - points[i].y);
        }
        m_painter.drawPolyline(flipped.data(), count);
    }
    int minX = 1 << 30;
    int maxX = -(1 << 30);

private:
    QPainter m_painter;
    int m_baseline;
};

TEST_F(StrokeFontTest, GeneratedFontsRenderWithinTheirMeasuredWidth)
{
    SetStrokeFontFolder(TAVO_BUILD_DIR);
    // The last text is split into several literals because a hex escape takes in all hex digits
    // that follow it: "\xB0C" would be read as one number.
    const QByteArray lines[] = {"THE QUICK BROWN FOX JUMPS", "over the lazy dog 0123456789",
                                "R1 C22 U3 +5V GND !\"#$%&'()*,-./", ":;<=>?@[\\]^_`{|}~",
                                // Latin-1: degree, plus-minus, micro, times, divide, dot.
                                "25\xB0"
                                "C \xB1"
                                "5% 10\xB5H 3\xD7"
                                "4 8\xF7"
                                "2 a\xB7"
                                "b"};
    QImage image(1400, 1100, QImage::Format_RGB32);
    image.fill(Qt::white);
    int baseline = 60;
    for (const char* face : {"standard", "serif", "script"}) {
        const CStrokeFont* font = FindStrokeFont(face);
        ASSERT_TRUE(font);
        for (const QByteArray& text : lines) {
            SCOPED_TRACE(face + (" " + text.toStdString()));
            // Made anew for each text: QPainter allows one active painter per image, so this one
            // has to end before the next starts and before the image is saved.
            Painter painter(image, baseline);
            // A height of a whole multiple of the font's unit: drawing and measuring agree.
            StrokeTextContext c = Context(nullptr, 42);
            c.device = &painter;
            c.startX = 10;
            c.underline = 0;
            ASSERT_EQ(DrawStrokeString(c, font, text), 0);
            // A second pass with the underline on gives the drawn width, since the last underline
            // ends where the text ends. Keeping it apart leaves the picture and the ink limits
            // free of underlines.
            Recorder trace;
            StrokeTextContext u = Context(&trace, 42);
            u.startX = 10;
            u.underline = 1;
            DrawStrokeString(u, font, text);
            const int measured = MeasureStrokeString(c, font, text);
            EXPECT_EQ(trace.lines.back().back().x - 10, measured) << "drawn width";
            // Upright faces keep their ink inside the cells; the script's slant leans out.
            if (std::strcmp(face, "script") != 0) {
                EXPECT_GE(painter.minX, 10);
                EXPECT_LE(painter.maxX, 10 + measured);
            }
            baseline += 70;
        }
    }
    const QString png = TestOutputPath(QStringLiteral("stroke_fonts.png"));
    EXPECT_TRUE(image.save(png));
}

TEST_F(StrokeFontTest, MeasureMatchesDrawingWithinOneUnitPerCharacter)
{
    SetStrokeFontFolder(TAVO_BUILD_DIR);
    const CStrokeFont* font = FindStrokeFont("standard");
    ASSERT_TRUE(font);
    const QByteArray text = "Width 1.27mm";
    for (int height : {50, 100, 127, 1000, 2540}) {
        SCOPED_TRACE(height);
        Recorder trace;
        StrokeTextContext c = Context(&trace, height);
        c.underline = 1;
        DrawStrokeString(c, font, text);
        const int drawn = trace.lines.back().back().x;
        // Measuring rounds each advance while glyph points are truncated: 20/21 of 50 is 47.6,
        // which is 48 one way and 47 the other. The twelve characters may therefore differ by up
        // to 12 in total.
        EXPECT_NEAR(MeasureStrokeString(c, font, text), drawn, text.size());
    }
}

// Cut and damaged copies of a real font are refused or read safely, never read out of bounds.
TEST_F(StrokeFontTest, DamagedGeneratedFontNeverCrashesTheLoader)
{
    const QByteArray good = GeneratedFont("standard");
    ASSERT_GT(good.size(), 1000);
    ASSERT_TRUE(ReadBytes(good));
    Recorder out;
    StrokeTextContext c = Context(&out, 1000);
    // Walks the glyph of each possible code with its strokes, then measures raw file bytes as
    // text. The recorded lines are cleared so they do not pile up over thousands of rounds.
    auto exercise = [&](const CStrokeFont* font) {
        for (int code = 0; code < 256; ++code) {
            CPoint origin;
            DrawGlyph(c, static_cast<std::uint8_t>(code), font, origin);
        }
        MeasureStrokeString(c, font, good.left(200));
        out.lines.clear();
    };
    // Any cut leaves the stored total larger than the data, which the reader must refuse. The
    // first 64 bytes are tried one by one, the rest in steps of 13.
    for (qsizetype cut = 0; cut < good.size(); cut += (cut < 64 ? 1 : 13))
        EXPECT_FALSE(ReadBytes(good.left(cut))) << cut;

    std::mt19937 random(1234);
    std::uniform_int_distribution<qsizetype> where(0, good.size() - 1);
    std::uniform_int_distribution<int> bit(0, 7);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bad = good;
        // One to four flips per round, depending on the round number. The fixed seed repeats the
        // same damage on each run with the same standard library.
        for (int flips = 1 + round % 4; flips > 0; --flips)
            bad[where(random)] ^= static_cast<char>(1 << bit(random));
        if (const auto font = ReadBytes(bad)) {
            ++accepted;
            exercise(font.get());
        }
    }
    // Flips inside points and unused bytes leave a readable font; the rest are refused.
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, 3000);
}

} // namespace
