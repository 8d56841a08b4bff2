#include "model/CDRCErrorList.h"
#include "model/CGroup.h"
#include "model/CPadNetError.h"
#include "model/cPCBObject.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

// Nets are only compared by address here.
const cNet* FakeNet(int i)
{
    static char nets[4];
    return reinterpret_cast<const cNet*>(&nets[i]);
}

QString Text(const CDRCError& e)
{
    QString s;
    e.GetText(s);
    return s;
}

bool Marked(const cPCBObject& o)
{
    return (o.GetFlags() & cPCBObject::kFlagDRCError) != 0;
}

// How a record reads: its text in the place of %s, the forms of an empty text, nothing but
// the type's own words where it has no %s, and "Undefined error" outside the table. Every type
// of the table reads differently, so no line of it stands in for another.
TEST(DRCErrorTest, ARecordReadsAsItsTypeWithItsText)
{
    std::set<QString> texts;
    for (std::int32_t type = 0; type < DRCError::kTypeCount; ++type) {
        const QString text = Text(CDRCError(type, "X", nullptr, nullptr));
        EXPECT_NE(text, "Undefined error") << type;
        EXPECT_TRUE(texts.insert(text).second) << type << ": " << text.toStdString();
    }
    EXPECT_EQ(Text(CDRCError(DRCError::kLegendToPad, "X", nullptr, nullptr)),
              "Legend to pad distance");
    EXPECT_EQ(Text(CDRCError(DRCError::kIncompleteNet, "GND", nullptr, nullptr)),
              "Incomplete net : 'GND'");
    // The program's own spelling.
    EXPECT_EQ(Text(CDRCError(DRCError::kPlaneClearance, "X", nullptr, nullptr)),
              "Power plance clearance less then minimum clearance");
    EXPECT_EQ(Text(CDRCError(DRCError::kTypeCount, "X", nullptr, nullptr)), "Undefined error");
    EXPECT_EQ(Text(CDRCError(-1, "X", nullptr, nullptr)), "Undefined error");

    EXPECT_EQ(Text(CDRCError(18, "", nullptr, nullptr)), "Extra net : Not labelled");
    EXPECT_EQ(Text(CDRCError(19, "", nullptr, nullptr)), "Extra component : Not labelled");
    EXPECT_EQ(Text(CDRCError(20, "", nullptr, nullptr)), "Missing component : ''");
    EXPECT_EQ(Text(CDRCError(18, "'GND' to 'U1', pin '3'", nullptr, nullptr)),
              "Extra net connection : 'GND' to 'U1', pin '3'");
    // A record's text is not a format of its own.
    EXPECT_EQ(Text(CDRCError(21, "%s%d", nullptr, nullptr)), "Missing pin : %s%d");
}

TEST(DRCErrorTest, PadNetErrorNamesComponentPadAndNet)
{
    cPCBObject footprint, pad, other;
    const CPadNetError shorted(&footprint, &pad, FakeNet(0), "U1", "3", "GND");
    const CPadNetError extra(&footprint, &pad, nullptr, "U1", "3", "");
    EXPECT_EQ(Text(shorted), "Component U1, pad 3 shorted to net GND");
    EXPECT_EQ(Text(extra), "Component U1, pad 3 extra net");
    EXPECT_EQ(shorted.GetType(), 22);
    EXPECT_EQ(shorted.GetObjectA(), nullptr);
    EXPECT_EQ(shorted.GetObjectB(), nullptr);
    EXPECT_TRUE(shorted.Involves(&pad));
    EXPECT_TRUE(shorted.Involves(&footprint));
    EXPECT_FALSE(shorted.Involves(&other));
    EXPECT_FALSE(shorted.Involves(nullptr));
    EXPECT_TRUE(shorted.IsSame(22, &pad, FakeNet(0)));
    EXPECT_FALSE(shorted.IsSame(22, FakeNet(0), &pad));
    EXPECT_FALSE(shorted.IsSame(22, &pad, FakeNet(1)));
    EXPECT_FALSE(shorted.IsSame(16, &pad, FakeNet(0)));
}

TEST(DRCErrorTest, AddUniqueKeepsOneRecordPerTypeAndPairInEitherOrder)
{
    cPCBObject a, b, c;
    CDRCErrorList list;
    list.AddUnique(16, &a, &b, false);
    list.AddUnique(16, &b, &a, false);
    list.AddUnique(16, &a, &c, false);
    list.AddUnique(3, &a, &b, false);
    list.AddUnique(12, &a, nullptr, false);
    list.AddUnique(12, &a, nullptr, false);
    EXPECT_EQ(list.GetCount(), 4u);
    // Add does not look for duplicates.
    list.Add(22, "'A' to 'B'", &a, &b, false);
    list.Add(22, "'A' to 'B'", &a, &b, false);
    EXPECT_EQ(list.GetCount(), 6u);
    EXPECT_FALSE(Marked(a));
}

TEST(DRCErrorTest, ReportedRecordsAreWrittenAndMarkTheirObjects)
{
    cPCBObject a, b, quiet;
    CDRCErrorList list;
    std::vector<QString> lines;
    list.SetReportSink([&](const QString& line) { lines.push_back(line); });
    list.Add(20, "R5", &a, &b, true);
    list.AddUnique(16, &quiet, nullptr, false);
    EXPECT_EQ(lines, (std::vector<QString>{"Missing component : 'R5'\r\n"}));
    EXPECT_TRUE(Marked(a));
    EXPECT_TRUE(Marked(b));
    EXPECT_FALSE(Marked(quiet));
    list.MarkObjects();
    EXPECT_TRUE(Marked(quiet));

    // Iteration for the report page.
    std::vector<QString> texts;
    for (auto pos = list.GetHeadPosition(); pos != CDRCErrorList::kEnd;)
        texts.push_back(list.GetNextText(pos));
    EXPECT_EQ(texts, (std::vector<QString>{"Missing component : 'R5'", "Clearance violation"}));
    CDRCErrorList empty;
    EXPECT_EQ(empty.GetHeadPosition(), CDRCErrorList::kEnd);
}

TEST(DRCErrorTest, RemovingAnObjectDropsEveryRecordNamingItAndItsMark)
{
    cPCBObject a, b, c, pad, footprint;
    CDRCErrorList list;
    list.Add(16, "", &a, &b, true);
    list.Add(3, "", &c, &a, true);
    list.Add(2, "", &b, nullptr, true);
    list.AddPadNetError(&pad, &footprint, FakeNet(0), "U1", "1", "GND");
    ASSERT_EQ(list.GetCount(), 4u);
    list.RemoveFor(&a);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetAt(0).GetType(), 2);
    EXPECT_FALSE(Marked(a));
    EXPECT_TRUE(Marked(b));
    // A pad-net record goes with its footprint as well as with its pad.
    list.RemoveFor(&footprint);
    EXPECT_EQ(list.GetCount(), 1u);
    // A record without a second object named no null object: removing for none dropped every
    // such record.
    list.RemoveFor(nullptr);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_FALSE(list.GetAt(0).Involves(nullptr));
}

TEST(DRCErrorTest, PadNetErrorsComeOnceAndGoWithTheirNet)
{
    cPCBObject pad1, pad2, footprint;
    CDRCErrorList list;
    list.AddPadNetError(&pad1, &footprint, FakeNet(0), "U1", "1", "GND");
    list.AddPadNetError(&pad1, &footprint, FakeNet(0), "U1", "1", "GND");
    list.AddPadNetError(&pad1, &footprint, FakeNet(1), "U1", "1", "VCC");
    list.AddPadNetError(&pad2, &footprint, FakeNet(0), "U1", "2", "GND");
    list.Add(22, "'GND' to 'VCC'", &pad1, &pad2, false);
    ASSERT_EQ(list.GetCount(), 4u);
    EXPECT_TRUE(Marked(pad1));
    EXPECT_TRUE(Marked(pad2));
    list.RemovePadNetErrors(FakeNet(0));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(Text(list.GetAt(0)), "Component U1, pad 1 shorted to net VCC");
    EXPECT_EQ(Text(list.GetAt(1)), "Shorted net : 'GND' to 'VCC'");
    EXPECT_FALSE(Marked(pad2));
}

TEST(DRCErrorTest, ClearanceBetweenObjectsOfOneGroupIsDropped)
{
    cPCBObject a, b, c, d, loose1, loose2;
    CGroup* g1 = new CGroup;
    CGroup* g2 = new CGroup;
    a.SetGroup(g1);
    b.SetGroup(g1);
    c.SetGroup(g2);
    d.SetGroup(g1);
    CDRCErrorList list;
    list.AddUnique(16, &a, &b, false);           // same group: dropped
    list.AddUnique(16, &a, &c, false);           // different groups
    list.AddUnique(16, &loose1, &loose2, false); // no groups
    list.AddUnique(3, &a, &d, false);            // same group, other type
    list.DropSameGroupClearance();
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_TRUE(list.GetAt(0).Involves(&c));
    EXPECT_TRUE(list.GetAt(1).Involves(&loose1));
    EXPECT_EQ(list.GetAt(2).GetType(), 3);
}

TEST(DRCErrorTest, SetGroupCountsReferencesAndTheLastHolderDeletes)
{
    bool deleted = false;
    class CWatched : public CGroup {
    public:
        explicit CWatched(bool& d) : m_d(d) {}
        ~CWatched() override { m_d = true; }
        bool& m_d;
    };
    CGroup* g = new CWatched(deleted);
    g->AddRef(); // the document's array
    {
        cPCBObject a, b;
        EXPECT_EQ(a.SetGroup(g), g);
        b.SetGroup(g);
        EXPECT_EQ(g->GetRefCount(), 3);
        a.SetGroup(g); // the group it already has
        EXPECT_EQ(g->GetRefCount(), 3);
        a.SetGroup(nullptr);
        EXPECT_EQ(a.GetGroup(), nullptr);
        EXPECT_EQ(g->GetRefCount(), 2);
        g->Release(); // the document lets go; b still holds it
        EXPECT_FALSE(deleted);
    } // b's destructor releases the last reference
    EXPECT_TRUE(deleted);
}

} // namespace
