/*
 * Builds Boardwright designs and parts libraries in memory, loads them through the importers and
 * checks the converted objects, the board or library they become, and the messages shown on
 * refusal. The helpers at the top turn a callback that writes records into a whole file. The
 * fixtures write it to a temporary directory, load it and convert it or import it into a document
 * or library. Loading comes first in each path: conversion and import work on what the last load
 * left in the file object. File lengths are in tenths of a millimetre and board lengths in
 * microns, so 100 becomes 10000. The last tests feed crafted, cut and randomly changed bytes
 * through the same path.
 */
#include "document/CTavopcbDoc.h"
#include "document/IDocumentUi.h"
#include "interchange/CBoardwrightLibraryFile.h"
#include "library/CLibraryFile.h"
#include "library/CLibraryItem.h"
#include "model/StrokeFont.h"
#include "model/cArc.h"
#include "model/cDimLine.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/TestEnvironment.h"
#include "tests/interchange/BoardwrightWriter.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace boardwright;
using Box = BoardwrightWriter::Box;

namespace {

// A design: the object list archive, then the net archive with its trailer (version and
// origin); trailerBytes cuts the trailer short (-1: whole).
QByteArray Design(const std::function<int(BoardwrightWriter&)>& objects,
                  const std::function<int(BoardwrightWriter&)>& nets = {}, float ox = 0,
                  float oy = 0, int trailerBytes = -1)
{
    // Without an objects callback the first archive is just a count of zero, which is how a test
    // gets an empty design.
    BoardwrightWriter first;
    first.Count(0);
    QByteArray a = first.Bytes();
    if (objects) {
        // The body is written before its count because the callback tells how many objects it
        // wrote only when it returns. That return value must match the top-level objects written,
        // or the reader takes the next bytes for something else.
        BoardwrightWriter body;
        const int n = objects(body);
        BoardwrightWriter head;
        head.Count(static_cast<std::uint16_t>(n));
        a = head.Bytes() + body.Bytes();
    }
    // The nets get a writer of their own, as they form a second archive: object numbers returned
    // by the first writer must not be used here.
    BoardwrightWriter netBody;
    const int n = nets ? nets(netBody) : 0;
    BoardwrightWriter second;
    second.Count(static_cast<std::uint16_t>(n));
    BoardwrightWriter trailer;
    // The trailer is 10 bytes: a 2-byte version, then the origin's x and y as 4-byte floats. A cut
    // of 6 therefore keeps the version and x and loses y.
    trailer.W(106).F(ox).F(oy);
    QByteArray t = trailer.Bytes();
    if (trailerBytes >= 0)
        t.truncate(trailerBytes);
    return a + second.Bytes() + netBody.Bytes() + t;
}

// A library: one archive with the object list.
QByteArray Library(const std::function<int(BoardwrightWriter&)>& objects)
{
    // The same order of work as in a design, body first and count after, but nothing follows the
    // object list: a library has no net archive and no trailer.
    BoardwrightWriter body;
    const int n = objects(body);
    BoardwrightWriter head;
    head.Count(static_cast<std::uint16_t>(n));
    return head.Bytes() + body.Bytes();
}

// Keeps a temporary directory, scripted UI services that collect messages, and one design file
// that the helpers load again and again. The member order matters: m_scope refers to m_ui, so it
// is declared after it and is destroyed before it.
class BoardwrightTest : public ::testing::Test {
protected:
    // Calls with the same name overwrite the same file, so a test that needs two files at once
    // must name them.
    QString Write(const QByteArray& bytes, const char* name = "design.pcw")
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(WriteTestFile(path, bytes));
        return path;
    }
    // Loads the design and converts it; fails the test when it does not load.
    ConvertedObjects Convert(const QByteArray& bytes)
    {
        // A failed load is reported with the last message shown but does not stop the helper,
        // since EXPECT lets it go on and return a value.
        EXPECT_TRUE(m_file.Load(Write(bytes))) << m_ui.LastMessage().toStdString();
        return m_file.ConvertAll();
    }
    // Wraps a callback that writes exactly one top-level object, so the count is fixed at 1 here.
    // One such object can still convert to several, as a pad on two layers does.
    ConvertedObjects ConvertOne(const std::function<void(BoardwrightWriter&)>& object)
    {
        return Convert(Design([&](BoardwrightWriter& w) {
            object(w);
            return 1;
        }));
    }
    // False and the message shown when the design does not load.
    bool Loads(const QByteArray& bytes, QString* pMessage = nullptr)
    {
        // The number of messages is taken first, so that a message left by an earlier load is not
        // mistaken for one of this load. When nothing new was shown, pMessage becomes a null
        // string, which also counts as empty.
        const std::size_t before = m_ui.Messages().size();
        const bool ok = m_file.Load(Write(bytes));
        if (pMessage)
            *pMessage = m_ui.Messages().size() > before ? m_ui.LastMessage() : QString();
        return ok;
    }

    QTemporaryDir m_dir;
    CScriptedUiServices m_ui;
    CUiServicesScope m_scope{&m_ui};
    CBoardwrightDesignFile m_file;
};

// Gives null when the object is of another class, so callers assert the result before using it.
// The object stays owned by the list, and the pointer dangles once that list is assigned a new
// conversion.
template <class T> T* As(const std::unique_ptr<cPCBObject>& p)
{
    return dynamic_cast<T*>(p.get());
}

TEST(BoardwrightObjects, LengthsRoundHalvesTowardsPositiveInfinity)
{
    // One file unit is 100 microns, so 0.125 is 12.5 and rounds up to 13, while -0.125 is -12.5
    // and rounds up to -12. Rounding halves away from zero would give -13. The value 0.125 is
    // exact in a float, so the half is a true half.
    EXPECT_EQ(ToMicrons(0.125f), 13);
    EXPECT_EQ(ToMicrons(-0.125f), -12);
    EXPECT_EQ(ToMicrons(100.0f), 10000);
}

// The equal size together with a successful find of each name shows that the table holds these
// classes and no others; a class added to the table must be added here too. The general lookup
// must not find them, since names such as CPad and cPad differ in case alone and belong to
// different formats.
TEST(BoardwrightObjects, TheClassesAreKnownOnlyToTheirOwnTable)
{
    const char* names[] = {
        "CFPoint",     "CFRect",    "CDrawObject", "CRectangle",     "CArc",      "CPad",
        "CSquarePad",  "COctPad",   "CSMTPad",     "CDILPad",        "CTrackPin", "CRuler",
        "CTextBox",    "CIDBox",    "CComponent",  "CTrackNode",     "CTrack",    "CPolygon",
        "CCopperFill", "CPolyGrid", "CGridPlane",  "CNetConnection", "CNet"};
    EXPECT_EQ(BoardwrightClasses().Size(), std::size(names));
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const CRuntimeClass* pClass = BoardwrightClasses().Find(name);
        ASSERT_NE(pClass, nullptr);
        // CRuler is stored with schema 0 and the other classes with schema 1.
        EXPECT_EQ(pClass->m_wSchema, std::string_view(name) == "CRuler" ? 0 : 1);
        EXPECT_EQ(CRuntimeClass::FromName(name), nullptr);
    }
    EXPECT_EQ(BoardwrightClasses().Find("cPad"), nullptr);
}

TEST_F(BoardwrightTest, RectangleBecomesAClosedTrackInsideItsBoundsOrAFilledRectangle)
{
    // The outline is 2 wide, or 200 microns, and its centre line is moved in by half of that, so
    // the drawn edge stays within the bounds: the corner at 0,0 becomes 100,100 and the one at
    // 10000,5000 becomes 9900,4900. The fifth point repeats the first to close the track. File
    // layer 2 becomes board layer 1.
    auto out = ConvertOne([](BoardwrightWriter& w) { w.Rectangle({0, 0, 100, 50}, 2, 2); });
    ASSERT_EQ(out.objects.size(), 1u);
    auto* pTrack = As<cTrack>(out.objects[0]);
    ASSERT_TRUE(pTrack);
    EXPECT_EQ(pTrack->GetWidth(), 200);
    EXPECT_EQ(pTrack->GetLayer(), 1);
    const std::vector<CPoint> expected = {
        {100, 100}, {9900, 100}, {9900, 4900}, {100, 4900}, {100, 100}};
    EXPECT_EQ(std::vector<CPoint>(pTrack->Points().begin(), pTrack->Points().end()), expected);

    // A width of -1 selects the filled form, which has no pen width to allow for, so the rectangle
    // keeps the full bounds of 10000 by 5000.
    out = ConvertOne([](BoardwrightWriter& w) { w.Rectangle({0, 0, 100, 50}, -1, 2); });
    ASSERT_EQ(out.objects.size(), 1u);
    EXPECT_EQ(out.objects[0]->GetType(), cPCBObject::kTypeRectangle);
    EXPECT_EQ(out.objects[0]->GetRect(), (CRect{0, 0, 10000, 5000}));
}

TEST_F(BoardwrightTest, PadsBecomeSurfaceMountPadsPerLayerOrHoles)
{
    // Bits 0 and 2 are set in the layer mask 0x0005, so one file pad becomes two surface-mount
    // pads. Their order is checked as well: bit 0 gives board layer 3 first, then bit 2 gives
    // board layer 1.
    auto out = ConvertOne([](BoardwrightWriter& w) { w.Pad("CPad", 10, 10, 0, 1, 0x0005); });
    ASSERT_EQ(out.objects.size(), 2u);
    const std::int32_t layers[] = {3, 1};
    for (int i = 0; i < 2; ++i) {
        auto* pPad = As<cPad>(out.objects[i]);
        ASSERT_TRUE(pPad);
        EXPECT_EQ(pPad->GetPadKind(), cPad::kSurfaceMount);
        EXPECT_EQ(pPad->GetLayer(), layers[i]);
        EXPECT_EQ(pPad->GetHoleWidth(), 1000);
    }

    // With a hole of 8 and a fifth argument of 0 the pad becomes a bare hole of 800 microns. The
    // octagonal shape comes from the class name. The rectangle runs from 200 to 1800, which is 800
    // to each side of the centre at 1000.
    out = ConvertOne([](BoardwrightWriter& w) { w.Pad("COctPad", 10, 10, 8, 0); });
    ASSERT_EQ(out.objects.size(), 1u);
    auto* pHole = As<cPad>(out.objects[0]);
    ASSERT_TRUE(pHole);
    EXPECT_EQ(pHole->GetPadKind(), cPad::kHoleOnly);
    EXPECT_EQ(pHole->GetHoleWidth(), 800);
    EXPECT_EQ(pHole->GetShape(), PadShape::kOctagonal);
    EXPECT_EQ(pHole->GetRect(), (CRect{200, 200, 1800, 1800}));
}

TEST_F(BoardwrightTest, StrokeFamilyTextTakesTheFaceUpToItsDot)
{
    // The family byte decides the kind of text: 0x62 makes stroke text, whose face name is cut at
    // the dot, so "standard.pfn" becomes "standard". With 0x22 the text is not a stroke text and
    // the face name is kept whole.
    BoardwrightWriter::Font font;
    font.family = 0x62;
    font.face = "standard.pfn";
    auto out = ConvertOne([&](BoardwrightWriter& w) {
        w.TextBox("CTextBox", "HELLO", {10, 10, 60, 30}, font, 0);
    });
    ASSERT_EQ(out.objects.size(), 1u);
    auto* pText = As<cText>(out.objects[0]);
    ASSERT_TRUE(pText);
    EXPECT_TRUE(pText->IsStroke());
    EXPECT_STREQ(pText->GetFont().FaceData(), "standard");
    EXPECT_EQ(pText->GetFont().lfWidth, 1000);
    EXPECT_EQ(pText->GetFont().lfHeight, 2000);
    EXPECT_EQ(pText->GetText(), QByteArray("HELLO"));
    EXPECT_EQ(pText->GetLayer(), 3);

    font.family = 0x22;
    font.face = "Arial";
    out = ConvertOne([&](BoardwrightWriter& w) {
        w.TextBox("CTextBox", "X", {10, 10, 60, 30}, font, 0);
    });
    auto* pTrueType = As<cText>(out.objects[0]);
    ASSERT_TRUE(pTrueType);
    EXPECT_FALSE(pTrueType->IsStroke());
    EXPECT_STREQ(pTrueType->GetFont().FaceData(), "Arial");
}

// The inner component does not become a footprint of its own: its pad joins the outer one's
// children, and its ID, shown by default, becomes a text child after the pads. The outer ID is
// hidden with showId 0, which is why a single object comes out and no label stands before it.
TEST_F(BoardwrightTest, NestedComponentIsFlattenedWithItsShownLabel)
{
    auto out = ConvertOne([](BoardwrightWriter& w) {
        BoardwrightWriter::Component outer;
        outer.id = "U1";
        outer.showId = 0;
        w.ComponentObject(outer, [&] {
            w.Pad("CPad", 0, 0, 8, 1);
            BoardwrightWriter::Component inner;
            inner.id = "INNER";
            w.ComponentObject(inner, [&] {
                w.Pad("CPad", 25.4f, 0, 8, 1);
                // Each callback returns the number of direct children it wrote. The inner
                // component counts as one child of the outer, whatever it holds, so the outer
                // returns 2.
                return 1;
            });
            return 2;
        });
    });
    ASSERT_EQ(out.objects.size(), 1u);
    auto* pFootprint = As<cFootPrint>(out.objects[0]);
    ASSERT_TRUE(pFootprint);
    const auto& children = pFootprint->GetChildren();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->GetType(), cPCBObject::kTypePad);
    EXPECT_EQ(children[1]->GetType(), cPCBObject::kTypePad);
    auto* pLabel = dynamic_cast<cText*>(children[2].get());
    ASSERT_TRUE(pLabel);
    EXPECT_EQ(pLabel->GetText(), QByteArray("INNER"));
    // Neither component has a pin map, so the pads take running numbers as names, counted across
    // both components.
    EXPECT_EQ(static_cast<cPad*>(children[0].get())->GetPinName(), QStringLiteral("1"));
    EXPECT_EQ(static_cast<cPad*>(children[1].get())->GetPinName(), QStringLiteral("2"));
    // The local frame puts the children's left edge at 10000 and their largest y at -10000.
    EXPECT_EQ(pFootprint->GetRect().left, 10000);
    EXPECT_EQ(pFootprint->GetRect().bottom, -10000);
}

// A nested component between two pads of its outer one was flattened in place, so the outer
// pin map's second name went to the nested pad; the fixture holds pads [outer, nested, outer].
TEST_F(BoardwrightTest, NestedComponentFollowsTheOuterPadsSoThePinMapNamesThem)
{
    // The file order is outer pad at 0, nested pad at 25.4, outer pad at 50.8. The children are
    // expected as outer, outer, nested, so that the map's two names A and B land on the outer pads
    // and the nested pad, beyond the map, takes its number 3.
    auto out = ConvertOne([](BoardwrightWriter& w) {
        BoardwrightWriter::Component outer;
        outer.pins = {{2, "A"}, {3, "B"}};
        w.ComponentObject(outer, [&] {
            w.Pad("CPad", 0, 0, 8, 1);
            BoardwrightWriter::Component inner;
            inner.id = "INNER";
            inner.showId = 0;
            w.ComponentObject(inner, [&] {
                w.Pad("CPad", 25.4f, 0, 8, 1);
                return 1;
            });
            w.Pad("CPad", 50.8f, 0, 8, 1);
            return 3;
        });
    });
    // The outer ID is shown here, so its label comes first and the footprint is the second object.
    ASSERT_EQ(out.objects.size(), 2u);
    auto* pFootprint = As<cFootPrint>(out.objects[1]);
    ASSERT_TRUE(pFootprint);
    std::vector<std::pair<std::int32_t, QString>> pins;
    // The left edge is recorded next to each pin name, because the names alone could not show
    // which pad had moved behind the other.
    for (const auto& pChild : pFootprint->GetChildren())
        if (auto* pPad = dynamic_cast<cPad*>(pChild.get()))
            pins.emplace_back(pPad->GetBoundingRect().Normalized().left, pPad->GetPinName());
    ASSERT_EQ(pins.size(), 3u);
    EXPECT_EQ(pins[0].second, QStringLiteral("A"));
    EXPECT_EQ(pins[1].second, QStringLiteral("B"));
    EXPECT_EQ(pins[2].second, QStringLiteral("3"));
    // The outer pads lie at 0 and 50.8 (0.1 mm), the nested one between them.
    EXPECT_LT(pins[0].first, pins[2].first);
    // The second outer pad comes before the nested one in the list but lies to its right, which
    // shows that the list order no longer follows the file.
    EXPECT_GT(pins[1].first, pins[2].first);
}

TEST_F(BoardwrightTest, RulerBecomesADimensionLine)
{
    BoardwrightWriter::Font font;
    font.family = 0x62;
    font.face = "standard.pfn";
    auto out = ConvertOne([&](BoardwrightWriter& w) {
        // The record is written field by field: bounds, start 10,20 and layer 16, then the end
        // point 110,20, the font, the flags word and the distance of the line. The distance of 50
        // arrives as -5000, so its sign turns over in the conversion, while the y values keep
        // theirs.
        w.Begin("CRuler");
        w.DrawObject({0, 0, 100, 0}, 10, 20, 16).F(110).F(20).FontRecord(font).W(0x21).F(50);
    });
    ASSERT_EQ(out.objects.size(), 1u);
    auto* pDim = As<cDimLine>(out.objects[0]);
    ASSERT_TRUE(pDim);
    EXPECT_EQ(pDim->GetStart(), (CPoint{1000, 2000}));
    EXPECT_EQ(pDim->GetEnd(), (CPoint{11000, 2000}));
    EXPECT_EQ(pDim->GetOffset(), -5000);
    // The mask leaves out flag bits that do not belong to the dimension line itself, so a change
    // to the general object flags does not disturb this check.
    EXPECT_EQ(pDim->GetFlags() & cDimLine::kOwnFlags, 0x125u);
    EXPECT_EQ(pDim->GetFont().lfWidth, 1000);
    EXPECT_EQ(pDim->GetLayer(), 30);
}

// The copper fill has a width of -1 and gets a spoke width of 200, while the grid plane's width of
// 4 gives 400. The clearance is the single float after the copper fill, 3, and the last of the
// grid plane's four, 5. Both planes come without a computed fill, as GetFill returns null.
TEST_F(BoardwrightTest, CopperFillAndGridPlaneBecomePlanesWithoutFill)
{
    const std::vector<std::tuple<float, float, std::uint32_t>> square = {
        {0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
    auto out = Convert(Design([&](BoardwrightWriter& w) {
        w.Track("CCopperFill", -1, square);
        w.F(3);
        w.Track("CGridPlane", 4, square);
        // After the net name come parts the reader has to step over: a block with its length in
        // front, here 3 bytes, then two pairs of strings. In the pair opened by 0xFFFF the
        // characters take 16 bits, in the other a single byte. Stepping over a wrong number of
        // bytes would put the reader out of place for the net archive that follows.
        w.F(1).F(2).F(3).F(5).Text("GND").W(0).D(3).Bytes("abc").W(2);
        w.W(0xFFFF).W(1).W(0x41).W(1).W(0x42);
        w.W(1).Bytes("x").W(0);
        return 2;
    }));
    ASSERT_EQ(out.objects.size(), 2u);
    auto* pFill = As<cPlane>(out.objects[0]);
    auto* pGrid = As<cPlane>(out.objects[1]);
    ASSERT_TRUE(pFill && pGrid);
    EXPECT_EQ(pFill->GetSpokeWidth(), 200);
    EXPECT_EQ(pFill->GetClearance(), 300);
    EXPECT_EQ(pGrid->GetSpokeWidth(), 400);
    EXPECT_EQ(pGrid->GetClearance(), 500);
    EXPECT_EQ(pGrid->GetNetName(), QStringLiteral("GND"));
    EXPECT_EQ(pFill->GetFill(), nullptr);
    EXPECT_EQ(pGrid->GetFill(), nullptr);
    EXPECT_EQ(pGrid->GetCount(), 4);
}

// The first node lies at 9,9 but refers to the pad at 10,10, so the point becomes 1000,1000 and
// not 900,900. A reference of 0 means no pad, and the second node keeps its own place.
TEST_F(BoardwrightTest, TrackNodesOnPadsTakeThePadOrigin)
{
    auto out = Convert(Design([](BoardwrightWriter& w) {
        const std::uint32_t pad = w.Pad("CPad", 10, 10, 8, 1);
        w.Track("CTrack", 2, {{9, 9, pad}, {50, 10, 0}});
        return 2;
    }));
    ASSERT_EQ(out.objects.size(), 2u);
    auto* pTrack = As<cTrack>(out.objects[1]);
    ASSERT_TRUE(pTrack);
    EXPECT_EQ(pTrack->PointAt(0), (CPoint{1000, 1000}));
    EXPECT_EQ(pTrack->PointAt(1), (CPoint{5000, 1000}));
}

// Records what the import writes to the output window.
class COutputRecorder : public IDocumentUi {
public:
    // Successive messages are joined without a separator, so tests look for a part of the text and
    // do not compare the whole.
    QString m_text;
    void UpdateNetlistPane(CTavopcbDoc*) override {}
    bool RunProjectSettings(CTavopcbDoc&, ProjectSettingsSheet&) override { return false; }
    void OutputMessage(const QString& text) override { m_text += text; }
};

// Adds a document and a recorder for the output window. The recorder replaces the document UI
// during the test, and TearDown puts back the earlier one before m_output is destroyed; otherwise
// the global pointer would outlive its object.
class BoardwrightDocumentTest : public BoardwrightTest {
protected:
    void SetUp() override { m_pPrevious = SetDocumentUi(&m_output); }
    void TearDown() override { SetDocumentUi(m_pPrevious); }
    // The assertions stop this helper alone, not the test that calls it, so a test goes on with
    // its own checks after a failed import.
    void Import(const QByteArray& bytes)
    {
        ASSERT_TRUE(m_file.Load(Write(bytes))) << m_ui.LastMessage().toStdString();
        ASSERT_TRUE(m_file.ImportIntoDocument(m_doc));
    }
    COutputRecorder m_output;
    IDocumentUi* m_pPrevious = nullptr;
    CTavopcbDoc m_doc;
};

TEST_F(BoardwrightDocumentTest, EmptyDesignGivesTheDefaultBoardWithBottomEnabled)
{
    // With no objects to set its size the board measures 100 by 50 mm, with its corner at 5 mm.
    // The layer mask 0xD has bits 0, 2 and 3 set and bit 1 clear.
    Import(Design({}));
    EXPECT_EQ(m_doc.GetBoardRect(), (CRect{5000, 5000, 105000, 55000}));
    EXPECT_EQ(m_doc.GetEnabledLayers(), 0xDu);
    EXPECT_EQ(m_doc.GetObjectCount(), 0u);
}

TEST_F(BoardwrightDocumentTest, ThroughHoleFootprintsEnableOverlayAndBottomButNotTop)
{
    Import(Design([](BoardwrightWriter& w) {
        DipComponent(w, "U1", 100, 100);
        DipComponent(w, "U2", 200, 100);
        return 2;
    }));
    // The mask is written in two parts, but 0x9 | 0x4 is 0xD, the same value an empty design
    // gives: through-hole parts add no layer. The next line checks by itself that bit 1 stays
    // clear.
    EXPECT_EQ(m_doc.GetEnabledLayers(), 0x9u | 0x4u);
    EXPECT_EQ(m_doc.GetEnabledLayers() & 0x2u, 0u);
    EXPECT_EQ(m_doc.GetObjectCount(), 4u); // two footprints, each after its shown ID label
}

TEST_F(BoardwrightDocumentTest, NetsConnectPinNamesOrNumbersAndTheOriginIsSet)
{
    Import(Design(
        [](BoardwrightWriter& w) {
            DipComponent(w, "U1", 100, 100);
            DipComponent(w, "U2", 200, 100);
            return 2;
        },
        [](BoardwrightWriter& w) {
            // The first connection has a pin name and keeps it. The second has an empty one, so
            // its pin number 3 is used as the name.
            w.Net("N1", {{"U1", 1, "A"}, {"U2", 3, ""}});
            return 1;
        },
        12.5f, -7.25f));
    ASSERT_EQ(m_doc.GetNets().size(), 1u);
    const auto* pNet = static_cast<const cNet*>(m_doc.GetNets()[0].get());
    EXPECT_EQ(pNet->m_name, QStringLiteral("N1"));
    ASSERT_EQ(pNet->GetConnectionCount(), 2);
    EXPECT_EQ(pNet->GetConnection(0).pin, QStringLiteral("A"));
    EXPECT_EQ(pNet->GetConnection(1).componentId, QStringLiteral("U2"));
    EXPECT_EQ(pNet->GetConnection(1).pin, QStringLiteral("3"));
    // The origin is scaled like other lengths and y keeps its sign: 12.5 becomes 1250 and -7.25
    // becomes -725.
    EXPECT_EQ(m_doc.GetOrigin(), (CPoint{1250, -725}));
}

TEST_F(BoardwrightDocumentTest, EndOfFileInsideTheTrailerKeepsTheOriginAtZero)
{
    // The cuts end before the version, inside it, after it, inside x and inside y. A cut trailer
    // is no error, and a float that is not whole counts as 0: a cut of 5 leaves 3 bytes of x, so x
    // stays 0, while 9 keeps x at 30 but leaves 3 bytes of y.
    for (int cut : {0, 1, 2, 5, 9}) {
        SCOPED_TRACE(cut);
        // A fresh file for each cut, so that an origin read in one round cannot show up in the
        // next.
        CBoardwrightDesignFile file;
        ASSERT_TRUE(file.Load(Write(Design({}, {}, 30, 40, cut))));
        EXPECT_EQ(file.GetOriginX(), cut >= 6 ? 30.0f : 0.0f);
        EXPECT_EQ(file.GetOriginY(), 0.0f);
    }
}

TEST_F(BoardwrightDocumentTest, ImportedBoardSavedAndReopenedGivesTheSameBytes)
{
    // The design mixes a component, a pad, a track tied to that pad, a text and a copper fill, and
    // has nets and an origin, so that many record kinds pass through saving and reopening. The
    // float after the copper fill belongs to its record and is not counted among the 5 objects.
    Import(Design(
        [](BoardwrightWriter& w) {
            DipComponent(w, "U1", 100, 100);
            const std::uint32_t pad = w.Pad("CPad", 300, 100, 8, 1);
            w.Track("CTrack", 2, {{300, 100, pad}, {300, 200, 0}, {100, 200, 0}});
            w.TextBox("CTextBox", "BOARD", {0, 0, 80, 20});
            w.Track("CCopperFill", 3, {{0, 0, 0}, {400, 0, 0}, {400, 300, 0}, {0, 300, 0}}, 13);
            w.F(3);
            return 5;
        },
        [](BoardwrightWriter& w) {
            w.Net("GND", {{"U1", 1, "1"}, {"U1", 2, "A"}});
            return 1;
        },
        50, 50));
    const QString path = m_dir.filePath(QStringLiteral("imported.pcb"));
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    const QByteArray saved = ReadTestFile(path);
    CTavopcbDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    const QByteArray again = reopened.StoreToBytes();
    // Counts the leading bytes that agree, stopping at the shorter array. Equal sizes and a count
    // equal to that size mean identical bytes, and on failure the count is the offset of the first
    // difference, which tells more than a dump of both arrays.
    qsizetype differ = 0;
    while (differ < std::min(again.size(), saved.size()) && again[differ] == saved[differ])
        ++differ;
    EXPECT_EQ(again.size(), saved.size());
    EXPECT_EQ(differ, saved.size()) << "first difference at " << differ;
    EXPECT_EQ(reopened.GetObjectCount(), m_doc.GetObjectCount());
}

// A design reaching far past the board (a track 100 m out, a long text in the tallest font) is
// refused with the damaged file's message, as a length out of range is, and the board stays
// empty: it would save but not open again. Just inside, it imports, saves and reopens.
TEST_F(BoardwrightDocumentTest, ObjectsFarPastTheBoardRefuseTheDesign)
{
    // The limits apply to the extent of a text, which depends on the letters of the stroke font,
    // so the font folder is set before the designs are imported.
    SetStrokeFontFolder(QStringLiteral(TAVO_BUILD_DIR));
    BoardwrightWriter::Font tallest;
    tallest.family = 0x62;
    tallest.face = "standard.pfn";
    tallest.height = 32767;
    // The argument is captured by value, because the returned callback runs long after this call
    // has ended. It is in file units: 30000 is 3 m and 1000000 is 100 m.
    const auto track = [](float far) {
        return [far](BoardwrightWriter& w) {
            w.Track("CTrack", 2, {{300, 100, 0}, {far, 200, 0}});
        };
    };
    const auto text = [&](int length) {
        // The font is captured by reference and must outlive the cases, which it does as a local
        // of the test; the length is copied.
        return [&tallest, length](BoardwrightWriter& w) {
            w.TextBox("CTextBox", std::string(std::size_t(length), 'W').c_str(), {0, 0, 80, 20},
                      tallest, 0);
        };
    };
    // A footprint whose origin lay 500 m from its pad saved but did not open again.
    const auto farOrigin = [](BoardwrightWriter& w) {
        BoardwrightWriter::Component c;
        // The origin is 5000000 units, or 500 m, while the pad stays at 0. Each number alone would
        // still load; it is the distance between them that the import refuses.
        c.ox = 5000000;
        w.ComponentObject(c, [&] {
            w.Pad("CPad", 0, 0, 8, 1);
            return 1;
        });
    };
    const struct {
        const char* name;
        std::function<void(BoardwrightWriter&)> write;
        bool refused;
    } cases[] = {{"track to 3 m", track(30000), false},
                 {"track to 100 m", track(1000000), true},
                 {"5 letters, 3.7 m wide", text(5), false},
                 {"100 letters, 75 m wide", text(100), true},
                 {"footprint origin 500 m from its pad", farOrigin, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = Design(
            [&](BoardwrightWriter& w) {
                c.write(w);
                return 1;
            },
            [](BoardwrightWriter&) { return 0; }, 50, 50);
        CBoardwrightDesignFile file;
        // Loading succeeds in the refused cases too: the reader accepts these numbers, and the
        // board's limits are checked on import.
        ASSERT_TRUE(file.Load(Write(bytes)));
        const std::size_t messages = m_ui.Messages().size();
        CTavopcbDoc doc;
        EXPECT_EQ(file.ImportIntoDocument(doc), !c.refused);
        if (c.refused) {
            // Exactly one message may be added, so a refusal reported twice fails here as well.
            ASSERT_EQ(m_ui.Messages().size(), messages + 1);
            EXPECT_EQ(m_ui.LastMessage(),
                      QStringLiteral("Failed to open document.\n%1\nObjects or the origin lie "
                                     "past the board's limits.")
                          .arg(QDir::toNativeSeparators(file.GetPath())));
            EXPECT_EQ(doc.GetObjectCount(), 0u);
            continue;
        }
        const QString path = m_dir.filePath(QStringLiteral("inside.pcb"));
        ASSERT_TRUE(doc.OnSaveDocument(path));
        CTavopcbDoc reopened;
        EXPECT_TRUE(reopened.OnOpenDocument(path));
        // Shows that the reopened board still holds the object, since opening without an error
        // would also be true of an empty board.
        EXPECT_EQ(reopened.GetObjectCount(), 1u);
    }
}

// A design origin of 220 m was set on the board, which then saved but did not open again
// ("board coordinate out of range"). The fixture: an empty design with that origin.
TEST_F(BoardwrightDocumentTest, AnOriginFarPastTheBoardRefusesTheDesign)
{
    CBoardwrightDesignFile file;
    ASSERT_TRUE(file.Load(Write(Design({}, {}, 2200000, 0))));
    EXPECT_FALSE(file.ImportIntoDocument(m_doc));
    // The first line alone is compared; the path and the reason follow it.
    EXPECT_EQ(m_ui.LastMessage().section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("Failed to open document."));
    // A refused import must leave the target as it was, so the origin is compared with that of a
    // new document.
    EXPECT_EQ(m_doc.GetOrigin(), CTavopcbDoc().GetOrigin());
}

TEST_F(BoardwrightDocumentTest, ObjectsOnLayersWithoutAnEntryAreSkippedAndCounted)
{
    // Three equal rectangles differ in their layer. Layer 17 has a counterpart on the board, while
    // 200 and 18 have none, so one object is imported and two are counted in the output window.
    // The import as a whole still succeeds.
    Import(Design([](BoardwrightWriter& w) {
        w.Rectangle({0, 0, 10, 10}, 1, 200);
        w.Rectangle({0, 0, 10, 10}, 1, 18);
        w.Rectangle({0, 0, 10, 10}, 1, 17);
        return 3;
    }));
    EXPECT_EQ(m_doc.GetObjectCount(), 1u);
    EXPECT_TRUE(m_output.m_text.contains(QStringLiteral("2 objects")))
        << m_output.m_text.toStdString();
}

TEST_F(BoardwrightTest, TruncatedDesignIsAnUnexpectedFormat)
{
    const QByteArray whole =
        Design([](BoardwrightWriter& w) { return DipComponent(w, "U1", 0, 0); });
    QString message;
    EXPECT_FALSE(Loads(whole.left(whole.size() / 2), &message));
    // The message did not name the file: now the file and where reading stopped follow it.
    const QStringList lines = message.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << message.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Unexpected file format."));
    EXPECT_EQ(lines[1], QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("design.pcw"))));
    // The total named in the message is the size of the cut file, not of the whole design. The
    // record's class and the exact byte are left open, so that a change to the component written
    // here does not break the check.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Reading stopped at byte ")) &&
                lines[2].contains(QStringLiteral(" of %1 in a ").arg(whole.size() / 2)) &&
                lines[2].endsWith(QStringLiteral(" record: unexpected end of file.")))
        << message.toStdString();
    // A depth of 0 with at least one begin shows that the wait cursor was set and taken back
    // although the load failed.
    EXPECT_EQ(m_ui.WaitCursorDepth(), 0);
    EXPECT_GE(m_ui.WaitCursorBegins(), 1);
    EXPECT_FALSE(m_file.Load(m_dir.filePath(QStringLiteral("missing.pcw"))));
    EXPECT_TRUE(m_ui.LastMessage().endsWith(QStringLiteral("Cannot find this file.\nPlease verify "
                                                           "that the correct path and file name "
                                                           "are given.")));
}

class BoardwrightLibraryTest : public BoardwrightTest {
protected:
    // The library's items by name, with the footprint of each.
    bool ImportLibrary(const QByteArray& lbf, QStringList* pRenamed = nullptr)
    {
        // The target library is created after a successful load, so for a file that does not load
        // m_library stays untouched. A second call in one test starts from a new library.
        CBoardwrightLibraryFile file;
        if (!file.Load(Write(lbf, "parts.lbf")))
            return false;
        EXPECT_TRUE(m_library.CreateMemory(CLibraryFile::NewLibraryDescription()));
        return file.ImportIntoLibrary(m_library, pRenamed);
    }
    // The footprint returned belongs to the caller's item and is valid for as long as that item
    // keeps its objects. An item that fails to load, or holds more or less than one object, gives
    // null.
    cFootPrint* Item(int index, CLibraryItem& item)
    {
        if (!m_library.LoadItem(&m_doc, index, item).isEmpty() || item.m_objects.size() != 1)
            return nullptr;
        return dynamic_cast<cFootPrint*>(item.m_objects.front().get());
    }
    CLibraryFile m_library;
    CTavopcbDoc m_doc;
};

TEST_F(BoardwrightLibraryTest, ComponentBecomesAnItemNamedByItsIdWithThePrefixAsId)
{
    // A component's ID names the library item, and the footprint's own ID is formed anew from the
    // prefix, here U1. The free text is a proper object of the file but not a component, so two
    // objects give one item.
    ASSERT_TRUE(ImportLibrary(Library([](BoardwrightWriter& w) {
        DipComponent(w, "DIP14", 0, 0);
        w.TextBox("CTextBox", "free text is not stored", {0, 0, 10, 10});
        return 2;
    })));
    ASSERT_EQ(m_library.GetItemCount(), 1);
    CLibraryItem item;
    cFootPrint* pFootprint = Item(0, item);
    ASSERT_TRUE(pFootprint);
    EXPECT_EQ(item.m_name, QByteArray("DIP14"));
    EXPECT_EQ(item.m_type, kLibraryFootprint);
    EXPECT_EQ(pFootprint->GetName(), QStringLiteral("DIP14"));
    EXPECT_EQ(pFootprint->GetId(), QStringLiteral("U1"));
    EXPECT_EQ(pFootprint->GetChildren().size(), 3u);
}

// The second and third component named DIP8 were refused by the library while the import
// reported nothing; now they get suffixes and are listed.
TEST_F(BoardwrightLibraryTest, RepeatedNamesGetSuffixesAndAreReported)
{
    QStringList renamed;
    ASSERT_TRUE(ImportLibrary(Library([](BoardwrightWriter& w) {
                                  DipComponent(w, "DIP8", 0, 0);
                                  DipComponent(w, "DIP8", 100, 0);
                                  DipComponent(w, "DIP8_2", 200, 0);
                                  DipComponent(w, "DIP8", 300, 0);
                                  return 4;
                              }),
                              &renamed));
    ASSERT_EQ(m_library.GetItemCount(), 4);
    QList<QByteArray> names;
    for (int i = 0; i < 4; ++i) {
        CLibraryItem item;
        ASSERT_TRUE(Item(i, item));
        names.push_back(item.m_name);
    }
    // The second DIP8 takes DIP8_2. The component that really has that name then finds it used and
    // becomes DIP8_2_2, and the last DIP8 passes over _2 to _3. The report lists the three changes
    // in the order of the import, and the first component is not in it.
    EXPECT_EQ(names, (QList<QByteArray>{"DIP8", "DIP8_2", "DIP8_2_2", "DIP8_3"}));
    EXPECT_EQ(renamed, (QStringList{"DIP8 -> DIP8_2", "DIP8_2 -> DIP8_2_2", "DIP8 -> DIP8_3"}));
}

// A component whose pads lay 900 m out was stored, and the item then failed to open with
// "coordinate out of range"; now it is left out and named, and the near one is stored.
TEST_F(BoardwrightLibraryTest, ComponentPastTheLimitsIsNotStoredAndIsNamed)
{
    COutputRecorder output;
    IDocumentUi* const pPrevious = SetDocumentUi(&output);
    const bool stored = ImportLibrary(Library([](BoardwrightWriter& w) {
        DipComponent(w, "NEAR", 0, 0);
        DipComponent(w, "FAR", 9000000.0f, 0);
        return 2;
    }));
    // Put back before the assertions, because a failing ASSERT leaves the test at once and would
    // leave the UI pointer on a destroyed recorder.
    SetDocumentUi(pPrevious);
    // Leaving a component out does not make the import fail; the output window is the place where
    // it is named.
    EXPECT_TRUE(stored);
    ASSERT_EQ(m_library.GetItemCount(), 1);
    CLibraryItem item;
    ASSERT_TRUE(Item(0, item));
    EXPECT_EQ(item.m_name, QByteArray("NEAR"));
    EXPECT_TRUE(output.m_text.contains(QStringLiteral("\"FAR\""))) << output.m_text.toStdString();
}

TEST_F(BoardwrightLibraryTest, BadLibraryReportsAndKeepsNothing)
{
    const QByteArray whole =
        Library([](BoardwrightWriter& w) { return DipComponent(w, "A", 0, 0); });
    CBoardwrightLibraryFile file;
    // A library ends with its last object, so the 3 missing bytes fall inside the component's
    // record. In a design they would fall in the trailer, where a cut is accepted.
    EXPECT_FALSE(file.Load(Write(whole.left(whole.size() - 3), "bad.lbf")));
    EXPECT_EQ(m_ui.LastMessage().section(QLatin1Char('\n'), 0, 1),
              QStringLiteral("Unexpected file format.\n%1")
                  .arg(QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("bad.lbf")))));
    EXPECT_TRUE(file.GetObjects().empty());
}

struct CraftedCase {
    // Shown through SCOPED_TRACE, so a failure names its case. The bytes are made by a function,
    // so that the large cases are built one at a time as the loop reaches them.
    const char* name;
    std::function<QByteArray()> bytes;
    bool loads;
};

// Each crafted design: whether it loads, and that a failing one leaves nothing behind.
TEST_F(BoardwrightTest, CraftedDesignsFailCleanly)
{
    // The component is written field by field to set the pin count freely: bounds, one child,
    // description, ID, the pin map, then zero counts and the prefix. All n entries are present, so
    // a refusal comes from the limit and not from the end of the file.
    const auto pins = [](int n) {
        return Design([n](BoardwrightWriter& w) {
            BoardwrightWriter::Component c;
            w.Begin("CComponent");
            w.DrawObject(c.bounds).Count(1);
            w.Pad("CPad", 0, 0, 8, 1);
            w.InlineText("", {}).InlineText("U1", {});
            w.W(static_cast<std::uint16_t>(n));
            for (int i = 0; i < n; ++i)
                w.D(static_cast<std::uint32_t>(i)).Text("P");
            w.W(0).W(0).W(0).W(1).D('U');
            return 1;
        });
    };
    const auto attributes = [](int n) {
        return Design([n](BoardwrightWriter& w) {
            BoardwrightWriter::Component c;
            w.Begin("CComponent");
            w.DrawObject(c.bounds).Count(0);
            w.InlineText("", {}).InlineText("U1", {});
            // The zero is the count of the pin map, and the attribute count comes after it. Each
            // attribute is a pair of strings.
            w.W(0).W(static_cast<std::uint16_t>(n));
            for (int i = 0; i < n; ++i)
                w.Text("K").Text("V");
            w.W(0).W(0).W(1).D('U');
            return 1;
        });
    };
    const auto nodes = [](int n) {
        return Design([n](BoardwrightWriter& w) {
            w.Begin("CTrack");
            w.DrawObject({}).Count(0).F(2).W(0).W(static_cast<std::uint16_t>(n));
            // The remainder keeps x between 0 and 99, so that the number of nodes is the only
            // thing tested and no length comes near its limit. Null stands for a node without a
            // pad.
            for (int i = 0; i < n; ++i)
                w.F(static_cast<float>(i % 100)).F(0).Null();
            return 1;
        });
    };
    const auto gridPlane = [](std::uint32_t skipped, int pairs) {
        return Design([=](BoardwrightWriter& w) {
            w.Track("CGridPlane", 2, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
            w.F(1).F(1).F(1).F(1).Text("N").W(0).D(skipped);
            // The block is written in full for both sizes used, 0x100000 and 0x100001, so the
            // larger one is refused for its length and not for missing bytes. The cap keeps a huge
            // stated length from being allocated here.
            w.Bytes(QByteArray(static_cast<qsizetype>(std::min<std::uint32_t>(skipped, 0x100001)),
                               'z'));
            w.W(static_cast<std::uint16_t>(pairs));
            for (int i = 0; i < pairs; ++i)
                w.W(0).W(0);
            return 1;
        });
    };
    // Components nested depth deep, a pad in the innermost.
    const auto nested = [](int depth) {
        return Design([depth](BoardwrightWriter& w) {
            // The function calls itself through its own name, hence std::function and the capture
            // by reference. Its result is the child count its caller writes: 1 for a component,
            // and 1 for the pad, whose number is not 0. With depth 2, levels 0 and 1 are
            // components and level 2 is the pad.
            std::function<int(int)> level = [&](int d) {
                if (d == depth)
                    return static_cast<int>(w.Pad("CPad", 0, 0, 8, 1) != 0);
                w.ComponentObject({}, [&] { return level(d + 1); });
                return 1;
            };
            return level(0);
        });
    };
    const CraftedCase cases[] = {
        {"components nested to the limit", [&] { return nested(kMaxNesting); }, true},
        {"components nested beyond the limit", [&] { return nested(kMaxNesting + 1); }, false},
        {"component containing itself",
         [] {
             return Design([](BoardwrightWriter& w) {
                 BoardwrightWriter::Component c;
                 // Begin returns the number of the object just started, so the component's single
                 // child is the component itself while it is still being read. Following such a
                 // reference would make a loop in the object tree.
                 const std::uint32_t self = w.Begin("CComponent");
                 w.DrawObject(c.bounds).Count(1).Ref(self);
                 return 1;
             });
         },
         false},
        {"one object in two lists",
         [] {
             return Design([](BoardwrightWriter& w) {
                 // The pad stands in the top-level list and is then listed again as a child of the
                 // component, so two lists would own the same object. This differs from a track
                 // node, which may refer to a pad it does not own.
                 const std::uint32_t pad = w.Pad("CPad", 0, 0, 8, 1);
                 BoardwrightWriter::Component c;
                 w.Begin("CComponent");
                 w.DrawObject(c.bounds).Count(1).Ref(pad);
                 w.InlineText("", {}).InlineText("U1", {}).W(0).W(0).W(0).W(0).W(1).D('U');
                 return 2;
             });
         },
         false},
        {"pad reference of the wrong class",
         [] {
             return Design([](BoardwrightWriter& w) {
                 const std::uint32_t rect = w.Rectangle({0, 0, 10, 10}, 1);
                 w.Track("CTrack", 2, {{0, 0, rect}, {10, 0, 0}});
                 return 2;
             });
         },
         false},
        {"list element of the wrong class",
         [] {
             return Design([](BoardwrightWriter& w) {
                 // The class is in the Boardwright table, so its name is recognised; it is refused
                 // because a net connection is not a drawing object.
                 w.Begin("CNetConnection");
                 w.Text("U1").W(1).Text("1");
                 return 1;
             });
         },
         false},
        {"count of 0xFFFFFFFF",
         [] {
             BoardwrightWriter w;
             // In the archive's count format 0xFFFF says that a 32-bit count follows. The file
             // ends right after it, so the reader must not reserve room for that many objects on
             // the strength of the number.
             w.W(0xFFFF).D(0xFFFFFFFF);
             return w.Bytes();
         },
         false},
        {"string running past the end",
         [] {
             return Design([](BoardwrightWriter& w) {
                 w.Begin("CTextBox");
                 // The length byte 0xC8 promises 200 characters, but 3 follow, and the net count
                 // and trailer add just 12 bytes. The literal is split because a, b and c are hex
                 // digits and would otherwise be read as part of the escape.
                 w.DrawObject({}).FontRecord({}).W(0).Bytes(QByteArray("\xC8"
                                                                       "abc"));
                 return 1;
             });
         },
         false},
        {"NaN float",
         [] {
             return Design([](BoardwrightWriter& w) {
                 w.Rectangle({0, 0, std::numeric_limits<float>::quiet_NaN(), 10}, 1);
                 return 1;
             });
         },
         false},
        {"infinite float",
         [] {
             return Design([](BoardwrightWriter& w) {
                 w.Rectangle({0, 0, 10, 10}, std::numeric_limits<float>::infinity());
                 return 1;
             });
         },
         false},
        {"float beyond the board",
         [] {
             return Design([](BoardwrightWriter& w) {
                 // 1.0e8 units are 10 km. This value is refused on loading, unlike the 100 m and
                 // 500 m of the document tests, which load and are refused on import.
                 w.Rectangle({0, 0, 1.0e8f, 10}, 1);
                 return 1;
             });
         },
         false},
        {"a board class",
         [] {
             return Design([](BoardwrightWriter& w) {
                 // The board's own cPad is not in the Boardwright table, so the name is unknown
                 // here although the program has such a class.
                 w.Begin("cPad");
                 w.D(0);
                 return 1;
             });
         },
         false},
        {"layer 200",
         [] {
             return Design([](BoardwrightWriter& w) {
                 // An unknown layer is no damage to the file: it loads, and the object is skipped
                 // later, on import.
                 w.Rectangle({0, 0, 10, 10}, 1, 200);
                 return 1;
             });
         },
         true},
        {"pin map at its limit", [&] { return pins(4096); }, true},
        {"pin map over its limit", [&] { return pins(4097); }, false},
        {"attributes at their limit", [&] { return attributes(256); }, true},
        {"attributes over their limit", [&] { return attributes(257); }, false},
        {"nodes at their limit", [&] { return nodes(32768); }, true},
        {"nodes over their limit", [&] { return nodes(32769); }, false},
        {"skipped block at its limit", [&] { return gridPlane(0x100000, 0); }, true},
        {"skipped block over its limit", [&] { return gridPlane(0x100001, 0); }, false},
        {"skipped strings at their limit", [&] { return gridPlane(0, 32768); }, true},
        {"skipped strings over their limit", [&] { return gridPlane(0, 32769); }, false},
    };
    for (const CraftedCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString message;
        const bool loaded = Loads(c.bytes(), &message);
        EXPECT_EQ(loaded, c.loads) << message.toStdString();
        if (loaded) {
            EXPECT_TRUE(message.isEmpty());
            // The result is not examined; the point is that conversion gets through all designs
            // that load, at the limits too.
            ConvertedObjects out = m_file.ConvertAll();
            (void)out;
        } else {
            const QString first = message.section(QLatin1Char('\n'), 0, 0);
            // Which of the two headings appears depends on the kind of failure, so either is
            // accepted, while the place where reading stopped must follow in both.
            EXPECT_TRUE(first == QStringLiteral("Unexpected file format.") ||
                        first == QStringLiteral("Failed to open document."))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("\nReading stopped at byte ")))
                << message.toStdString();
        }
        // Empties the shared file object, so that the objects of one case are gone before the next
        // is loaded.
        m_file.DeleteContents();
    }
}

// A board archive naming a Boardwright class is refused as a class it does not know.
TEST(BoardwrightObjects, BoardFileCannotNameABoardwrightClass)
{
    for (const char* name : {"CPad", "CTrack", "CNet", "CArc", "CComponent"}) {
        SCOPED_TRACE(name);
        ByteWriter object;
        object.NewClass(name);
        CArchive ar(object.Bytes());
        try {
            // A normal return is itself the failure, so ADD_FAILURE stands right after the call
            // and is reached when no exception was thrown. The cause is compared too, since an
            // end-of-file error would not show that the class was refused.
            ar.ReadOwnedObject();
            ADD_FAILURE() << "created";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badClass);
        }
    }
}

// A saved board whose arc record names the Boardwright class CArc instead of cArc (same
// length) fails to open with the format message; nothing of it is created.
TEST_F(BoardwrightTest, BoardFileNamingABoardwrightClassDoesNotOpen)
{
    CTavopcbDoc doc;
    auto pArc = std::make_unique<cArc>();
    pArc->SetBox({0, 0, 1000, 1000});
    doc.AddObject(std::move(pArc), CTavopcbDoc::kSetDocument);
    QByteArray bytes = doc.StoreToBytes();
    // The name is found in the saved bytes and a single letter is changed, so the length stored
    // with it stays right and the class lookup is what has to refuse the file.
    const qsizetype at = bytes.indexOf("cArc");
    ASSERT_GE(at, 0);
    bytes[at] = 'C';
    CTavopcbDoc reopened;
    ASSERT_FALSE(reopened.OnOpenDocument(Write(bytes, "foreign.pcb")));
    EXPECT_EQ(m_ui.LastMessage().section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("Unexpected file format."));
    EXPECT_EQ(reopened.GetObjectCount(), 0u);
}

// Every truncation and random byte changes of a design and a library run clean: each either
// loads and converts, or fails with a message.
TEST_F(BoardwrightTest, TruncationsAndRandomChangesRunClean)
{
    // Seven top-level objects: a DIP component, a nested component, a pad, a track on that pad, a
    // grid plane, an ID text and a ruler. Together they take the reader through most of its record
    // kinds, so a cut or changed byte can fall into each of them.
    const auto objects = [](BoardwrightWriter& w) {
        DipComponent(w, "U1", 100, 100);
        BoardwrightWriter::Component outer;
        outer.id = "U2";
        outer.showDescription = 1;
        outer.description = "nested";
        w.ComponentObject(outer, [&] {
            w.Pad("CSMTPad", 0, 0, 0, 0, 0x2005);
            w.ComponentObject({}, [&] {
                w.Pad("COctPad", 10, 0, 8, 1);
                w.Begin("CArc");
                w.DrawObject({0, 0, 20, 20}, 5, 5, 0).F(0).F(10).F(20).F(10).F(-1);
                return 2;
            });
            return 2;
        });
        const std::uint32_t pad = w.Pad("CDILPad", 300, 100, 8, 1);
        w.Track("CTrack", 2, {{300, 100, pad}, {300, 200, 0}});
        w.Track("CGridPlane", 2, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
        w.F(1).F(1).F(1).F(1).Text("N").W(0).D(2).Bytes("zz").W(1).W(0xFFFF).W(1).W(0x41).W(0);
        BoardwrightWriter::Font font;
        font.escapement = 900;
        w.TextBox("CIDBox", "T", {0, 0, 30, 10}, font, 15);
        w.Begin("CRuler");
        w.DrawObject({0, 0, 100, 0}, 10, 20, 16).F(110).F(20).FontRecord({}).W(0x11).F(50);
        return 7;
    };
    const QByteArray design = Design(
        objects,
        [](BoardwrightWriter& w) {
            w.Net("N1", {{"U1", 1, "1"}, {"U2", 3, ""}});
            return 1;
        },
        10, 10);
    const QByteArray library = Library(objects);
    COutputRecorder output;
    IDocumentUi* pPrevious = SetDocumentUi(&output);
    // A fixed seed gives the same changes on each run, so a failure can be repeated.
    QRandomGenerator random(44);
    for (const QByteArray* pFixture : {&design, &library}) {
        const bool isLibrary = pFixture == &library;
        SCOPED_TRACE(isLibrary ? "library" : "design");
        // Each run uses new file and target objects, so nothing carries over from one damaged
        // input to the next. The result of the import is ignored, because a refusal there is as
        // good an outcome as success.
        const auto run = [&](const QByteArray& bytes) {
            if (isLibrary) {
                CBoardwrightLibraryFile file;
                if (file.LoadBytes(bytes, QStringLiteral("fuzz.lbf"))) {
                    CLibraryFile target;
                    ASSERT_TRUE(target.CreateMemory(CLibraryFile::NewLibraryDescription()));
                    file.ImportIntoLibrary(target);
                } else {
                    EXPECT_FALSE(m_ui.LastMessage().isEmpty());
                }
                return;
            }
            CBoardwrightDesignFile file;
            if (file.LoadBytes(bytes, QStringLiteral("fuzz.pcw"))) {
                CTavopcbDoc doc;
                file.ImportIntoDocument(doc);
            } else {
                EXPECT_FALSE(m_ui.LastMessage().isEmpty());
            }
        };
        // Lengths run from 0 to one less than the whole. Designs cut inside the trailer still load
        // and go on to the import.
        for (qsizetype n = 0; n < pFixture->size(); ++n)
            run(pFixture->left(n));
        for (int i = 0; i < 10000; ++i) {
            // QByteArray shares its data until it is written to, so the first change makes a copy
            // and the fixture stays whole for the next round.
            QByteArray bytes = *pFixture;
            // Between 1 and 4 bytes are set. Two may fall on the same place, and a new value may
            // equal the old one, so a round can also run on unchanged bytes.
            const int changes = 1 + static_cast<int>(random.bounded(4));
            for (int k = 0; k < changes; ++k)
                bytes[static_cast<qsizetype>(random.bounded(static_cast<int>(bytes.size())))] =
                    static_cast<char>(random.bounded(256));
            run(bytes);
        }
    }
    // The recorder is a local of this test, so the earlier UI must be back in place before the
    // test returns.
    SetDocumentUi(pPrevious);
}

} // namespace
