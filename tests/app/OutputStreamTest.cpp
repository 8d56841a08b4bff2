/*
 * Tests the stream buffer that carries program output to a window, with a recording sink in the
 * window's place. Text goes through Write or OutputMessage into the buffer, which hands it on in
 * batches to whichever sink SetSink attached. The sink keeps both the joined text and the single
 * insertions, so a test can check what arrived and how it was cut up.
 */
#include "app/COutputStreamBuf.h"
#include "app/CTavopcbApp.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Records what reaches the window, insertion by insertion.
class RecordingSink : public IOutputSink {
public:
    void ClearText() override
    {
        text.clear();
        ++clears;
    }
    void AppendText(const QString& t) override
    {
        text += t;
        insertions.push_back(t);
    }
    void LimitLines(int maxLines) override { limits.push_back(maxLines); }

    QString text;
    int clears = 0;
    std::vector<QString> insertions;
    std::vector<int> limits;
};

// The flush pushes out a last batch that did not fill the put area, so the expectations can look
// at the sink as soon as this returns.
void Write(COutputStreamBuf& buf, const std::string& bytes)
{
    std::ostream out(&buf);
    out << bytes;
    out.flush();
}

} // namespace

TEST(OutputStream, FormFeedEmptiesTheWindowAndDropsWhatCameBeforeItInTheBatch)
{
    COutputStreamBuf buf;
    RecordingSink sink;
    buf.SetSink(&sink);
    Write(buf, "old text\n");
    Write(buf, "\fFormat : Protel\n");
    EXPECT_EQ(sink.text, QStringLiteral("Format : Protel\n"));
    Write(buf, "abc\fdef");
    EXPECT_EQ(sink.text, QStringLiteral("def"));
    EXPECT_EQ(sink.insertions.back(), QStringLiteral("def"));
    // Counting insertions shows that the form feed clears without appending an empty string, which
    // the text alone could not tell.
    const std::size_t before = sink.insertions.size();
    Write(buf, "\f");
    EXPECT_EQ(sink.text, QString());
    EXPECT_EQ(sink.insertions.size(), before); // a lone form feed appends nothing
}

TEST(OutputStream, LongTextArrivesInPutAreaBatchesAndCarriageReturnsGo)
{
    COutputStreamBuf buf;
    RecordingSink sink;
    buf.SetSink(&sink);
    Write(buf, std::string(600, 'x'));
    // 600 characters fill one batch of 512 and leave 88 for the flush.
    ASSERT_EQ(sink.insertions.size(), 2u);
    EXPECT_EQ(sink.insertions[0].size(), 512);
    EXPECT_EQ(sink.insertions[1].size(), 88);
    EXPECT_EQ(sink.limits.back(), 800);
    Write(buf, "a\r\nb\n");
    EXPECT_TRUE(sink.text.endsWith(QStringLiteral("a\nb\n")));
}

TEST(OutputStream, ACharacterIsNeverSplitBetweenTwoInsertions)
{
    // 511 single bytes, then a two-byte and a three-byte character across the batch border.
    COutputStreamBuf buf;
    RecordingSink sink;
    buf.SetSink(&sink);
    // Byte 512 is the lead byte of the two-byte character, so a cut at exactly 512 would give a
    // replacement character in both pieces.
    const std::string text = std::string(511, 'a') + "\xC3\xA9" + "\xE2\x82\xAC" + "z";
    Write(buf, text);
    QString joined;
    for (const QString& piece : sink.insertions) {
        EXPECT_FALSE(piece.contains(QChar::ReplacementCharacter));
        joined += piece;
    }
    EXPECT_EQ(joined, QString::fromUtf8(text));
}

TEST(OutputStream, WithoutAWindowTheTextIsDropped)
{
    COutputStreamBuf buf;
    // Text written before a sink is attached is lost, not held back for the first one.
    Write(buf, "nowhere\n");
    RecordingSink sink;
    buf.SetSink(&sink);
    Write(buf, "here\n");
    EXPECT_EQ(sink.text, QStringLiteral("here\n"));
}

TEST(OutputStream, OutputMessageWritesThroughTheApplicationsBuffer)
{
    CTavopcbApp app;
    RecordingSink sink;
    app.GetOutputStreamBuf().SetSink(&sink);
    app.OutputMessage(QStringLiteral("Component footprint DIP14 not found.\n"));
    app.OutputMessage(QString::fromUtf8("Bauteil \xC3\xBC\n"));
    EXPECT_EQ(sink.text,
              QString::fromUtf8("Component footprint DIP14 not found.\nBauteil \xC3\xBC\n"));
}
