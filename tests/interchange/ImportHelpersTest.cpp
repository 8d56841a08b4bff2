#include "interchange/CBoardConversion.h"
#include "interchange/CTextLineReader.h"
#include "interchange/ImportNumbers.h"
#include "model/LayerTable.h"

#include <QBuffer>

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

std::vector<QByteArray> DeviceLines(QByteArray text)
{
    QBuffer buffer(&text);
    EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
    CTextLineReader reader(buffer);
    std::vector<QByteArray> lines;
    QByteArray line;
    while (reader.ReadLine(line))
        lines.push_back(line);
    EXPECT_FALSE(reader.LineTooLong());
    return lines;
}

// A file read from its device a piece at a time gives the lines the whole text gives: lines of
// many lengths and every line end, a CR LF split between two pieces, and a line as long as a
// line may be across a piece's end.
TEST(TextLineReader, ReadFromADeviceAsFromMemory)
{
    QByteArray text;
    const char* const ends[] = {"\n", "\r\n", "\r"};
    for (int i = 0; text.size() < 3 * CTextLineReader::kDevicePiece; ++i)
        text += QByteArray(i * 7919 % 3001, char('a' + i % 26)) + ends[i % 3];
    // Lines of 99 characters up to a CR that is the piece's last byte.
    QByteArray split;
    while (split.size() + 100 < CTextLineReader::kDevicePiece)
        split += QByteArray(99, 'y') + '\n';
    split += QByteArray(CTextLineReader::kDevicePiece - 1 - split.size(), 'y');
    split += "\r\n" + QByteArray(CTextLineReader::kMaxLineLength, 'z') + "\n" + text;
    for (const QByteArray& t : {text, split}) {
        const std::vector<QByteArray> lines = AllLines(t);
        EXPECT_EQ(DeviceLines(t), lines);
        EXPECT_GT(lines.size(), 1000u);
    }
}

// A device that gives a line's start and then its bytes without end, counting what it gave.
class CEndlessLine : public QIODevice {
public:
    explicit CEndlessLine(QByteArray start) : m_start(std::move(start)) { open(ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 m_given = 0;

protected:
    qint64 readData(char* data, qint64 size) override
    {
        for (qint64 i = 0; i < size; ++i, ++m_given)
            data[i] = m_given < m_start.size() ? m_start[qsizetype(m_given)] : '7';
        return size;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_start;
};

// A line of 1 GB froze the imports for half a minute and took 4 GB: a line longer than any of
// the formats holds ends the reading as soon as it is seen. A line as long as a line may be
// is read; one character more, in memory or endless from a device, is refused having read no
// more than a piece of it.
TEST(TextLineReader, ALineLongerThanAnyFormatHoldsEndsTheReadingAtOnce)
{
    const qsizetype max = CTextLineReader::kMaxLineLength;
    const QByteArray longest(max, '7');
    EXPECT_EQ(AllLines("FT\n" + longest + "\nENDPCB"),
              (std::vector<QByteArray>{"FT", longest, "ENDPCB"}));
    CTextLineReader memory("FT\n" + longest + "7\nENDPCB\n");
    QByteArray line;
    EXPECT_TRUE(memory.ReadLine(line));
    EXPECT_FALSE(memory.ReadLine(line));
    EXPECT_TRUE(memory.LineTooLong());
    EXPECT_EQ(memory.LineNumber(), 1);
    EXPECT_FALSE(memory.ReadLine(line));

    CEndlessLine device("PCB FILE 4\r\nFT\r\n");
    CTextLineReader lines(device);
    EXPECT_TRUE(lines.ReadLine(line));
    EXPECT_EQ(line, "PCB FILE 4");
    EXPECT_TRUE(lines.ReadLine(line));
    EXPECT_FALSE(lines.ReadLine(line));
    EXPECT_TRUE(lines.LineTooLong());
    EXPECT_EQ(lines.LineNumber(), 2);
    EXPECT_LE(device.m_given, max + 2 * CTextLineReader::kDevicePiece);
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
    // Beyond a double's range: infinite, which the conversions refuse; below it, 0.
    EXPECT_EQ(LeadingDouble("-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(LeadingDouble("1e-999"), 0.0);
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
