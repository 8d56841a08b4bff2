#include "document/CTavopcbDoc.h"
#include "interchange/CBoardImport.h"
#include "interchange/CTangoReader.h"
#include "model/LayerTable.h"
#include "model/cArc.h"
#include "model/cCompData.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cPoly.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "tests/common/ByteWriter.h"
#include "tests/interchange/BoardSamples.h"
#include "tests/interchange/ImportTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using Read = ImportRead;

Read ReadTango(CTavopcbDoc& doc, const QByteArray& text)
{
    return ReadBoard(CBoardImport::Format::Tango, doc, text);
}

const cFootPrint& OnlyFootprint(const CTavopcbDoc& doc, const char* id)
{
    for (const cPCBObject* p : OfType(doc, cPCBObject::kTypeFootPrint))
        if (static_cast<const cFootPrint*>(p)->GetId() == id)
            return static_cast<const cFootPrint&>(*p);
    ADD_FAILURE() << "no footprint " << id;
    static cFootPrint none;
    return none;
}

// A PAD before its COMP gave connections with an empty component ID.
TEST(TangoImport, TheTextSampleWithPadsBeforeTheirComponent)
{
    CTavopcbDoc doc;
    const Read r = ReadTango(doc, TangoTextSample());
    ASSERT_TRUE(r.ok) << r.log;
    const cFootPrint& fp = OnlyFootprint(doc, "R1");
    EXPECT_EQ(fp.GetName(), "AXIAL0.4");
    EXPECT_EQ(fp.GetDescription(), "10k");
    // Three pads, the surface-mount one with its hole pad, and the line.
    ASSERT_EQ(fp.GetChildren().size(), 5u);
    const auto& first = static_cast<const cPad&>(*fp.GetChildren()[0]);
    EXPECT_EQ(first.GetPadKind(), cPad::kThroughHole);
    EXPECT_EQ(first.GetHoleWidth(), 711);
    const auto& second = static_cast<const cPad&>(*fp.GetChildren()[1]);
    EXPECT_EQ(second.GetShape(), PadShape::kRectangular);
    EXPECT_EQ(second.GetHoleWidth(), 762); // half the x size without a hole
    const auto& third = static_cast<const cPad&>(*fp.GetChildren()[2]);
    EXPECT_EQ(third.GetPadKind(), cPad::kSurfaceMount);
    EXPECT_EQ(third.GetLayer(), kLayerTop);
    EXPECT_EQ(static_cast<const cPad&>(*fp.GetChildren()[3]).GetPadKind(), cPad::kHoleOnly);
    ASSERT_NE(fp.GetLabel(cFootPrint::kLabelId), nullptr);
    EXPECT_EQ(fp.GetLabel(cFootPrint::kLabelId)->GetText(), "R1");
    ASSERT_EQ(doc.GetNets().size(), 2u);
    const auto& gnd = static_cast<const cNet&>(*doc.GetNets()[0]);
    EXPECT_EQ(gnd.m_name, "GND");
    ASSERT_EQ(gnd.GetConnectionCount(), 1);
    EXPECT_EQ(gnd.GetConnection(0).componentId, "R1");
    EXPECT_EQ(gnd.GetConnection(0).pin, "1");
    EXPECT_EQ(static_cast<const cNet&>(*doc.GetNets()[1]).GetConnectionCount(), 2);
    EXPECT_EQ(first.GetNet(), &gnd);
    ASSERT_EQ(doc.GetComponents().size(), 1u);
    EXPECT_EQ(OfType(doc, cPCBObject::kTypePoly).size(), 1u);
    EXPECT_EQ(static_cast<const cPoly&>(*OfType(doc, cPCBObject::kTypePoly)[0]).GetCount(), 3);
    EXPECT_EQ(OfType(doc, cPCBObject::kTypeArc).size(), 1u);
    EXPECT_EQ(OfType(doc, cPCBObject::kTypeTrack).size(), 1u);
    const auto texts = OfType(doc, cPCBObject::kTypeText);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(static_cast<const cText*>(texts[1])->GetFlags() & cText::kFlagMirrored, 0u);
    // Nothing of a Tango import is undoable.
    EXPECT_FALSE(doc.GetHistory().CanUndo());
}

TEST(TangoImport, TheBinarySampleWithEveryRecordType)
{
    CTavopcbDoc doc;
    const Read r = ReadTango(doc, TangoBinarySample());
    ASSERT_TRUE(r.ok) << r.log;
    // Components 5 and 0x10005 are two (keyed in 32 bits); U1 has no children and goes.
    const cFootPrint& fp = OnlyFootprint(doc, "R1");
    EXPECT_EQ(fp.GetName(), "AXIAL0.4");
    ASSERT_EQ(fp.GetChildren().size(), 5u);
    EXPECT_TRUE(OfType(doc, cPCBObject::kTypeFootPrint).size() == 1u);
    const auto& smd = static_cast<const cPad&>(*fp.GetChildren()[2]);
    EXPECT_EQ(smd.GetPadKind(), cPad::kSurfaceMount);
    EXPECT_EQ(smd.GetLayer(), kLayerBottom);
    EXPECT_EQ(smd.GetShape(), PadShape::kOctagonal);
    EXPECT_EQ(static_cast<const cPad&>(*fp.GetChildren()[3]).GetPadKind(), cPad::kHoleOnly);
    EXPECT_EQ(fp.GetChildren()[4]->GetType(), cPCBObject::kTypeArc);
    ASSERT_NE(fp.GetLabel(cFootPrint::kLabelId), nullptr);
    EXPECT_EQ(fp.GetLabel(cFootPrint::kLabelId)->GetText(), "R1");
    EXPECT_EQ(OfType(doc, cPCBObject::kTypePad).size(), 1u); // the via
    EXPECT_EQ(OfType(doc, cPCBObject::kTypePoly).size(), 1u);
    EXPECT_EQ(OfType(doc, cPCBObject::kTypeTrack).size(), 1u);
    EXPECT_EQ(OfType(doc, cPCBObject::kTypeText).size(), 2u);
}

// The binary section was read unchecked: every truncation of it now fails cleanly with what
// was read kept, and the text loop never runs over binary bytes.
TEST(TangoImport, EveryTruncationOfTheBinarySampleFailsCleanly)
{
    const QByteArray whole = TangoBinarySample();
    for (qsizetype n = CTangoReader::kBinaryStart; n < whole.size(); ++n) {
        CTavopcbDoc doc;
        const Read r = ReadTango(doc, whole.left(n));
        if (!r.ok) {
            EXPECT_EQ(r.log.rfind("Error reading binary record of type ", 0), 0u) << n;
        }
        EXPECT_EQ(r.log.find("Error reading line"), std::string::npos) << n;
        for (const auto& p : doc.GetObjects())
            EXPECT_TRUE(CBoardConversion::IsObjectLayer(p->GetLayer())) << n;
    }
}

// Pads on no board layer were saved, and the board was refused when opened again.
TEST(TangoImport, BadPadLayerAndShapeCodesAreRefusedWithAMessage)
{
    CTavopcbDoc doc;
    const Read r = ReadTango(doc, "PAD EL 60 60 28 ML x 1 1000 1000 1 5 0\n"
                                  "TR 12 29 1000 1000 1400 1000 0 0 0\n"
                                  "TR 12 0 1000 1000 1400 1000 0 0 0\n");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.log.find("Error : pad layer code \"ML\" is not AL, TL or BL.\n"),
              std::string::npos);
    EXPECT_NE(r.log.find("Error reading line 1 : PAD EL"), std::string::npos);
    EXPECT_NE(r.log.find("1 objects on layer 29 (all layers) were dropped.\n"), std::string::npos);
    EXPECT_EQ(doc.GetObjectCount(), 1u);

    for (const auto& [offset, value, message] :
         {std::tuple{6, 0, "has shape byte 0"}, std::tuple{6, 4, "has shape byte 4"},
          std::tuple{13, 40, "is on layer 40, which is no board layer"}}) {
        SCOPED_TRACE(message);
        QByteArray bytes = TangoBinarySample();
        // The first surface-mount pad record: type 4, WORD, string "3", then the 17 bytes.
        const qsizetype at = bytes.indexOf(QByteArray("\x04\0\0\x01\0"
                                                      "3",
                                                      6));
        ASSERT_GT(at, 0);
        bytes[at + offset] = static_cast<char>(value);
        if (offset == 13)
            bytes[at + 12] = 1; // kind: surface mount
        CTavopcbDoc bad;
        const Read rb = ReadTango(bad, bytes);
        EXPECT_NE(rb.log.find(message), std::string::npos) << rb.log;
        for (const auto& p : bad.GetObjects())
            EXPECT_TRUE(CBoardConversion::IsObjectLayer(p->GetLayer()));
    }
}

// A binary COMP record keys its component in 32 bits, the records of its pads in 16: U1,
// number 0x10005, never met its pads numbered 5, its footprint went and the pads were left in
// a nameless one. The fixture holds U1's COMP record and two pads numbered 5.
TEST(TangoImport, BinaryPadsFindAComponentNumberedPast16Bits)
{
    ByteWriter w;
    w.Chars("yy\r\n");
    while (w.Bytes().size() < CTangoReader::kBinaryStart)
        w.U8(0);
    const auto str = [&](const char* text) {
        w.U16(static_cast<std::uint16_t>(std::strlen(text))).Chars(text);
    };
    w.U8(3).U16(0);
    for (const char* text : {"U1", "-", "LM358", "SO8"})
        str(text);
    w.U16(3000).U16(1000);
    for (int i = 0; i < 4; ++i)
        w.U16(0);
    w.U16(5).U8(1);
    for (const char* pin : {"1", "2"}) {
        w.U8(4).U16(0);
        str(pin);
        w.U8(1).U16(60).U16(60).U8(28).U8(3).U8(0).U16(pin[0] == '1' ? 3000 : 3100).U16(1000);
        w.U16(0).U16(5).U8(0);
    }
    CTavopcbDoc doc;
    const Read r = ReadTango(doc, w.Bytes());
    ASSERT_TRUE(r.ok) << r.log;
    const auto footprints = OfType<cFootPrint>(doc, cPCBObject::kTypeFootPrint);
    ASSERT_EQ(footprints.size(), 1u);
    EXPECT_EQ(footprints[0]->GetId(), "U1");
    EXPECT_EQ(footprints[0]->GetChildren().size(), 2u);
    EXPECT_NE(r.log.find("Component U1 (number 65541) takes the records numbered 5"),
              std::string::npos)
        << r.log;
}

// Negative widths, sizes, holes and radii made inverted boxes and negative holes that saved
// and reopened; a point out of range was dropped without a count; a via of hole 0 got half
// its size as hole. Each case: one record and a good track.
TEST(TangoImport, NegativeSizesAreRefusedAndCountedAndViaHolesStandAsGiven)
{
    const char* const bad[] = {
        "TR -12 0 1000 1000 1400 1000 0 0 0",
        "PAD EL -60 60 28 AL x 1 1000 1000 0 0 0",
        "PAD EL 60 60 -28 AL x 1 1000 1000 0 0 0",
        "VIA x -50 28 x 1200 1200 0 0",
        "VIA x 50 -28 x 1200 1200 0 0",
        "ARC -50 0 90 8 8 2000 2000 0 0 0",
        "ARC 50 0 90 -8 8 2000 2000 0 0 0",
        "STR \"t\" -60 0 8 8 200 200 0 0 0 0 0 0",
        "POLY 0 2 0 0 -10\nPNT 0 0\nPNT 100 0",
    };
    for (const char* record : bad) {
        SCOPED_TRACE(record);
        CTavopcbDoc doc;
        const Read r = ReadTango(doc, QByteArray(record) + "\nTR 12 0 1000 1000 1400 1000 0 0 0\n");
        EXPECT_EQ(doc.GetObjectCount(), 1u);
        EXPECT_NE(r.log.find("1 record with a negative size was dropped."), std::string::npos)
            << r.log;
        EXPECT_EQ(r.log.find("outside the board's limits"), std::string::npos) << r.log;
    }

    CTavopcbDoc doc;
    const Read r = ReadTango(doc, "POLY 0 3 0 0 10\nPNT 0 0\nPNT 99999999 0\nPNT 100 100\n"
                                  "VIA x 50 0 x 1200 1200 0 0\n");
    EXPECT_NE(r.log.find("1 record with values outside the board's limits was dropped."),
              std::string::npos)
        << r.log;
    const auto polys = OfType<cPoly>(doc, cPCBObject::kTypePoly);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0]->GetCount(), 2);
    const auto pads = OfType<cPad>(doc, cPCBObject::kTypePad);
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_EQ(pads[0]->GetHoleWidth(), 0);
}

TEST(TangoImport, EdgeCasesOfTheTextForm)
{
    CTavopcbDoc doc;
    const Read r = ReadTango(doc, "COMP \"U9\" \"x\" \"y\" \"z\" \"w\" 0 0 0 0 0 0 9 0\n"
                                  "STR \".type\" 60 0 8 8 0 0 0 0 0 0 9 0\n"
                                  "; comment\n"
                                  "\n"
                                  "POLY 0 3 0 0 10\n"
                                  "PNT 0 0\n"
                                  "PNT 100 0\n"
                                  "ARC 50 0 90 8 8 2000 2000 0 0 0\n"
                                  "BOGUS line\n");
    EXPECT_FALSE(r.ok);
    // A footprint with only a label goes; the label stays as a free text.
    EXPECT_TRUE(OfType(doc, cPCBObject::kTypeFootPrint).empty());
    const auto texts = OfType(doc, cPCBObject::kTypeText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(static_cast<const cText*>(texts[0])->GetOwner(), nullptr);
    // The POLY line is reported with the number of the line that ended it; no polygon stays.
    EXPECT_NE(r.log.find("Error reading line 8 : POLY 0 3 0 0 10\n"), std::string::npos) << r.log;
    EXPECT_TRUE(OfType(doc, cPCBObject::kTypePoly).empty());
    EXPECT_NE(r.log.find("Error reading line 9 : BOGUS line\n"), std::string::npos) << r.log;
}

} // namespace
