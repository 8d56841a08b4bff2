#include "interchange/CGerberWriter.h"
#include "model/CPointArray.h"
#include "model/Matrix.h"
#include "tests/common/TestEnvironment.h"
#include "tests/interchange/CamTestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <random>

namespace {

constexpr std::uint32_t kDefaultOptions = 0x2000 | CGerberWriter::kModal | CGerberWriter::kRegions |
                                          CGerberWriter::kLeadingZeros | CGerberWriter::kMetric;

class GerberWriterTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    CMessages m_messages;

    std::unique_ptr<CGerberWriter> Make(std::uint32_t options = kDefaultOptions, int intDigits = 3,
                                        int fracDigits = 4)
    {
        auto w = std::make_unique<CGerberWriter>();
        w->SetOptions(options);
        w->SetDigits(intDigits, fracDigits);
        w->SetImageName(QStringLiteral("Top"));
        w->SetMessageSink(m_messages.Sink());
        EXPECT_TRUE(w->Open(Path()));
        return w;
    }
    QString Path() const { return m_dir.filePath(QStringLiteral("out.g01")); }
    // The body lines between the header's four statements plus definitions and "M02*".
    QList<QByteArray> Lines(CGerberWriter& w)
    {
        EXPECT_TRUE(w.Close());
        const QByteArray file = ReadTestFile(Path());
        EXPECT_EQ(file, w.GetContents());
        return CrLfLines(file);
    }
};

TEST_F(GerberWriterTest, OneRoundFlashIsTheDocumentedFileByteForByte)
{
    auto w = Make();
    w->GetAperture(0, 1600, 0, nullptr);
    w->Plot(10000, 5000, CGerberWriter::kFlash);
    ASSERT_TRUE(w->Close());
    EXPECT_EQ(ReadTestFile(Path()), QByteArray("%FSLAX34Y34*%\r\n%MOMM*%\r\n%INTop*%\r\n"
                                               "%IPPOS*%\r\n%ADD10C,1.600*%\r\nG54D10*\r\n"
                                               "X100000Y50000D03*\r\nM02*\r\n"));
}

TEST_F(GerberWriterTest, EmptyFileHoldsHeaderAndEnd)
{
    auto w = Make(kDefaultOptions & ~CGerberWriter::kMetric);
    EXPECT_EQ(Lines(*w),
              (QList<QByteArray>{"%FSLAX34Y34*%", "%MOIN*%", "%INTop*%", "%IPPOS*%", "M02*"}));
}

TEST_F(GerberWriterTest, RepeatedFlashModalDrawsAndLinearModeBeforeFirstDraw)
{
    auto w = Make();
    w->GetAperture(0, 250, 0, nullptr);
    w->Plot(1000, 2000, CGerberWriter::kFlash);
    w->Plot(1000, 2000, CGerberWriter::kFlash);
    w->Plot(5000, 2000, CGerberWriter::kDraw);
    w->Plot(5000, 2000, CGerberWriter::kDraw); // nothing: no movement
    w->Plot(5000, 3000, CGerberWriter::kMove);
    const auto lines = Lines(*w);
    EXPECT_EQ(lines.mid(4),
              (QList<QByteArray>{"%ADD10C,0.250*%", "G54D10*", "X10000Y20000D03*", "D03*", "G01*",
                                 "X50000D01*", "Y30000D02*", "M02*"}));

    auto full = Make(kDefaultOptions & ~CGerberWriter::kModal);
    full->GetAperture(0, 250, 0, nullptr);
    full->Plot(1000, 2000, CGerberWriter::kMove);
    full->Plot(5000, 2000, CGerberWriter::kDraw);
    EXPECT_EQ(Lines(*full).mid(6, 3),
              (QList<QByteArray>{"X10000Y20000D02*", "G01*", "X50000Y20000D01*"}));
}

TEST_F(GerberWriterTest, CoordinateNumberFormats)
{
    struct Case {
        std::uint32_t zeros;
        std::int32_t value; // micrometres from the origin
        const char* text;
    } cases[] = {
        {CGerberWriter::kTrailingZeros, 1500, "015"},
        {CGerberWriter::kLeadingZeros, 1500, "150"},
        {0, 1500, "0150"},
        {CGerberWriter::kTrailingZeros, 0, "0"},
        {CGerberWriter::kLeadingZeros, 0, "0"},
        {0, 0, "0000"},
        {CGerberWriter::kTrailingZeros, -1500, "-015"},
        {CGerberWriter::kLeadingZeros, -20, "-2"},
        {0, -1500, "-0150"},
        // Both bits: leading-zero suppression wins.
        {CGerberWriter::kLeadingZeros | CGerberWriter::kTrailingZeros, 1500, "150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CGerberWriter w;
        w.SetOptions(CGerberWriter::kMetric | c.zeros);
        w.SetDigits(2, 2);
        w.SetOrigin({300, 0});
        EXPECT_EQ(w.FormatCoordinate(w.ConvertCoordinate(c.value + 300, 300)), QByteArray(c.text));
    }
    // The format statement names the zero suppression: T only for trailing alone.
    for (const auto& [zeros, fs] : {std::pair{CGerberWriter::kTrailingZeros, "%FSTAX22Y22*%"},
                                    {CGerberWriter::kLeadingZeros, "%FSLAX22Y22*%"},
                                    {0u, "%FSLAX22Y22*%"}}) {
        auto w = Make(CGerberWriter::kMetric | zeros, 2, 2);
        EXPECT_EQ(Lines(*w).front(), QByteArray(fs));
    }
    // Seven digits either side, which the sheet offers, are more than a Gerber reader takes
    // (gerbv refuses the file); six resolve a nanometre, and the flash stays where it was.
    auto seven = Make(CGerberWriter::kMetric | CGerberWriter::kLeadingZeros, 7, 7);
    seven->GetAperture(0, 100, 0, nullptr);
    seven->Plot(1500, 2, CGerberWriter::kFlash);
    const auto sevenLines = Lines(*seven);
    EXPECT_EQ(sevenLines.front(), QByteArray("%FSLAX66Y66*%"));
    EXPECT_TRUE(sevenLines.contains("X1500000Y2000D03*"));
    // Inches: 1 inch is 10^fraction digits.
    CGerberWriter inch;
    inch.SetOptions(CGerberWriter::kLeadingZeros);
    inch.SetDigits(2, 4);
    EXPECT_EQ(inch.ConvertCoordinate(25400, 0), 10000);
    EXPECT_EQ(inch.FormatSize(25400), QByteArray("1.0000"));
}

TEST_F(GerberWriterTest, FirstCoordinateThatConvertsToMinusOneIsWritten)
{
    auto w = Make(kDefaultOptions, 3, 3);
    w->SetOrigin({1, 1}); // 0 then converts to -1 in 3.3 millimetres
    w->GetAperture(0, 100, 0, nullptr);
    w->Plot(0, 0, CGerberWriter::kFlash);
    EXPECT_EQ(Lines(*w).at(6), QByteArray("X-1Y-1D03*"));
}

TEST_F(GerberWriterTest, ApertureDefinitionsTable)
{
    const Matrix r30 = Matrix::Rotation(300), r90 = Matrix::Rotation(900),
                 r180 = Matrix::Rotation(1800), r270 = Matrix::Rotation(2700);
    auto w = Make();
    w->GetAperture(1, 1000, 2000, nullptr); // D10 R
    w->GetAperture(1, 1000, 2000, &r90);    // D11 R swapped
    w->GetAperture(1, 1000, 2000, &r270);   // D11 again
    w->GetAperture(1, 1000, 2000, &r180);   // D10 again
    w->GetAperture(1, 1000, 2000, &r30);    // D12 RECT with the macro
    w->GetAperture(1, 3000, 2000, &r30);    // D13 RECT, no second macro
    w->GetAperture(1, 1000, 1000, &r30);    // D14 P
    w->GetAperture(2, 1000, 2000, nullptr); // D15 O
    w->GetAperture(2, 1000, 2000, &r90);    // D16 O swapped
    w->GetAperture(2, 1000, 2000, &r30);    // D17 C of the smaller side
    w->GetAperture(3, 1500, 1500, nullptr); // D18: polygon octagon, no definition
    w->GetAperture(0, 1600, 999, &r30);     // D19 round: no rotation, no height
    const auto lines = Lines(*w);
    const QList<QByteArray> defs = {"%ADD10R,1.000X2.000*%",
                                    "%ADD11R,2.000X1.000*%",
                                    "%AMRECT*21,1,$1,$2,0,0,$3*%",
                                    "%ADD12RECT,1.000X2.000X30*%",
                                    "%ADD13RECT,3.000X2.000X30*%",
                                    "%ADD14P,1.414X4X75*%",
                                    "%ADD15O,1.000X2.000*%",
                                    "%ADD16O,2.000X1.000*%",
                                    "%ADD17C,1.000*%",
                                    "%ADD19C,1.600*%"};
    EXPECT_EQ(lines.mid(4, defs.size()), defs);
    // The macro line alone ends in a bare LF.
    EXPECT_EQ(w->GetContents().count("*%\n%ADD12"), 1);
    EXPECT_EQ(w->GetContents().count("\r\n"), w->GetContents().count("\n") - 1);
    EXPECT_FALSE(w->GetContents().contains("G54D18"));
    EXPECT_EQ(w->GetApertureCount(), 10);
}

TEST_F(GerberWriterTest, InchSizesHaveFourDecimals)
{
    auto w = Make(kDefaultOptions & ~CGerberWriter::kMetric, 2, 4);
    w->GetAperture(0, 1000, 0, nullptr);
    EXPECT_EQ(Lines(*w).at(4), QByteArray("%ADD10C,0.0394*%"));
}

TEST_F(GerberWriterTest, OctagonFlashIsAFilledPolygonInsideThePad)
{
    auto w = Make();
    w->GetAperture(3, 2000, 2000, nullptr);
    w->Plot(0, 0, CGerberWriter::kFlash);
    const auto lines = Lines(*w);
    // Only the round outline aperture is defined; the region is outlined by it, so the
    // corners lie half its width inside the pad's 1 mm half side.
    EXPECT_EQ(lines.at(4), QByteArray("%ADD11C,0.100*%"));
    EXPECT_TRUE(lines.contains("G36*"));
    EXPECT_TRUE(lines.contains("X-9500Y-3940D02*")) << lines.join("|").constData();
}

TEST_F(GerberWriterTest, RotatedObroundFlashIsAStroke)
{
    const Matrix r90 = Matrix::Rotation(450);
    auto w = Make();
    w->GetAperture(2, 1000, 3000, &r90); // long axis along y turned by 45 degrees
    w->Plot(0, 0, CGerberWriter::kFlash);
    const auto lines = Lines(*w);
    EXPECT_EQ(lines.mid(4), (QList<QByteArray>{"%ADD10C,1.000*%", "G54D10*", "X7070Y-7070D02*",
                                               "G01*", "X-7070Y7070D01*", "M02*"}));
}

TEST_F(GerberWriterTest, ShapesOfNoSizeAndDegenerateFillsAreSkippedAndReported)
{
    auto w = Make();
    w->GetAperture(1, 1000, 0, nullptr);
    w->Plot(0, 0, CGerberWriter::kFlash);
    w->GetAperture(0, 0, 0, nullptr);
    w->Plot(0, 0, CGerberWriter::kMove);
    w->Plot(10, 0, CGerberWriter::kDraw);
    w->GetAperture(0, 100, 0, nullptr);
    const CPoint line[4] = {{0, 0}, {1000, 0}, {0, 0}, {1000, 0}};
    w->Polygon(line, 4, CGerberWriter::kFill);
    const auto lines = Lines(*w);
    EXPECT_EQ(lines.mid(4), (QList<QByteArray>{"%ADD10C,0.100*%", "G54D10*", "M02*"}));
    EXPECT_TRUE(m_messages.All().contains("2 shape(s) of zero size"))
        << m_messages.All().toStdString();
    EXPECT_TRUE(m_messages.All().contains("1 fill(s) with fewer than three distinct points"));
}

// A plane's fill reaches the writer as hundreds of thousands of region points at once, which
// are written on several threads, each part from the modal state the shapes before it leave.
// The shapes here sit on a coarse grid, so coordinates repeat and modal output drops them;
// some fills have fewer than three distinct points, so whole parts may write nothing.
TEST_F(GerberWriterTest, ManyShapesAtOnceWriteWhatOneByOneWrites)
{
    std::mt19937 random(46);
    std::vector<CPoint> points;
    std::vector<std::uint32_t> counts;
    std::vector<int> flags;
    for (int i = 0; i < 60000; ++i) {
        // The leading fills write nothing, so the first part starts from the writer's state.
        const int kind = i < 500 ? 0 : int(random() % 10);
        const std::uint32_t count = kind == 0 ? 1 + random() % 2 : 3 + random() % 9;
        const CPoint at{std::int32_t(random() % 3) * 30, std::int32_t(random() % 3) * 30};
        for (std::uint32_t k = 0; k < count; ++k)
            points.push_back(kind == 1 ? at
                                       : CPoint{at.x + std::int32_t(random() % 5) * 7,
                                                at.y + std::int32_t(random() % 5) * 7});
        counts.push_back(count);
        flags.push_back(kind < 8 ? CGerberWriter::kFill : CGerberWriter::kOutline);
    }
    struct Case {
        const char* name;
        std::uint32_t options;
        bool aperture;
        bool plotFirst;
    } cases[] = {
        {"modal, pen, after a flash", kDefaultOptions, true, true},
        {"modal, no pen", kDefaultOptions, false, false},
        {"not modal", kDefaultOptions & ~CGerberWriter::kModal, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray files[2];
        QString messages[2];
        for (const bool batch : {false, true}) {
            CMessages sink;
            CGerberWriter w;
            w.SetOptions(c.options);
            w.SetDigits(3, 2);
            w.SetMessageSink(sink.Sink());
            ASSERT_TRUE(w.Open(m_dir.filePath(batch ? "batch.g05" : "single.g05")));
            if (c.aperture)
                w.GetAperture(0, 400, 0, nullptr);
            if (c.plotFirst)
                w.Plot(40, 40, CGerberWriter::kFlash);
            if (batch) {
                w.Polygons(points.data(), counts.data(), flags.data(), counts.size());
            } else {
                const CPoint* p = points.data();
                for (std::size_t i = 0; i < counts.size(); p += counts[i], ++i)
                    w.Polygon(p, std::int32_t(counts[i]), flags[i]);
            }
            // What follows the shapes depends on the state they leave.
            w.Plot(points.back().x, points.back().y, CGerberWriter::kDraw);
            w.Plot(0, 0, CGerberWriter::kFlash);
            EXPECT_TRUE(w.Close());
            files[batch] = w.GetContents();
            messages[batch] = sink.All();
        }
        EXPECT_GT(files[0].count("G36*"), 30000);
        EXPECT_TRUE(files[0] == files[1]);
        // A file this large is put together in parts: every line after the header is still
        // a whole command, the selections among them.
        const QList<QByteArray> lines = files[0].split('\n');
        const QRegularExpression command(
            QStringLiteral("^(G36|G37|G01|M02|G54D1[0-9]|(X-?[0-9]+)?(Y-?[0-9]+)?D0[123])\\*\r$"));
        int selections = 0, wrong = 0;
        for (const QByteArray& line : lines) {
            if (line.isEmpty() || line.startsWith('%'))
                continue;
            if (!command.match(QString::fromLatin1(line)).hasMatch() && ++wrong < 5)
                ADD_FAILURE() << line.toStdString();
            selections += line.startsWith("G54D") ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(files[0].size(), 1 << 20);
        if (c.aperture) {
            EXPECT_GT(selections, 30000);
        }
        messages[1].replace(QStringLiteral("batch"), QStringLiteral("single"));
        EXPECT_EQ(messages[0].toStdString(), messages[1].toStdString());
        EXPECT_TRUE(messages[0].contains("fewer than three distinct points"));
    }
}

TEST_F(GerberWriterTest, RegionWithHolesIsBridgedIntoOneContour)
{
    auto w = Make();
    w->GetAperture(0, 100, 0, nullptr);
    const CPoint outer[4] = {{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};
    const CPoint hole[4] = {{3000, 3000}, {3000, 7000}, {7000, 7000}, {7000, 3000}};
    CPointArray a(outer, 4);
    a.AddHole(std::make_unique<CPointArray>(hole, 4));
    w->PolygonWithHoles(a, CGerberWriter::kFill);
    const auto lines = Lines(*w);
    EXPECT_EQ(lines.count("G36*"), 1);
    EXPECT_EQ(lines.count("G37*"), 1);
    EXPECT_GE(lines.size(), 4 + 2 + 1 + 9 + 1 + 2);
    EXPECT_EQ(lines.at(lines.size() - 2), QByteArray("G54D10*"));
}

TEST_F(GerberWriterTest, StrokeFillHatchesInsideAndDropsWhatIsTooNarrow)
{
    const std::uint32_t stroke = kDefaultOptions & ~CGerberWriter::kRegions;
    auto w = Make(stroke);
    w->GetAperture(0, 250, 0, nullptr);
    const CPoint square[4] = {{0, 0}, {0, 2000}, {2000, 2000}, {2000, 0}}; // clockwise
    w->Polygon(square, 4, CGerberWriter::kFill);
    const auto lines = Lines(*w);
    EXPECT_FALSE(lines.contains("G36*"));
    // Inset by half the 250 pen: scan lines every 200 between y 125 and 1875 run from the
    // right edge x 1875 to the left edge 125.
    EXPECT_TRUE(lines.contains("X18750Y2000D02*")) << lines.join("|").constData();
    EXPECT_TRUE(lines.contains("X1250D01*"));

    m_messages.lines.clear();
    auto thin = Make(stroke);
    thin->GetAperture(0, 50, 0, nullptr);
    const CPoint sliver[4] = {{0, 0}, {5000, 0}, {5000, 100}, {0, 100}};
    thin->Polygon(sliver, 4, CGerberWriter::kFill);
    EXPECT_EQ(Lines(*thin).mid(4), (QList<QByteArray>{"%ADD10C,0.050*%", "G54D10*", "M02*"}));
    EXPECT_TRUE(m_messages.lines.isEmpty());

    auto loops = Make(stroke);
    loops->GetAperture(0, 250, 0, nullptr);
    const CPoint bow[4] = {{0, 0}, {2000, 2000}, {2000, 0}, {0, 2000}};
    loops->Polygon(bow, 4, CGerberWriter::kFill);
    Lines(*loops);
    EXPECT_TRUE(m_messages.All().contains("Error - Polygon contains loops\n"));
}

// Stroked, an outline with a hole was bridged into one contour whose inset crossed itself:
// the fill was garbled or dropped. A 2 mm square with a 0.4 mm square hole and a 250 pen: the
// outline is inset and the hole grown by 125, the scan lines stop at the grown hole, and
// both rings are stroked.
TEST_F(GerberWriterTest, StrokeFillOfAnOutlineWithAHoleHatchesAroundTheHole)
{
    auto w = Make(kDefaultOptions & ~CGerberWriter::kRegions);
    w->GetAperture(0, 250, 0, nullptr);
    const CPoint square[4] = {{0, 0}, {2000, 0}, {2000, 2000}, {0, 2000}};
    const CPoint hole[4] = {{800, 800}, {1200, 800}, {1200, 1200}, {800, 1200}}; // either turn
    CPointArray a(square, 4);
    a.AddHole(std::make_unique<CPointArray>(hole, 4));
    w->PolygonWithHoles(a, CGerberWriter::kFill);
    const auto lines = Lines(*w);
    EXPECT_TRUE(m_messages.lines.isEmpty()) << m_messages.All().toStdString();
    const QByteArray all = lines.join("|");
    // The scan line through the hole: two pieces, left and right of it.
    EXPECT_TRUE(all.contains("|X1250Y10000D02*|X6750D01*|X13250D02*|X18750D01*|"))
        << all.constData();
    // Below the hole one piece across.
    EXPECT_TRUE(all.contains("|X1250Y4000D02*|X18750D01*|")) << all.constData();
    // The inset outline and the grown hole, each closed.
    EXPECT_TRUE(all.contains("X1250Y1250D02*")) << all.constData();
    EXPECT_TRUE(all.contains("X6750Y6750D02*") || all.contains("X13250Y6750D02*") ||
                all.contains("X13250Y13250D02*") || all.contains("X6750Y13250D02*"))
        << all.constData();
}

TEST_F(GerberWriterTest, BoardBeyondTheNumberFormatIsRefusedNotWrittenWrong)
{
    auto w = Make(kDefaultOptions, 3, 4);
    w->GetAperture(0, 100, 0, nullptr);
    w->Plot(999999, 0, CGerberWriter::kFlash);  // 999.999 mm fits
    w->Plot(1000000, 0, CGerberWriter::kFlash); // 1000 mm does not
    EXPECT_FALSE(w->Close());
    EXPECT_FALSE(QFile::exists(Path()));
    EXPECT_TRUE(m_messages.All().contains("does not fit the number format 3.4"));
}

TEST_F(GerberWriterTest, MissingFolderIsReported)
{
    CGerberWriter w;
    w.SetMessageSink(m_messages.Sink());
    const QString path = m_dir.filePath(QStringLiteral("no/such/out.g01"));
    EXPECT_FALSE(w.Open(path));
    EXPECT_EQ(m_messages.All(), QStringLiteral("Could not open the file : ") + path + "\n");
}

} // namespace
