#include "document/CTavopcbDoc.h"
#include "model/CDRCErrorList.h"
#include "model/CRecordingDrawContext.h"
#include "model/SPoly.h"
#include "model/ThermalRecord.h"
#include "model/cCompData.h"
#include "model/cNet.h"
#include "model/cPadStack.h"
#include "platform/CArchive.h"
#include "tests/model/PadTestSupport.h"

#include <climits>
#include <ctime>
#include <gtest/gtest.h>

namespace {

QByteArray StoreBoard(CTavopcbDoc& doc)
{
    CArchive ar(&doc);
    doc.Serialize(ar);
    return ar.Buffer();
}

void LoadBoard(CTavopcbDoc& doc, const QByteArray& bytes)
{
    doc.DeleteContents();
    CArchive ar(bytes, &doc);
    doc.Serialize(ar);
}

// The fixed part of a board file for the document's geometry and rules, no outline points.
ByteWriter FixedPart(const CTavopcbDoc& doc)
{
    ByteWriter w;
    const CRect& r = doc.GetBoardRect();
    w.U16(0xA746).I32(doc.GetOrigin().x).I32(doc.GetOrigin().y);
    w.I32(r.left).I32(r.top).I32(r.right).I32(r.bottom).U32(doc.GetEnabledLayers());
    for (const std::int32_t v : doc.GetDesignRules().m_values)
        w.I32(v);
    w.U32(doc.GetDesignRules().m_enableMask).U32(doc.GetDesignRules().m_enableHigh);
    w.I32(1).I32(0); // the outline is the board rectangle
    return w;
}

CRect Box(std::int32_t cx, std::int32_t cy, std::int32_t w, std::int32_t h)
{
    return {cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h};
}

// Free pads of every kind and shape, two nets sharing pads, a shared pad stack and two
// component entries; the first pad stores the first net, whose pad list stores the via.
struct SampleBoard {
    CTavopcbDoc doc;
    cPad* a;
    cPad* b;
    cPad* c;
    cPad* e;
    cPad* f;
    cNet* gnd;
    cNet* vcc;

    SampleBoard()
    {
        auto pA = MakePad(cPad::kThroughHole, PadShape::kRound, 20000, -20000, 1524, 1524, 800);
        auto pB = MakePad(cPad::kVia, PadShape::kRound, 30000, -20000, 1270, 1270, 700);
        auto pC = MakePad(cPad::kSurfaceMount, PadShape::kRectangular, 40000, -20000, 1500, 2000,
                          800, kLayerBottom);
        auto pD = MakePad(cPad::kHoleOnly, PadShape::kRound, 50000, -20000, 3000, 3000, 3000);
        auto pE = MakePad(cPad::kThroughHoleMinInner, PadShape::kOctagonal, 20000, -30000, 2000,
                          2000, 1000);
        auto pF = MakePad(cPad::kThroughHole, PadShape::kNoOutline, 30000, -30000, 2000, 1500);
        pA->SetPinName(QStringLiteral("1"));
        pC->SetPinName(QStringLiteral("2"));
        pE->SetPinName(QStringLiteral("3"));
        pE->SetPlaneConnections(cPad::kPlaneTop | cPad::kPlaneInner1);
        pF->SetHoleSize(800, 1200);
        auto* pStack = new cPadStack;
        pE->SetPadStack(pStack);
        pF->SetPadStack(pStack);

        auto pGnd = std::make_unique<cNet>(QStringLiteral("GND"));
        pGnd->AddConnection(QStringLiteral("U1"), QStringLiteral("1"));
        pGnd->AddConnection(QStringLiteral("U2"), QString());
        pGnd->SetAttribute(QStringLiteral("Clearance"), QStringLiteral("300"));
        auto pVcc = std::make_unique<cNet>(QStringLiteral("VCC"));
        pVcc->AddConnection(QStringLiteral("U1"), QStringLiteral("2"));
        const std::pair<cPad*, cNet*> links[] = {
            {pA.get(), pGnd.get()}, {pB.get(), pGnd.get()}, {pC.get(), pVcc.get()}};
        for (auto [pPad, pNet] : links) {
            pPad->SetNet(pNet);
            pNet->AddPad(pPad);
        }
        a = pA.get();
        b = pB.get();
        c = pC.get();
        e = pE.get();
        f = pF.get();
        gnd = pGnd.get();
        vcc = pVcc.get();
        for (std::unique_ptr<cPad>* p : {&pA, &pB, &pC, &pD, &pE, &pF})
            doc.AddObject(std::move(*p), CTavopcbDoc::kSetDocument);
        doc.AddNet(std::move(pGnd));
        doc.AddNet(std::move(pVcc));
        doc.AddComponent(std::make_unique<cCompData>(QStringLiteral("U1"), QStringLiteral("DIP8"),
                                                     QStringLiteral("timer")));
        doc.AddComponent(
            std::make_unique<cCompData>(QStringLiteral("U2"), QStringLiteral("SO8"), QString()));
    }
};

// The same board written out by hand from the record tables. The pads that resolved a net
// carry the transient "changed" bit, which is not stored.
QByteArray SampleBoardBytes(const CTavopcbDoc& doc)
{
    ByteWriter w = FixedPart(doc);
    w.U16(6);
    // Pad A: class cPad gets index 1, the pad 2; its net GND is stored in full (class 3,
    // net 4), and GND's pad list stores the via (5) with a back reference to GND.
    w.NewClass("cPad").BoxPart(1, 0, Box(20000, -20000, 1524, 1524), 0);
    w.U16(0).I32(800).I32(800).U16(0).Str("1");
    w.NewClass("cNet").Str("GND").I32(2).I32(2).Chars("U1").I32(1).Chars("1");
    w.I32(2).Chars("U2").I32(0);
    w.U16(2).U16(2);
    w.U16(0x8001).BoxPart(4, 0, Box(30000, -20000, 1270, 1270), 0);
    w.U16(0).I32(700).I32(700).U16(0).Str("").U16(4).U16(0); // via B, its net, no tracks
    w.U16(1).Str("Clearance").Str("300");                    // GND's attributes
    w.U16(0);                                                // A's tracks
    w.U16(5);                                                // B, already stored
    // Pad C (6) on the bottom with net VCC (7).
    w.U16(0x8001).BoxPart(3, 2, Box(40000, -20000, 1500, 2000), 1);
    w.U16(0).I32(800).I32(800).U16(0).Str("2");
    w.U16(0x8003).Str("VCC").I32(1).I32(2).Chars("U1").I32(1).Chars("2").U16(1).U16(6).U16(0);
    w.U16(0);
    // Hole D (8).
    w.U16(0x8001).BoxPart(0, 0, Box(50000, -20000, 3000, 3000), 0);
    w.U16(0).I32(3000).I32(3000).U16(0).Str("").U16(0).U16(0);
    // Pad E (9) stores the pad stack (class 10, stack 11); pad F (12) refers back to it.
    w.U16(0x8001).BoxPart(0x2A, 0, Box(20000, -30000, 2000, 2000), 2);
    w.NewClass("cPadStack").I32(1000).I32(1000).U16(0).Str("3").U16(0).U16(0);
    w.U16(0x8001).BoxPart(1, 0, Box(30000, -30000, 2000, 1500), 3);
    w.U16(11).I32(800).I32(1200).U16(0).Str("").U16(0).U16(0);
    // The net array refers back; the component entries are new (class 13, entries 14, 15).
    w.U16(2).U16(4).U16(7);
    w.U16(2).NewClass("cCompData").Str("U1").Str("DIP8").Str("timer");
    w.U16(0x800D).Str("U2").Str("SO8").Str("");
    w.U32(0);
    return w.Bytes();
}

TEST(PadFile, BoardWithPadsNetsAndEntriesRoundTripsTheHandBuiltBytes)
{
    SampleBoard sample;
    const QByteArray first = StoreBoard(sample.doc);
    EXPECT_EQ(first, SampleBoardBytes(sample.doc));

    CTavopcbDoc loaded;
    LoadBoard(loaded, first);
    loaded.ResolveNets(); // as opening a file does
    EXPECT_EQ(StoreBoard(loaded), first);

    ASSERT_EQ(loaded.GetObjectCount(), 6u);
    ASSERT_EQ(loaded.GetNets().size(), 2u);
    std::vector<cPad*> pads;
    for (const auto& p : loaded.GetObjects())
        pads.push_back(static_cast<cPad*>(p.get()));
    const auto* gnd = static_cast<const cNet*>(loaded.GetNets()[0].get());
    EXPECT_EQ(gnd->GetPads(), (std::vector<cPad*>{pads[0], pads[1]}));
    EXPECT_EQ(pads[0]->GetNet(), gnd);
    EXPECT_EQ(pads[1]->GetNet(), gnd);
    EXPECT_EQ(pads[2]->GetNet(), loaded.GetNets()[1].get());
    EXPECT_EQ(pads[4]->GetPadStack(), pads[5]->GetPadStack());
    ASSERT_TRUE(pads[4]->GetPadStack());
    EXPECT_EQ(pads[4]->GetPadStack()->GetRefCount(), 2);
    EXPECT_EQ(pads[4]->GetPlaneConnections(), cPad::kPlaneTop | cPad::kPlaneInner1);
    EXPECT_EQ(pads[5]->GetHoleHeight(), 1200);
    EXPECT_EQ(pads[4]->GetDocument(), &loaded);
    EXPECT_EQ(static_cast<const cCompData&>(*loaded.GetComponents()[1]).m_footprintName, "SO8");
}

// A one-pad board whose pad record ends with the given bytes after the box-shape part.
QByteArray OnePadBoard(std::int32_t layer, const QByteArray& tail)
{
    CTavopcbDoc doc;
    ByteWriter w = FixedPart(doc);
    w.U16(1).NewClass("cPad").BoxPart(1, layer, Box(0, -10000, 1000, 1000), 0);
    QByteArray bytes = w.Bytes();
    return bytes + tail;
}

TEST(PadFile, CorruptPadRecordsFailCleanly)
{
    // After the box part: pad stack, hole size, footprint, pin name; then net and tracks.
    const QByteArray good = ByteWriter().U16(0).I32(800).I32(800).U16(0).Str("").Bytes();
    const struct {
        const char* what;
        QByteArray bytes;
        CArchiveException::Cause cause;
    } cases[] = {
        {"layer beyond the table", OnePadBoard(40, good), CArchiveException::generic},
        {"negative layer", OnePadBoard(-1, good), CArchiveException::generic},
        {"pad stack that is a net", OnePadBoard(0, ByteWriter().NewClass("cNet").Bytes()),
         CArchiveException::badClass},
        {"pad stack that is the pad", OnePadBoard(0, ByteWriter().U16(2).Bytes()),
         CArchiveException::badClass},
        {"footprint that is the pad",
         OnePadBoard(0, ByteWriter().U16(0).I32(800).I32(800).U16(2).Bytes()),
         CArchiveException::badClass},
        {"footprint of another class",
         OnePadBoard(0, ByteWriter().U16(0).I32(800).I32(800).NewClass("cRect").Bytes()),
         CArchiveException::badClass},
        {"net that is the pad", OnePadBoard(0, good + ByteWriter().U16(2).Bytes()),
         CArchiveException::badClass},
        {"net reference not yet read", OnePadBoard(0, good + ByteWriter().U16(9).Bytes()),
         CArchiveException::badIndex},
        {"track that is the pad", OnePadBoard(0, good + ByteWriter().U16(0).U16(1).U16(2).Bytes()),
         CArchiveException::badClass},
        {"track record cut short",
         OnePadBoard(0, good + ByteWriter().U16(0).U16(1).NewClass("cTrack", 0).Bytes()),
         CArchiveException::endOfFile},
        {"track written with schema 1",
         OnePadBoard(0, good + ByteWriter().U16(0).U16(1).NewClass("cTrack", 1).Bytes()),
         CArchiveException::badSchema},
        {"track count beyond the data",
         OnePadBoard(0, good + ByteWriter().U16(0).U16(40000).Bytes()),
         CArchiveException::endOfFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTavopcbDoc doc;
        try {
            LoadBoard(doc, c.bytes);
            ADD_FAILURE() << "no error";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << e.what();
        }
    }
}

TEST(PadFile, PadWhoseNetIsOutsideTheNetArraySavesAndReopens)
{
    // The pad's record holds the net in full; the net array is empty.
    const QByteArray file = OnePadBoard(0, ByteWriter()
                                               .U16(0)
                                               .I32(800)
                                               .I32(800)
                                               .U16(0)
                                               .Str("")
                                               .NewClass("cNet")
                                               .Str("N")
                                               .I32(0)
                                               .U16(1)
                                               .U16(2)
                                               .U16(0) // the net's attributes
                                               .U16(0) // pad's tracks
                                               .U16(0) // no nets in the array
                                               .U16(0) // no entries
                                               .U32(0)
                                               .Bytes());
    CTavopcbDoc loaded;
    LoadBoard(loaded, file);
    EXPECT_TRUE(loaded.GetNets().empty());
    auto* pPad = static_cast<cPad*>(loaded.GetObjects().front().get());
    ASSERT_TRUE(pPad->GetNet());
    EXPECT_EQ(pPad->GetNet()->m_name, "N");
    EXPECT_EQ(pPad->GetNet()->GetPads(), std::vector<cPad*>{pPad});
    EXPECT_EQ(StoreBoard(loaded), file);

    // The same from a board built in memory: what saves reopens and saves the same again.
    cNet stray("S");
    CTavopcbDoc doc;
    auto pad = std::make_unique<cPad>();
    pad->SetNet(&stray);
    stray.AddPad(pad.get());
    cPCBObject* pKept = doc.AddObject(std::move(pad), CTavopcbDoc::kSetDocument);
    const QByteArray saved = StoreBoard(doc);
    CTavopcbDoc reopened;
    LoadBoard(reopened, saved);
    reopened.ResolveNets(); // as opening a file does
    EXPECT_EQ(StoreBoard(reopened), saved);
    stray.RemovePad(static_cast<cPad*>(pKept));
}

TEST(PadFile, BigNetIsRepairedOnLoadInLinearTime)
{
#ifdef NDEBUG
    constexpr int kPads = 70000;
#else
    constexpr int kPads = 5000; // the sanitizer build checks the repair, not the speed
#endif
    CTavopcbDoc doc;
    auto owned = std::make_unique<cNet>("BIG");
    cNet* pNet = owned.get();
    doc.AddNet(std::move(owned));
    std::vector<cPad*> pads;
    for (int i = 0; i < kPads; ++i) {
        auto pad = std::make_unique<cPad>();
        pad->SetBox(Box(1000 * (i % 1000), -1000 * (i / 1000), 500, 500));
        pad->SetNet(pNet);
        pads.push_back(pad.get());
        doc.AddObject(std::move(pad), CTavopcbDoc::kSetDocument);
    }
    // The list holds every pad but the last two, backwards, and one of them twice.
    for (int i = kPads - 3; i >= 0; --i)
        pNet->AddPad(pads[static_cast<std::size_t>(i)]);
    pNet->AddPad(pads[7]);

    // Processor time, not wall time, so a busy machine does not fail the test.
    const std::clock_t start = std::clock();
    const QByteArray saved = StoreBoard(doc);
    CTavopcbDoc loaded;
    LoadBoard(loaded, saved);
    const QByteArray again = StoreBoard(loaded);
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;

    const auto& net = static_cast<const cNet&>(*loaded.GetNets().front());
    ASSERT_EQ(net.GetPads().size(), static_cast<std::size_t>(kPads));
    std::vector<const cPad*> loadedPads;
    for (const auto& p : loaded.GetObjects())
        loadedPads.push_back(static_cast<const cPad*>(p.get()));
    EXPECT_EQ(net.GetPads().front(), loadedPads[kPads - 3]);
    EXPECT_EQ(net.GetPads()[kPads - 3], loadedPads[0]);
    EXPECT_EQ(net.GetPads()[kPads - 2], loadedPads[kPads - 2]);
    EXPECT_EQ(net.GetPads().back(), loadedPads[kPads - 1]);
#if defined(NDEBUG) && !defined(__SANITIZE_THREAD__)
    // A search per pad takes seconds here; the linear repair a few tenths. A build under the
    // thread checker runs many times slower and counts its own threads' time.
    EXPECT_LT(seconds, 1.0);
#endif
    (void)seconds;
    EXPECT_NE(again, saved); // the repaired list differs from the damaged one
}

TEST(PadFile, EveryTruncationOfABoardFailsCleanly)
{
    SampleBoard sample;
    const QByteArray bytes = StoreBoard(sample.doc);
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        CTavopcbDoc doc;
        EXPECT_THROW(LoadBoard(doc, bytes.left(n)), CArchiveException) << n;
    }
}

// Every byte of the board replaced in turn by values that make extreme numbers: what loads
// must resolve, check and store again without fault (the sanitizer build watches).
TEST(PadFile, DamagedValuesLoadAndCheckSafely)
{
    SampleBoard sample;
    const QByteArray bytes = StoreBoard(sample.doc);
    int loadedCount = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        for (const char value : {char(0x80), char(0x7F), char(0xFF)}) {
            QByteArray damaged = bytes;
            damaged[i] = value;
            CTavopcbDoc doc;
            try {
                LoadBoard(doc, damaged);
            } catch (const CArchiveException&) {
                continue;
            }
            ++loadedCount;
            doc.ResolveNets();
            for (const auto& p : doc.GetObjects())
                p->CheckDRC(doc.GetDesignRules(), doc.GetErrorList(), nullptr, false);
            StoreBoard(doc);
        }
    }
    EXPECT_GT(loadedCount, 0);
}

// Pads with extreme boxes, holes and rules draw, connect to planes, outline, describe and
// check themselves without overflow.
TEST(PadFile, ExtremePadValuesDrawAndCheckSafely)
{
    CTavopcbDoc doc;
    DesignRuleValues rules = doc.GetDesignRules();
    for (std::int32_t& v : rules.m_values)
        v = INT32_MIN;
    rules.Value(DesignRule::kSolderMaskToPad) = INT32_MAX;
    doc.SetDesignRules(rules);
    const CRect boxes[] = {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                           {INT32_MAX, 0, INT32_MIN, 10},
                           {0, 0, 1000, 1000}};
    for (const CRect& box : boxes) {
        for (std::int32_t kind = 0; kind < 8; ++kind) {
            for (std::int32_t shape = 0; shape < 4; ++shape) {
                auto pad = std::make_unique<cPad>();
                pad->SetPadKind(kind);
                pad->SetShape(static_cast<PadShape>(shape));
                pad->SetBox(box);
                pad->SetHoleSize(INT32_MAX, INT32_MIN);
                pad->SetPlaneConnections(cPad::kPlaneMask);
                doc.AddObject(std::move(pad), CTavopcbDoc::kSetDocument);
            }
        }
    }
    CRecordingDrawContext dc(30.0);
    dc.SetFlags(0x38 | CDrawContext::kPadPinNames | CDrawContext::kPilotHoles);
    std::vector<ThermalRecord> thermals;
    for (std::int32_t layer = 0; layer <= kLayerPlatedHoles; ++layer) {
        dc.SetLayer(layer, 0);
        for (const auto& p : doc.GetObjects()) {
            p->Draw(dc);
            p->AddPlaneConnections(thermals, INT32_MAX, layer, nullptr);
            p->MakeClearanceOutline(layer, cPCBObject::kOutlineGrow, INT32_MAX, nullptr);
            static_cast<cPad&>(*p).GetShapeDescription();
        }
    }
    for (const auto& p : doc.GetObjects())
        p->CheckDRC(doc.GetDesignRules(), doc.GetErrorList(), nullptr, false);
    EXPECT_FALSE(thermals.empty());
}

TEST(PadFile, NetListsAreMadeToAgreeWithThePadsAfterLoading)
{
    // GND lists the via twice and pad C, which names VCC; VCC does not list C.
    SampleBoard sample;
    sample.gnd->AddPad(sample.b);
    sample.gnd->AddPad(sample.c);
    sample.vcc->RemovePad(sample.c);
    const QByteArray bytes = StoreBoard(sample.doc);
    CTavopcbDoc loaded;
    LoadBoard(loaded, bytes);
    std::vector<cPad*> pads;
    for (const auto& p : loaded.GetObjects())
        pads.push_back(static_cast<cPad*>(p.get()));
    const auto* gnd = static_cast<const cNet*>(loaded.GetNets()[0].get());
    const auto* vcc = static_cast<const cNet*>(loaded.GetNets()[1].get());
    EXPECT_EQ(gnd->GetPads(), (std::vector<cPad*>{pads[0], pads[1]}));
    EXPECT_EQ(vcc->GetPads(), (std::vector<cPad*>{pads[2]}));
}

} // namespace
