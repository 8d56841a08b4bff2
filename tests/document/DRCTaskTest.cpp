#include "document/CDRCTask.h"
#include "document/CTavopcbDoc.h"
#include "document/IDRCShell.h"
#include "model/CDRCError.h"
#include "model/CDRCErrorList.h"
#include "model/CGroup.h"
#include "model/cCompData.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPoly.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "tests/document/DrcBoard.h"
#include "tests/document/RandomBoard.h"
#include "tests/model/PadTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace {

constexpr std::int32_t kX = 50000;
constexpr std::int32_t kY = -40000;

// Collects what the check writes to the output window and the DRC page.
class FakeShell : public IDRCShell {
public:
    FakeShell() { m_pPrevious = SetDRCShell(this); }
    ~FakeShell() override { SetDRCShell(m_pPrevious); }
    void OutputMessage(const QString& text) override { m_output += text; }
    void ClearDRCReport() override { m_report.clear(); }
    void UpdateDRCReport(CTavopcbDoc& doc) override
    {
        m_report.clear();
        CDRCErrorList& errors = doc.GetErrorList();
        for (auto pos = errors.GetHeadPosition(); pos != CDRCErrorList::kEnd;)
            m_report << errors.GetNextText(pos);
    }
    void ShowDRCPage() override { ++m_shown; }

    QString m_output;
    QStringList m_report;
    int m_shown = 0;

private:
    IDRCShell* m_pPrevious = nullptr;
};

class FootprintDoc : public CTavopcbDoc {
public:
    bool IsFootprintDocument() const override { return true; }
};

class DRCTask : public testing::Test {
public:
    DRCTask()
    {
        DesignRuleValues rules = m_doc.GetDesignRules();
        rules.Value(DesignRule::kPadToPad) = 300;
        rules.Value(DesignRule::kClearance) = 400;
        rules.Value(DesignRule::kTrackWidth) = 200;
        rules.Value(DesignRule::kTrackToTrack) = 300;
        rules.Value(DesignRule::kTrackToPad) = 300;
        m_doc.SetDesignRules(rules);
    }

    cPad* AddPad(std::int32_t x, std::int32_t y, std::int32_t size = 1000)
    {
        auto p = MakePad(cPad::kThroughHole, PadShape::kRound, x, y, size, size, 500);
        cPad* raw = p.get();
        m_pDoc->AddObject(std::move(p), CTavopcbDoc::kSetDocument);
        return raw;
    }

    cTrack* AddTrack(std::int32_t layer, CPoint a, CPoint b, std::int32_t width,
                     cPad* pStart = nullptr, cPad* pEnd = nullptr)
    {
        return ::AddTrack(*m_pDoc, layer, a, b, width, pStart, pEnd);
    }

    // A footprint "id" with pads "1" and "2" 5 mm apart at (x, y).
    cFootPrint* AddFootprint(const QString& id, std::int32_t x, std::int32_t y)
    {
        return AddTwoPadFootprint(*m_pDoc, id, x, y, 1000, 500);
    }

    void AddNet(const QString& name, const std::vector<std::pair<QString, QString>>& pins)
    {
        auto net = std::make_unique<cNet>(name);
        for (const auto& [id, pin] : pins)
            net->AddConnection(id, pin);
        m_pDoc->AddNet(std::move(net));
    }

    // Nets A on pin 1 of U1 and B on pin 1 of U2, with their component entries.
    void AddShortedNets()
    {
        for (const char* id : {"U1", "U2"})
            m_pDoc->AddComponent(
                std::make_unique<cCompData>(QString::fromLatin1(id), QString(), QString()));
        AddNet(QStringLiteral("A"), {{QStringLiteral("U1"), QStringLiteral("1")}});
        AddNet(QStringLiteral("B"), {{QStringLiteral("U2"), QStringLiteral("1")}});
    }

    // U1 on the bottom side with a copper text on its Top (the board's Bottom), and U2 on the
    // top side with a 1000 square surface-mount pad on the given layer 300 beside the text (the
    // clearance is 400).
    void AddTextNearPad(std::int32_t padLayer)
    {
        std::vector<std::unique_ptr<cPCBObject>> text;
        auto pText = std::make_unique<cText>();
        pText->SetLayer(kLayerTop);
        pText->SetText("T");
        pText->SetBox({0, 0, 2000, 1000});
        text.push_back(std::move(pText));
        AddFootprintOf(QStringLiteral("U1"), kX, kY, true, std::move(text));
        std::vector<std::unique_ptr<cPCBObject>> pad;
        pad.push_back(MakePad(cPad::kSurfaceMount, PadShape::kRectangular, 500, 500, 1000, 1000, 0,
                              padLayer));
        AddFootprintOf(QStringLiteral("U2"), kX + 300, kY, false, std::move(pad));
    }

    // The whole command, the dialog's loop stepping until the task wants no more.
    bool Run(int maxSteps = -1)
    {
        m_steps = 0;
        return CDRCTask::Run(*m_pDoc, [&](CDRCProgress& progress) {
            while (progress.Step()) {
                if (++m_steps == maxSteps) {
                    progress.Cancel();
                    break;
                }
            }
            m_percent = progress.GetPercent();
        });
    }

    // A footprint "id" on either side at (x, y) holding the given children.
    cFootPrint* AddFootprintOf(const QString& id, std::int32_t x, std::int32_t y, bool bottom,
                               std::vector<std::unique_ptr<cPCBObject>> children)
    {
        auto fp = std::make_unique<cFootPrint>();
        fp->SetId(id);
        for (auto& pChild : children)
            fp->AddChild(std::move(pChild));
        fp->RecalcBounds();
        fp->SetMatrix({bottom ? -1.0 : 1.0, 0, double(x), 0, 1, double(y)});
        fp->SetBottom(bottom);
        cFootPrint* raw = fp.get();
        m_pDoc->AddObject(std::move(fp), CTavopcbDoc::kSetDocument);
        m_pDoc->AddComponent(std::make_unique<cCompData>(id, QString(), QString()));
        return raw;
    }

    // The records as a set that does not depend on which object of a pair was checked
    // first: a record of two objects by its type and the two objects either way round; a
    // short by the two net names either way round (the first pad to meet the other net's
    // copper names it); any other record by its text (a duplicate component names the first
    // footprint of the list that carries the identifier).
    std::multiset<std::tuple<std::int32_t, const void*, const void*, QString>> RecordSet() const
    {
        std::multiset<std::tuple<std::int32_t, const void*, const void*, QString>> set;
        const CDRCErrorList& errors = m_pDoc->GetErrorList();
        for (std::size_t i = 0; i < errors.GetCount(); ++i) {
            const CDRCError& e = errors.GetAt(i);
            const void* a = e.GetObjectA();
            const void* b = e.GetObjectB();
            QString text;
            if (e.GetType() == DRCError::kShortedNet) {
                QStringList nets = e.GetRecordText().split(QStringLiteral(" to "));
                nets.sort();
                text = nets.join(QStringLiteral(" to "));
                a = b = nullptr;
            } else if (!a || !b) {
                e.GetText(text);
                a = b = nullptr;
            }
            set.insert({e.GetType(), std::min(a, b), std::max(a, b), text});
        }
        return set;
    }

    // The object list in another order, the same objects with their links.
    void ShuffleObjects(std::mt19937& random)
    {
        std::vector<cPCBObject*> all;
        for (const auto& p : m_pDoc->GetObjects())
            all.push_back(p.get());
        CTavopcbDoc::OwnedObjects objects = m_pDoc->RemoveObjects(all, 0);
        std::shuffle(objects.begin(), objects.end(), random);
        m_pDoc->AddObjects(std::move(objects), 0);
    }

    std::vector<std::int32_t> Types() const
    {
        std::vector<std::int32_t> types;
        for (std::size_t i = 0; i < m_pDoc->GetErrorList().GetCount(); ++i)
            types.push_back(m_pDoc->GetErrorList().GetAt(i).GetType());
        return types;
    }

    FakeShell m_shell;
    CTavopcbDoc m_doc;
    CTavopcbDoc* m_pDoc = &m_doc;
    int m_steps = 0;
    int m_percent = 0;
};

TEST_F(DRCTask, EmptyBoardTakesOneStepAndCompletes)
{
    m_doc.SetTitle(QStringLiteral("Board1"));
    EXPECT_TRUE(Run());
    EXPECT_EQ(m_steps, 0); // the first step is also the last
    EXPECT_EQ(m_percent, 100);
    EXPECT_EQ(m_shell.m_output, QStringLiteral("\fBeginning design rule check...\nBoard1\n\n"
                                               "Warning - No component list information loaded:\n"
                                               "Extra components rule not checked.\n"
                                               "Missing components rule not checked.\n\n"
                                               "Warning - Net list not loaded:\n"
                                               "Connectivity rule not checked.\n"
                                               "Extra nets rule not checked.\n\n"
                                               "Design rule check complete.\n"
                                               "0 error(s) found.\n"));
    EXPECT_EQ(m_shell.m_shown, 1);
}

TEST_F(DRCTask, MoreThanAHundredErrorsStopAfterTheObjectThatMadeThe101st)
{
    // A row of pads 300 apart under a clearance of 400: each pad's check finds its right
    // neighbour (the pair once).
    std::vector<cPad*> pads;
    for (int i = 0; i < 120; ++i)
        pads.push_back(AddPad(kX + i * 1300, kY));
    EXPECT_FALSE(Run());
    const std::size_t count = m_doc.GetErrorList().GetCount();
    EXPECT_GT(count, 100u);
    EXPECT_LT(m_steps, 119); // stopped before the last pad
    EXPECT_EQ(m_shell.m_output.count(QStringLiteral("Error count exceeds 100, stopping.\n")), 1);
    EXPECT_FALSE(m_shell.m_output.contains(QStringLiteral("complete")));
    EXPECT_FALSE(m_shell.m_output.contains(QStringLiteral("Warning")));
    EXPECT_TRUE(m_shell.m_output.endsWith(QStringLiteral("%1 error(s) found.\n").arg(count)));
    EXPECT_EQ(m_shell.m_report.size(), qsizetype(count));
    EXPECT_TRUE(pads[0]->GetFlags() & cPCBObject::kFlagDRCError);
    EXPECT_FALSE(pads[119]->GetFlags() & cPCBObject::kFlagDRCError);
}

TEST_F(DRCTask, AStoppedRunMarksWhatItFoundAndSkipsTheComparison)
{
    cPad* a = AddPad(kX, kY);
    cPad* b = AddPad(kX + 1300, kY);
    for (int i = 0; i < 10; ++i)
        AddPad(kX + i * 10000, kY + 20000);
    m_doc.AddComponent(std::make_unique<cCompData>(QStringLiteral("U1"), QString(), QString()));
    EXPECT_FALSE(Run(3));
    EXPECT_EQ(Types(), std::vector<std::int32_t>{DRCError::kClearance});
    EXPECT_TRUE(a->GetFlags() & cPCBObject::kFlagDRCError);
    EXPECT_TRUE(b->GetFlags() & cPCBObject::kFlagDRCError);
    EXPECT_EQ(m_shell.m_report, QStringList{QStringLiteral("Clearance violation")});
    EXPECT_FALSE(m_shell.m_output.contains(QStringLiteral("complete")));
    EXPECT_FALSE(m_shell.m_output.contains(QStringLiteral("Missing component")));
}

TEST_F(DRCTask, SmallBoardsGiveTheirErrors)
{
    using Texts = QStringList;
    struct Case {
        const char* name;
        std::function<void(DRCTask&)> build;
        Texts expected;
    };
    const Case cases[] = {
        {"clearance just below", [](DRCTask& t) { t.AddPad(kX, kY), t.AddPad(kX + 1399, kY); },
         Texts{"Clearance violation"}},
        {"clearance at", [](DRCTask& t) { t.AddPad(kX, kY), t.AddPad(kX + 1400, kY); }, Texts{}},
        {"clearance above", [](DRCTask& t) { t.AddPad(kX, kY), t.AddPad(kX + 1401, kY); }, Texts{}},
        {"track width below",
         [](DRCTask& t) {
             t.AddTrack(kLayerTop, {kX, kY}, {kX + 5000, kY}, 199);
         },
         Texts{"Track width"}},
        {"track width at",
         [](DRCTask& t) {
             t.AddTrack(kLayerTop, {kX, kY}, {kX + 5000, kY}, 200);
         },
         Texts{}},
        {"connected copper closer than the clearance",
         [](DRCTask& t) {
             cPad* a = t.AddPad(kX, kY);
             cPad* b = t.AddPad(kX + 1300, kY);
             t.AddTrack(kLayerTop, {kX, kY}, {kX + 1300, kY}, 250, a, b);
         },
         Texts{}},
        // Pin 2 of U1 - Top track - via - Bottom track - pin 1 of U2, the footprints first
        // in the list: the via joins the pin's group to the track's, and that group to the
        // other pin's, so the first group ends up below a root created after it.
        {"net chained through a via",
         [](DRCTask& t) {
             cFootPrint* u1 = t.AddFootprint(QStringLiteral("U1"), kX, kY);
             cFootPrint* u2 = t.AddFootprint(QStringLiteral("U2"), kX + 20000, kY);
             auto via = MakePad(cPad::kVia, PadShape::kRound, kX + 12500, kY, 1200, 1200, 700);
             cPad* v = via.get();
             t.m_pDoc->AddObject(std::move(via), CTavopcbDoc::kSetDocument);
             t.AddTrack(kLayerTop, {kX + 5000, kY}, {kX + 12500, kY}, 250,
                        static_cast<cPad*>(u1->GetChildren()[1].get()), v);
             t.AddTrack(kLayerBottom, {kX + 12500, kY}, {kX + 20000, kY}, 250, v,
                        static_cast<cPad*>(u2->GetChildren()[0].get()));
             for (const char* id : {"U1", "U2"})
                 t.m_pDoc->AddComponent(
                     std::make_unique<cCompData>(QString::fromLatin1(id), QString(), QString()));
             t.AddNet(QStringLiteral("C"), {{QStringLiteral("U1"), QStringLiteral("2")},
                                            {QStringLiteral("U2"), QStringLiteral("1")}});
         },
         Texts{}},
        {"net clearance attribute",
         [](DRCTask& t) {
             t.AddFootprint(QStringLiteral("U1"), kX, kY);
             t.AddPad(kX + 5000, kY + 1000 + 1500); // 1500 from pin 2's copper
             t.AddNet(QStringLiteral("A"), {{QStringLiteral("U1"), QStringLiteral("2")}});
             static_cast<cNet*>(t.m_pDoc->GetNets()[0].get())
                 ->SetAttribute(QStringLiteral("Clearance"), QStringLiteral("2000"));
             t.m_pDoc->AddComponent(
                 std::make_unique<cCompData>(QStringLiteral("U1"), QString(), QString()));
         },
         Texts{"Clearance violation"}},
        {"missing pin",
         [](DRCTask& t) {
             t.AddFootprint(QStringLiteral("U1"), kX, kY);
             t.AddNet(QStringLiteral("A"), {{QStringLiteral("U1"), QStringLiteral("7")}});
             t.m_pDoc->AddComponent(
                 std::make_unique<cCompData>(QStringLiteral("U1"), QString(), QString()));
         },
         Texts{"Missing pin : U1 pin 7"}},
        // Placed and missing pins of one net in mixed order, the same pin names on two
        // footprints, a footprint the board lacks (no record) and a pin listed twice: records
        // come in the net's order.
        {"missing pins among placed ones",
         [](DRCTask& t) {
             t.AddFootprint(QStringLiteral("U2"), kX, kY);
             t.AddFootprint(QStringLiteral("U1"), kX, kY + 10000);
             for (const char* id : {"U1", "U2"})
                 t.m_pDoc->AddComponent(
                     std::make_unique<cCompData>(QString::fromLatin1(id), QString(), QString()));
             t.AddNet(QStringLiteral("A"), {{QStringLiteral("U2"), QStringLiteral("9")},
                                            {QStringLiteral("U1"), QStringLiteral("2")},
                                            {QStringLiteral("U1"), QStringLiteral("10")},
                                            {QStringLiteral("U3"), QStringLiteral("1")},
                                            {QStringLiteral("U2"), QStringLiteral("2")},
                                            {QStringLiteral("u1"), QStringLiteral("2")},
                                            {QStringLiteral("U2"), QStringLiteral("9")}});
         },
         Texts{"Missing pin : U2 pin 9", "Missing pin : U1 pin 10", "Missing pin : U2 pin 9",
               "Incomplete net : 'A'"}},
        {"extra net: pads of no net joined",
         [](DRCTask& t) {
             cFootPrint* f = t.AddFootprint(QStringLiteral("U1"), kX, kY);
             (void)f;
             cPad* a = t.AddPad(kX, kY + 10000);
             cPad* b = t.AddPad(kX + 5000, kY + 10000);
             a->SetPinName(QStringLiteral("T"));
             t.AddTrack(kLayerTop, {kX, kY + 10000}, {kX + 5000, kY + 10000}, 250, a, b);
             t.AddNet(QStringLiteral("A"), {{QStringLiteral("U1"), QStringLiteral("1")}});
             t.m_pDoc->AddComponent(
                 std::make_unique<cCompData>(QStringLiteral("U1"), QString(), QString()));
         },
         Texts{"Extra net connection : free pad 'T' to unlabelled free pad"}},
        {"extra nets: each group of pads without a net once",
         [](DRCTask& t) {
             t.AddFootprint(QStringLiteral("U1"), kX, kY);
             for (int row = 1; row <= 2; ++row) {
                 const std::int32_t y = kY + row * 10000;
                 cPad* pads[2];
                 for (int i = 0; i < 2; ++i) {
                     pads[i] = t.AddPad(kX + i * 5000, y);
                     pads[i]->SetPinName(QStringLiteral("R%1P%2").arg(row).arg(i));
                 }
                 t.AddTrack(kLayerTop, {kX, y}, {kX + 5000, y}, 250, pads[0], pads[1]);
             }
             t.AddNet(QStringLiteral("A"), {{QStringLiteral("U1"), QStringLiteral("1")}});
             t.m_pDoc->AddComponent(
                 std::make_unique<cCompData>(QStringLiteral("U1"), QString(), QString()));
         },
         Texts{"Extra net connection : free pad 'R1P0' to free pad 'R1P1'",
               "Extra net connection : free pad 'R2P0' to free pad 'R2P1'"}},
        {"extra and missing component",
         [](DRCTask& t) {
             t.AddFootprint(QStringLiteral("A"), kX, kY);
             t.AddFootprint(QStringLiteral("C"), kX, kY + 10000);
             for (const char* id : {"C", "B"})
                 t.m_pDoc->AddComponent(
                     std::make_unique<cCompData>(QString::fromLatin1(id), QString(), QString()));
             t.AddNet(QStringLiteral("N"), {{QStringLiteral("C"), QStringLiteral("1")}});
         },
         Texts{"Extra component : 'A'", "Missing component : 'B'"}},
        {"duplicate footprints",
         [](DRCTask& t) {
             t.AddFootprint(QStringLiteral("X"), kX, kY);
             t.AddFootprint(QStringLiteral("X"), kX, kY + 10000);
             t.m_pDoc->AddComponent(
                 std::make_unique<cCompData>(QStringLiteral("X"), QString(), QString()));
             t.AddNet(QStringLiteral("N"), {{QStringLiteral("X"), QStringLiteral("1")}});
         },
         // Pin 1 of both footprints is on N, in two groups.
         Texts{"Duplicate component : 'X'", "Incomplete net : 'N'"}},
        {"duplicate list entries",
         [](DRCTask& t) {
             t.AddFootprint(QStringLiteral("Q"), kX, kY);
             for (int i = 0; i < 2; ++i)
                 t.m_pDoc->AddComponent(
                     std::make_unique<cCompData>(QStringLiteral("Q"), QString(), QString()));
             t.AddNet(QStringLiteral("N"), {{QStringLiteral("Q"), QStringLiteral("1")}});
         },
         Texts{"Duplicate component ID in netlist : 'Q'"}},
        // A track and a polygon on Top over pin 1 of U1 (net A) and pin 1 of U2 (net B).
        {"track shorting two footprints' pads",
         [](DRCTask& t) {
             t.AddFootprint(QStringLiteral("U1"), kX, kY);
             t.AddFootprint(QStringLiteral("U2"), kX, kY + 10000);
             t.AddTrack(kLayerTop, {kX, kY}, {kX, kY + 10000}, 250);
             t.AddShortedNets();
         },
         Texts{"Shorted net : 'B' to 'A'"}},
        {"polygon shorting two footprints' pads",
         [](DRCTask& t) {
             t.AddFootprint(QStringLiteral("U1"), kX, kY);
             t.AddFootprint(QStringLiteral("U2"), kX, kY + 10000);
             auto poly = std::make_unique<cPoly>();
             poly->SetLayer(kLayerTop);
             const CPoint ring[] = {{kX - 300, kY - 300},
                                    {kX + 300, kY - 300},
                                    {kX + 300, kY + 10300},
                                    {kX - 300, kY + 10300}};
             poly->SetPoints(ring);
             poly->RecalcBounds(nullptr);
             t.m_pDoc->AddObject(std::move(poly), CTavopcbDoc::kSetDocument);
             t.AddShortedNets();
         },
         Texts{"Shorted net : 'B' to 'A'"}},
        // Copper text of a bottom-side footprint lies on Bottom; the other footprint's
        // surface-mount pad 300 from it is on Bottom (a fault) or on Top (none).
        {"bottom-side footprint text near a pad on the bottom",
         [](DRCTask& t) { t.AddTextNearPad(kLayerBottom); }, Texts{"Clearance violation"}},
        {"bottom-side footprint text near a pad on the top",
         [](DRCTask& t) { t.AddTextNearPad(kLayerTop); }, Texts{}},
        {"net split in three",
         [](DRCTask& t) {
             for (const char* id : {"U1", "U2", "U3"}) {
                 t.AddFootprint(QString::fromLatin1(id), kX, kY + 10000 * (id[1] - '0'));
                 t.m_pDoc->AddComponent(
                     std::make_unique<cCompData>(QString::fromLatin1(id), QString(), QString()));
             }
             t.AddNet(QStringLiteral("S"), {{QStringLiteral("U1"), QStringLiteral("1")},
                                            {QStringLiteral("U2"), QStringLiteral("1")},
                                            {QStringLiteral("U3"), QStringLiteral("1")}});
         },
         Texts{"Incomplete net : 'S'", "Incomplete net : 'S'"}},
    };
    std::mt19937 random(33);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc.DeleteContents();
        DesignRuleValues rules = m_doc.GetDesignRules();
        m_doc.SetDesignRules(rules);
        c.build(*this);
        m_doc.RelinkNets();
        m_doc.ResolveNets();
        m_shell.m_output.clear();
        Run();
        EXPECT_EQ(m_shell.m_report, c.expected) << m_shell.m_output.toStdString();
        // Each pair is checked once, by whichever comes first in the list.
        const auto records = RecordSet();
        for (int order = 1; order <= 20; ++order) {
            SCOPED_TRACE(order);
            ShuffleObjects(random);
            Run();
            ASSERT_EQ(RecordSet(), records)
                << m_shell.m_report.join(QStringLiteral(", ")).toStdString();
        }
    }
}

TEST_F(DRCTask, AFootprintDocumentSkipsTheComparison)
{
    FootprintDoc doc;
    m_pDoc = &doc;
    m_pDoc->SetDesignRules(m_doc.GetDesignRules());
    AddFootprint(QStringLiteral("A"), kX, kY);
    m_pDoc->AddComponent(std::make_unique<cCompData>(QStringLiteral("B"), QString(), QString()));
    EXPECT_TRUE(Run());
    EXPECT_TRUE(m_shell.m_report.isEmpty());
    EXPECT_FALSE(m_shell.m_output.contains(QStringLiteral("Warning")));
    m_pDoc = &m_doc;
}

// Records as (type, a, b, text), for comparing two runs over the same objects.
std::vector<std::tuple<std::int32_t, const cPCBObject*, const cPCBObject*, QString>>
Records(CTavopcbDoc& doc)
{
    std::vector<std::tuple<std::int32_t, const cPCBObject*, const cPCBObject*, QString>> out;
    const CDRCErrorList& errors = doc.GetErrorList();
    for (std::size_t i = 0; i < errors.GetCount(); ++i) {
        const CDRCError& e = errors.GetAt(i);
        QString text;
        e.GetText(text);
        out.emplace_back(e.GetType(), e.GetObjectA(), e.GetObjectB(), text);
    }
    return out;
}

TEST_F(DRCTask, TheSpatialIndexFindsWhatTheListWalkFinds)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        m_doc.DeleteContents();
        // Dense enough for many near misses, few enough to stay under 100 records.
        std::uniform_int_distribution<int> x(kX, kX + 60000), y(kY - 60000, kY);
        std::uniform_int_distribution<int> size(300, 2500), width(100, 600), kind(0, 2);
        std::uniform_int_distribution<int> layer(0, 1);
        for (int i = 0; i < 60; ++i) {
            const CPoint a{x(rng), y(rng)};
            if (kind(rng) == 0) {
                AddPad(a.x, a.y, size(rng));
            } else {
                // Arbitrary directions, some axis-parallel, some sharing end points.
                CPoint b{x(rng), y(rng)};
                if (i % 5 == 0)
                    b.y = a.y;
                AddTrack(layer(rng) ? kLayerTop : kLayerBottom, a, b, width(rng));
            }
        }
        m_doc.SetSearchIndexEnabled(false);
        Run();
        const auto linear = Records(m_doc);
        m_doc.SetSearchIndexEnabled(true);
        Run();
        EXPECT_EQ(Records(m_doc), linear);
        EXPECT_FALSE(linear.empty());
    }
}

// The check as a plain loop: each object of the list checks itself into the board's error list
// in turn, until more than 100 records.
void CheckOneByOne(CTavopcbDoc& doc)
{
    CDRCTask task;
    task.Start(doc);
    for (const auto& pObject : doc.GetObjects()) {
        pObject->CheckDRC(doc.GetDesignRules(), doc.GetErrorList(), nullptr, false);
        if (doc.GetErrorList().GetCount() > std::size_t(CDRCTask::kMaxErrors)) {
            task.Finish(false);
            return;
        }
    }
    task.Finish(true);
}

// Each leaf of the list (footprints by their children) by the first leaf of its group, -1
// without a group: equal for two runs that joined the same objects.
std::vector<int> GroupPartition(const CTavopcbDoc& doc)
{
    std::vector<const cPCBObject*> leaves;
    for (const auto& pObject : doc.GetObjects()) {
        if (const auto* pFootprint = dynamic_cast<const cFootPrint*>(pObject.get()))
            for (const auto& pChild : pFootprint->GetChildren())
                leaves.push_back(pChild.get());
        else
            leaves.push_back(pObject.get());
    }
    std::map<const CGroup*, int> first;
    std::vector<int> out;
    for (const cPCBObject* pLeaf : leaves) {
        const CGroup* pGroup = pLeaf->GetGroup() ? pLeaf->GetGroup()->Root() : nullptr;
        out.push_back(pGroup ? first.emplace(pGroup, int(out.size())).first->second : -1);
    }
    return out;
}

// A check measured in pieces on several threads and applied in list order must leave what the
// plain loop leaves: the same records in the same order, the same groups, the same report.
// Random boards hold every kind of object, footprints with copper text and tracks, shorts,
// planes and per-net rules, in random list order; some exceed 100 records and stop.
TEST_F(DRCTask, ChecksInPiecesEndAsTheObjectsCheckedOneByOne)
{
    std::size_t stopped = 0;
    for (std::uint32_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        std::unique_ptr<CTavopcbDoc> pBoard = MakeRandomBoard(seed);
        if (seed % 2 == 0) {
            // Wide clearances: many records, and more than 100 on most boards.
            DesignRuleValues rules = pBoard->GetDesignRules();
            rules.Value(DesignRule::kClearance) = 5000;
            rules.Value(DesignRule::kPadToPad) = 4000;
            pBoard->SetDesignRules(rules);
        }
        CheckOneByOne(*pBoard);
        const auto records = Records(*pBoard);
        const auto groups = GroupPartition(*pBoard);
        const QStringList report = m_shell.m_report;
        stopped += records.size() > std::size_t(CDRCTask::kMaxErrors);
        for (std::size_t leavesPerPiece : {std::size_t(1), std::size_t(7)}) {
            SCOPED_TRACE(leavesPerPiece);
            CDRCTask task(leavesPerPiece);
            task.Start(*pBoard);
            while (task.Step()) {
            }
            EXPECT_EQ(Records(*pBoard), records);
            EXPECT_EQ(GroupPartition(*pBoard), groups);
            EXPECT_EQ(m_shell.m_report, report);
        }
    }
    EXPECT_GE(stopped, 2u);
}

} // namespace
