/*
 * Exercises nets and component entries: editing connections and attributes, reading and writing
 * records, rejecting damaged records and tidying the pad list after a load. Records are built by
 * hand with ByteWriter and read through CArchive, so the tests fix the byte layout as well as the
 * resulting objects. AfterSerialize is called directly on nets filled in memory, which tests the
 * pad cleanup apart from the reading.
 */
#include "model/cCompData.h"
#include "model/cNet.h"
#include "model/cRect.h"
#include "platform/CArchive.h"
#include "tests/model/PadTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(Net, ConnectionsAreExactAndGrowInStepsOfTen)
{
    cNet net;
    EXPECT_EQ(net.m_flags, cNet::kShowUnrouted);
    for (int i = 0; i < 10; ++i)
        net.AddConnection(QStringLiteral("U%1").arg(i), QStringLiteral("1"));
    EXPECT_EQ(net.GetConnectionCapacity(), 10);
    // The eleventh connection goes to index 10 and forces the second step of ten. It differs from
    // U1 in case alone, so the lookups below also show that matching is case-sensitive.
    net.AddConnection(QStringLiteral("u1"), QStringLiteral("1"));
    EXPECT_EQ(net.GetConnectionCapacity(), 20);
    EXPECT_EQ(net.FindConnection(QStringLiteral("U1"), QStringLiteral("1")), 1);
    EXPECT_EQ(net.FindConnection(QStringLiteral("u1"), QStringLiteral("1")), 10);
    EXPECT_EQ(net.FindConnection(QStringLiteral("U1"), QStringLiteral("2")), -1);

    // Inserting at 0 moves U0 to index 1 and U1 to index 2. Index 2 is then removed and index 1
    // overwritten, so the count is 11 + 1 - 1 = 11.
    net.InsertConnection(0, QStringLiteral("R1"), QStringLiteral("2"));
    net.RemoveConnection(2); // the old U1
    net.SetConnection(1, QStringLiteral("C1"), QString());
    EXPECT_EQ(net.GetConnection(0), (cNet::Connection{"R1", "2"}));
    EXPECT_EQ(net.GetConnection(1), (cNet::Connection{"C1", ""}));
    EXPECT_EQ(net.FindConnection(QStringLiteral("U1"), QStringLiteral("1")), -1);
    EXPECT_EQ(net.GetConnectionCount(), 11);
}

TEST(Net, RuleOverridesReadDecimalAttributesOrKeepTheDefault)
{
    cNet net;
    // The argument is the fallback, returned when the attribute is missing or, like "abc" below,
    // does not start with a number.
    EXPECT_EQ(net.GetClearance(-1), -1);
    net.SetAttribute(QStringLiteral("Clearance"), QStringLiteral("abc"));
    net.SetAttribute(QStringLiteral("Conductor"), QStringLiteral("350"));
    // Leading blanks and trailing text are tolerated, so this reads as -20.
    net.SetAttribute(QStringLiteral("Via Size"), QStringLiteral(" -20x"));
    // Setting an existing name replaces its value, which is why three attributes remain after four
    // calls.
    net.SetAttribute(QStringLiteral("Conductor"), QStringLiteral("400"));
    EXPECT_EQ(net.GetClearance(-1), -1);
    EXPECT_EQ(net.GetConductorWidth(-1), 400);
    EXPECT_EQ(net.GetViaSize(-1), -20);
    EXPECT_EQ(net.GetViaHole(700), 700);
    EXPECT_EQ(net.GetAttributes().size(), 3u);
    net.RemoveAttribute(QStringLiteral("Clearance"));
    QString value;
    EXPECT_FALSE(net.GetAttribute(QStringLiteral("Clearance"), value));
}

// A net with an empty pin text, no pads and one attribute, then a component entry.
QByteArray NetAndEntryBytes()
{
    // The field order is name, connections, pads, attributes. Connection texts carry a 32-bit
    // length, unlike the strings written with Str, while the pad and attribute counts are 16 bits
    // wide.
    ByteWriter w;
    w.NewClass("cNet").Str("GND").I32(2);
    w.I32(2).Chars("U1").I32(1).Chars("7");
    w.I32(3).Chars("TP1").I32(0); // an empty pin: length 0, no bytes
    w.U16(0);                     // no pads
    w.U16(1).Str("Clearance").Str("300");
    w.NewClass("cCompData").Str("U1").Str("DIP14").Str("quad nand");
    return w.Bytes();
}

TEST(Net, RecordsRoundTripTheBytesOfTheTables)
{
    const QByteArray bytes = NetAndEntryBytes();
    CArchive in(bytes);
    // Objects must be read in the order they were written, the net before the entry. AtEnd then
    // proves that neither read left bytes behind.
    std::unique_ptr<cNet> pNet = in.ReadOwnedObjectT<cNet>();
    std::unique_ptr<cCompData> pEntry = in.ReadOwnedObjectT<cCompData>();
    ASSERT_TRUE(pNet && pEntry);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(pNet->m_name, "GND");
    // A loaded net has room for exactly its stored connections; the steps of ten apply when
    // connections are added.
    EXPECT_EQ(pNet->GetConnectionCapacity(), 2);
    EXPECT_EQ(pNet->GetConnection(1), (cNet::Connection{"TP1", ""}));
    EXPECT_EQ(pNet->GetClearance(-1), 300);
    EXPECT_EQ(pEntry->m_footprintName, "DIP14");

    CArchive out;
    // Writing in the same order must give back identical bytes, including the zero length of the
    // empty pin.
    out.WriteObject(pNet.get());
    out.WriteObject(pEntry.get());
    EXPECT_EQ(out.Buffer(), bytes);
}

TEST(Net, CorruptRecordsFailCleanly)
{
    // The cause tells the kinds of damage apart: negative lengths are generic, while sizes larger
    // than the remaining data are endOfFile. The pad count of 5000 is followed by one empty entry
    // yet expects endOfFile, not the badIndex of a lone empty entry, so the count has to be
    // checked before the entries are read. In the pad list that refers to the net, index 1 is the
    // class and index 2 the net object.
    const struct {
        const char* what;
        QByteArray bytes;
        CArchiveException::Cause cause;
    } cases[] = {
        {"negative connection count", ByteWriter().NewClass("cNet").Str("N").I32(-1).Bytes(),
         CArchiveException::generic},
        {"connection count beyond the data",
         ByteWriter().NewClass("cNet").Str("N").I32(100000000).I32(0).I32(0).Bytes(),
         CArchiveException::endOfFile},
        {"negative text length",
         ByteWriter().NewClass("cNet").Str("N").I32(1).I32(-5).I32(0).Bytes(),
         CArchiveException::generic},
        {"text beyond the data",
         ByteWriter().NewClass("cNet").Str("N").I32(1).I32(0x7FFFFFFF).Chars("ab").Bytes(),
         CArchiveException::endOfFile},
        {"pad list naming a box shape",
         ByteWriter().NewClass("cNet").Str("N").I32(0).U16(1).NewClass("cRect").Bytes(),
         CArchiveException::badClass},
        {"pad list with an empty entry",
         ByteWriter().NewClass("cNet").Str("N").I32(0).U16(1).U16(0).Bytes(),
         CArchiveException::badIndex},
        {"pad list referring to the net itself",
         ByteWriter().NewClass("cNet").Str("N").I32(0).U16(1).U16(2).Bytes(),
         CArchiveException::badClass},
        {"pad count beyond the data",
         ByteWriter().NewClass("cNet").Str("N").I32(0).U16(5000).U16(0).Bytes(),
         CArchiveException::endOfFile},
        {"attribute count beyond the data",
         ByteWriter().NewClass("cNet").Str("N").I32(0).U16(0).U16(60000).Bytes(),
         CArchiveException::endOfFile},
        {"truncated entry", ByteWriter().NewClass("cCompData").Str("U1").U8(5).Bytes(),
         CArchiveException::endOfFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CArchive in(c.bytes);
        try {
            in.ReadOwnedObject();
            // Reached only when the read succeeds, which is itself the failure. An exception of
            // another type is not caught here and fails the test too.
            ADD_FAILURE() << "no error";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << e.what();
        }
    }
}

TEST(Net, AfterLoadTheListHoldsOnlyPadsThatNameTheNet)
{
    cNet net(QStringLiteral("N"));
    cPad named, stray;
    named.SetNet(&net);
    net.AddPad(&named);
    // AddPad accepts strays and repeats without complaint; AfterSerialize is what removes them.
    net.AddPad(&stray);
    net.AddPad(&named);
    net.AfterSerialize();
    ASSERT_EQ(net.GetPads().size(), 1u);
    EXPECT_EQ(net.GetPads()[0], &named);

    // Repeats go and each pad keeps the place of its first entry, whatever the pads' order
    // in memory. Small nets and nets of many entries find repeats in different ways; an
    // entry of a pad of another net goes before and after a kept entry of a pad.
    for (const std::size_t padCount : {4, 60}) {
        SCOPED_TRACE(padCount);
        cNet many(QStringLiteral("M")), other(QStringLiteral("O"));
        // The list under test keeps pointers into this vector, so it must not be resized after the
        // first AddPad.
        std::vector<cPad> pads(padCount);
        for (cPad& pad : pads)
            pad.SetNet(&many);
        cPad foreign;
        foreign.SetNet(&other);
        std::vector<cPad*> expected;
        std::vector<bool> listed(padCount, false);
        // Every pad twice, in an order unlike the pads' order in memory.
        for (std::size_t k = 0; k < 2 * padCount; ++k) {
            // 7 shares no factor with 4 or 60, so each run of padCount steps visits every pad
            // once. With 4 pads the order is 3, 2, 1, 0 and then the same again.
            const std::size_t i = (k * 7 + 3) % padCount;
            many.AddPad(&pads[i]);
            if (!listed[i])
                expected.push_back(&pads[i]);
            listed[i] = true;
            // The foreign pad goes in after the second entry and again after the first repeated
            // one, so entries to drop lie among both the first entries and the repeats.
            if (k == 1 || k == padCount)
                many.AddPad(&foreign);
        }
        // This stray comes last, so the cleanup has to reach the end of the list.
        many.AddPad(&stray);
        many.AfterSerialize();
        EXPECT_EQ(many.GetPads(), expected);
    }
}

} // namespace
