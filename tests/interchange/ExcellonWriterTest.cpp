/*
 * Drives the drill writer through the aperture and flash calls it shares with the Gerber writer,
 * then compares the finished file line by line. A test opens a writer on a temporary file, selects
 * a shape with GetAperture and flashes it with Plot, so each selection has to precede its flashes.
 * Lines closes the writer before reading the file back. Sizes and positions go in as micrometres,
 * and the expected text shows them in the chosen unit and digit format.
 */
#include "interchange/CExcellonWriter.h"
#include "model/Matrix.h"
#include "tests/common/TestEnvironment.h"
#include "tests/interchange/CamTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kMetricOptions = 0x2000 | CGerberWriter::kModal | CGerberWriter::kRegions |
                                         CGerberWriter::kLeadingZeros | CGerberWriter::kMetric |
                                         CGerberWriter::kDrill;

class ExcellonWriterTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    CMessages m_messages;

    // Each call opens the same path, so a test that needs several writers must read one's result
    // before making the next.
    std::unique_ptr<CExcellonWriter> Make(std::uint32_t options = kMetricOptions, int intDigits = 3,
                                          int fracDigits = 4)
    {
        auto w = std::make_unique<CExcellonWriter>();
        w->SetOptions(options);
        w->SetDigits(intDigits, fracDigits);
        w->SetMessageSink(m_messages.Sink());
        EXPECT_TRUE(w->Open(Path()));
        return w;
    }
    QString Path() const { return m_dir.filePath(QStringLiteral("out.drl")); }
    QList<QByteArray> Lines(CExcellonWriter& w)
    {
        EXPECT_TRUE(w.Close());
        const QByteArray file = ReadTestFile(Path());
        // The in-memory copy must match the bytes on disk, and it is compared only after Close.
        EXPECT_EQ(file, w.GetContents());
        EXPECT_EQ(file.count("\r\n"), file.count('\n')); // every line ends CR LF
        return CrLfLines(file);
    }
    static void Hole(CExcellonWriter& w, std::int32_t d, std::int32_t x, std::int32_t y)
    {
        w.GetAperture(0, d, 0, nullptr);
        w.Plot(x, y, CGerberWriter::kFlash);
    }
};

TEST_F(ExcellonWriterTest, ToolsInOrderOfFirstUseWithUnitsAndZerosInTheHeader)
{
    auto w = Make();
    Hole(*w, 1000, 10000, 5000);
    Hole(*w, 800, 20000, 5000);
    // Going back to the first size adds no third tool: this hole is grouped under T01, where the
    // unchanged X is dropped and only Y150000 remains.
    Hole(*w, 1000, 10000, 15000);
    Hole(*w, 800, 20000, 5000); // the same place again: still a written coordinate
    EXPECT_EQ(Lines(*w), (QList<QByteArray>{"M48", ";FILE_FORMAT=3:4", "METRIC,TZ", "M71",
                                            "T01C1.000", "T02C0.800", "%", "T01", "X100000Y50000",
                                            "Y150000", "T02", "X200000Y50000", "X200000", "M30"}));
}

TEST_F(ExcellonWriterTest, UnitsAndZeroSuppressionTable)
{
    // The hit is x = 12340, or 12.34 mm: 0123400 in full 3:4 digits and 123400 without leading
    // zeros. In inches, 12340 / 25400 = 0.4858 gives 4858.
    struct Case {
        std::uint32_t options;
        QList<QByteArray> head; // header lines up to the tool
        const char* hit;
    } cases[] = {
        {kMetricOptions, {"M48", ";FILE_FORMAT=3:4", "METRIC,TZ", "M71", "T01C0.800"}, "X123400Y0"},
        {(kMetricOptions & ~CGerberWriter::kLeadingZeros) | CGerberWriter::kTrailingZeros,
         {"M48", ";FILE_FORMAT=3:4", "METRIC,LZ", "M71", "T01C0.800"},
         "X012.34Y000.0"},
        {kMetricOptions & ~CGerberWriter::kLeadingZeros,
         {"M48", ";FILE_FORMAT=3:4", "METRIC,TZ", "M71", "T01C0.800"},
         "X0123400Y0000000"},
        {kMetricOptions & ~CGerberWriter::kMetric,
         {"M48", ";FILE_FORMAT=3:4", "INCH,TZ", "M72", "T01C0.0315"},
         "X4858Y0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hit);
        auto w = Make(c.options);
        Hole(*w, 800, 12340, 0);
        const auto lines = Lines(*w);
        EXPECT_EQ(lines.mid(0, 5), c.head);
        // Five header lines, "%" and "T01" come first, so the hit is at index 7.
        EXPECT_EQ(lines.at(7), QByteArray(c.hit));
    }
}

TEST_F(ExcellonWriterTest, ElongatedHolesAreSlotsSharingToolsWithRoundHoles)
{
    const Matrix r90 = Matrix::Rotation(900);
    auto w = Make();
    // The smaller side, 1000, becomes the tool. Its centre travels 2000 - 1000 = 1000, so the slot
    // runs 500 either side of y = 10000: Y95000 to Y105000.
    w->GetAperture(2, 1000, 2000, nullptr);
    w->Plot(10000, 10000, CGerberWriter::kFlash);
    // Rotation counts tenths of a degree, so 900 turns the slot onto the x axis.
    w->GetAperture(2, 1000, 2000, &r90);
    w->Plot(20000, 10000, CGerberWriter::kFlash);
    Hole(*w, 1000, 30000, 10000);
    EXPECT_EQ(Lines(*w).mid(4),
              (QList<QByteArray>{"T01C1.000", "%", "T01", "X100000Y95000G85X100000Y105000",
                                 "X205000Y100000G85X195000Y100000", "X300000", "M30"}));
}

TEST_F(ExcellonWriterTest, EmptyFileAndHolesOfNoDiameter)
{
    auto w = Make();
    // A zero diameter yields neither a tool nor a coordinate, yet the header, "%" and M30 are
    // still written.
    Hole(*w, 0, 1000, 1000);
    EXPECT_EQ(Lines(*w),
              (QList<QByteArray>{"M48", ";FILE_FORMAT=3:4", "METRIC,TZ", "M71", "%", "M30"}));
    EXPECT_TRUE(m_messages.All().contains("1 hole(s) of diameter 0 left out"));
}

TEST_F(ExcellonWriterTest, FirstToolNumberComesFromTheCreator)
{
    auto w = Make();
    // Set after Open but before the first hole, the number still takes effect.
    w->SetFirstTool(3);
    Hole(*w, 800, 0, 0);
    EXPECT_EQ(Lines(*w).mid(4, 4), (QList<QByteArray>{"T03C0.800", "%", "T03", "X0Y0"}));
}

} // namespace
