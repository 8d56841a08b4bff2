#include "interchange/CBoardConversion.h"
#include "interchange/CTextLineReader.h"
#include "interchange/ImportNumbers.h"
#include "model/LayerTable.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <vector>

namespace {

std::vector<QByteArray> AllLines(const QByteArray& text)
{
    CTextLineReader reader(text);
    std::vector<QByteArray> lines;
    QByteArray line;
    while (reader.ReadLine(line))
        lines.push_back(line);
    EXPECT_EQ(reader.LineNumber(), static_cast<std::int32_t>(lines.size()));
    return lines;
}

TEST(TextLineReader, LfCrLfAndCrEndLinesAlikeAndTheLastLineNeedsNoEnd)
{
    const std::vector<QByteArray> expected = {"FT", "", "0 0 100 0 10 1 0", "ENDPCB"};
    for (const QByteArray& text : {QByteArray("FT\n\n0 0 100 0 10 1 0\nENDPCB\n"),
                                   QByteArray("FT\r\n\r\n0 0 100 0 10 1 0\r\nENDPCB"),
                                   QByteArray("FT\r\r0 0 100 0 10 1 0\rENDPCB\r"),
                                   QByteArray("FT\r\n\n0 0 100 0 10 1 0\rENDPCB\r\n")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(AllLines(text), expected);
    }
    EXPECT_TRUE(AllLines("").empty());
}

TEST(TextLineReader, ReadsALongLineWhole)
{
    const QByteArray longLine(5000, 'x');
    EXPECT_EQ(AllLines(" 10\n" + longLine + "\n 20\n"),
              (std::vector<QByteArray>{" 10", longLine, " 20"}));
}

TEST(ImportNumbers, ScanLikeTheCLocaleWhateverTheUsersLocale)
{
    std::int32_t v[8] = {};
    EXPECT_EQ(ScanInts(" 175 4825 -80 +80 2", v, 8), 5);
    EXPECT_EQ(v[2], -80);
    EXPECT_EQ(v[3], 80);
    EXPECT_EQ(ScanInts("1 2 x 4", v, 4), 2);
    EXPECT_EQ(ScanInts("99999999999 1", v, 2), 0);
    EXPECT_EQ(LeadingDouble("  2.5e1xyz"), 25.0);
    EXPECT_EQ(LeadingDouble("1,5"), 1.0);
    EXPECT_EQ(LeadingDouble(""), 0.0);
    EXPECT_EQ(LeadingInt("  70  "), 70);
    std::int32_t one = 0;
    EXPECT_TRUE(ParseInt("-12", one));
    EXPECT_EQ(one, -12);
    EXPECT_FALSE(ParseInt("12a", one));
    QByteArrayView rest = " 45.5 7";
    double d = 0;
    ASSERT_TRUE(ScanDouble(rest, d));
    EXPECT_EQ(d, 45.5);
    EXPECT_EQ(LeadingInt(rest), 7);
}

TEST(BoardConversion, RefusesNaNInfinityAndValuesBeyondTheBoard)
{
    CBoardConversion conversion({1000, 2000});
    std::int32_t um = 0;
    ASSERT_TRUE(conversion.MilLength(100, um));
    EXPECT_EQ(um, 2540);
    CPoint p;
    ASSERT_TRUE(conversion.Position(1, 2, 25400, p));
    EXPECT_EQ(p, (CPoint{26400, 52800}));
    for (double bad : {std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), -1e300, 80000.0}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(conversion.Position(bad, 0, 25400, p));
        EXPECT_FALSE(conversion.Length(bad, 25400, um));
    }
    EXPECT_EQ(p, (CPoint{26400, 52800}));
    conversion.CountRefusedRecord();
    std::ostringstream out;
    conversion.Report(out);
    EXPECT_EQ(out.str(), "1 record with values outside the board's limits was dropped.\n");
}

TEST(BoardConversion, ObjectLayersAreTheBoardLayersOnly)
{
    EXPECT_TRUE(CBoardConversion::IsObjectLayer(kLayerHoles));
    EXPECT_TRUE(CBoardConversion::IsObjectLayer(kLayerMechanical));
    for (std::int32_t layer : {-1, kLayerGrid, kLayerAll, kLayerInner, 1000})
        EXPECT_FALSE(CBoardConversion::IsObjectLayer(layer)) << layer;
}

} // namespace
