#include "document/CTavopcbDoc.h"
#include "interchange/CAutotraxReader.h"
#include "interchange/CAutotraxWriter.h"
#include "interchange/CBoardImport.h"
#include "model/LayerTable.h"
#include "model/cArc.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "model/cRect.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "tests/common/TestEnvironment.h"
#include "tests/interchange/ImportTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <clocale>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using Format = CBoardImport::Format;

// The lines joined with the line end.
QByteArray Lines(std::initializer_list<const char*> lines, const char* eol = "\n")
{
    QByteArray text;
    for (const char* line : lines)
        text += QByteArray(line) + eol;
    return text;
}

using Read = ImportRead;

Read ReadAutotrax(CTavopcbDoc& doc, const QByteArray& text)
{
    return ReadBoard(CBoardImport::Format::Autotrax, doc, text);
}

std::vector<CPoint> PointsOf(const cTrack& t)
{
    return {t.Points().begin(), t.Points().end()};
}

// A small board as Autotrax writes it: a component with two through pads, a free track
// merged from two segments between them through a via, a fill and an arc.
QByteArray SampleBoard(const char* eol)
{
    return Lines({"PCB FILE 4",
                  "COMP",
                  "R1",
                  "AXIAL0.3",
                  "10k",
                  "1000 1200 60 0 8 7",
                  "1000 1100 60 0 8 7",
                  "1000 1000 1 1 0",
                  "CP",
                  "1000 1000 60 60 2 30 0 13",
                  "1",
                  "CP",
                  "1300 1000 60 60 1 30 0 13",
                  "2",
                  "CT",
                  "1000 1050 1300 1050 10 7 0",
                  "ENDCOMP",
                  "FT",
                  "1000 1000 1150 1000 12 1 0",
                  "FT",
                  "1150 1000 1300 1000 12 1 0",
                  "FV",
                  "1150 1000 50 28",
                  "FF",
                  "900 900 1400 950 6",
                  "FA",
                  "1150 1200 50 15 8 7",
                  "ENDPCB"},
                 eol);
}

TEST(AutotraxImport, TheMergedTrackOfTheSample)
{
    // Easytrax files say "PCB FILE 5" and read alike.
    CTavopcbDoc easytrax;
    EXPECT_TRUE(
        ReadAutotrax(easytrax, Lines({"PCB FILE 5", "FP", "0 0 60 60 1 0 0 13", "1", "ENDPCB"}))
            .ok);
    ASSERT_EQ(easytrax.GetObjectCount(), 1u);
    EXPECT_EQ(static_cast<const cPad&>(*easytrax.GetObjects().front()).GetHoleWidth(), 762);
    CTavopcbDoc doc;
    const Read r = ReadAutotrax(
        doc, Lines({"PCB FILE 4", "FT", "0 0 100 0 10 1 0", "FT", "100 0 100 100 10 1 0", "FT",
                    "100 100 200 100 12 1 0", "ENDPCB"}));
    EXPECT_TRUE(r.ok) << r.log;
    const auto tracks = OfType<cTrack>(doc, cPCBObject::kTypeTrack);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0]->GetLayer(), kLayerTop);
    EXPECT_EQ(tracks[0]->GetWidth(), 254);
    EXPECT_EQ(PointsOf(*tracks[0]), (std::vector<CPoint>{{0, 0}, {2540, 0}, {2540, 2540}}));
    // Another width stays a track of its own.
    EXPECT_EQ(tracks[1]->GetWidth(), 305);
    EXPECT_TRUE(doc.GetHistory().CanUndo());
}

TEST(AutotraxImport, PadsFillsAndArcsOfThePart)
{
    CTavopcbDoc doc;
    const Read r =
        ReadAutotrax(doc, Lines({"PCB FILE 4", "FP", "0 0 60 60 1 0 0 13", "P1", "FP",
                                 "200 0 60 40 2 30 0 1", "P2", "FF", "110 10 100 0 1", "FF",
                                 "100 0 110 10 6", "FA", "500 500 100 9 10 1", "ENDPCB"}));
    ASSERT_TRUE(r.ok) << r.log;
    const auto pads = OfType<cPad>(doc, cPCBObject::kTypePad);
    ASSERT_EQ(pads.size(), 3u);
    EXPECT_EQ(pads[0]->GetPadKind(), cPad::kThroughHole);
    EXPECT_EQ(pads[0]->GetHoleWidth(), 762);
    EXPECT_EQ(pads[0]->GetPinName(), "P1");
    EXPECT_EQ(pads[1]->GetPadKind(), cPad::kSurfaceMount);
    EXPECT_EQ(pads[1]->GetLayer(), kLayerTop);
    EXPECT_EQ(pads[1]->GetShape(), PadShape::kRectangular);
    EXPECT_EQ(pads[2]->GetPadKind(), cPad::kHoleOnly);
    EXPECT_EQ(pads[2]->GetHoleWidth(), 762);
    EXPECT_EQ(pads[2]->GetPinName(), "P2");
    EXPECT_EQ(pads[2]->GetRect(), (CRect{4699, -381, 5461, 381}));
    const auto fills = OfType<cRect>(doc, cPCBObject::kTypeRectangle);
    ASSERT_EQ(fills.size(), 2u);
    // Either corner order; 10 mils give 11.
    EXPECT_EQ(fills[0]->GetRect(), (CRect{2540, 0, 2819, 279}));
    EXPECT_EQ(fills[1]->GetRect(), fills[0]->GetRect());
    EXPECT_EQ(fills[1]->GetLayer(), kLayerBottom);
    const auto arcs = OfType<cArc>(doc, cPCBObject::kTypeArc);
    ASSERT_EQ(arcs.size(), 1u);
    // Quadrants 9: from 270 to 90 degrees through 0.
    EXPECT_EQ(arcs[0]->GetStart(), (CPoint{12700, 10160}));
    EXPECT_EQ(arcs[0]->GetEnd(), (CPoint{12700, 15240}));
    EXPECT_EQ(arcs[0]->GetRect(), (CRect{10160, 10160, 15240, 15240}));
    EXPECT_EQ(doc.GetEnabledLayers(), CBoardImport::kBaseLayerMask | 0x6u);
}

TEST(AutotraxImport, ComponentsWithLabelsAndAHiddenIdLabel)
{
    CTavopcbDoc doc;
    QByteArray text = SampleBoard("\n");
    text.replace("1000 1000 1 1 0", "1000 1000 2 1 2");
    const Read r = ReadAutotrax(doc, text);
    ASSERT_TRUE(r.ok) << r.log;
    const auto footprints = OfType<cFootPrint>(doc, cPCBObject::kTypeFootPrint);
    ASSERT_EQ(footprints.size(), 1u);
    const cFootPrint& fp = *footprints[0];
    EXPECT_EQ(fp.GetId(), "R1");
    EXPECT_EQ(fp.GetName(), "AXIAL0.3");
    EXPECT_EQ(fp.GetDescription(), "10k");
    EXPECT_EQ(fp.GetLabel(cFootPrint::kLabelId), nullptr);
    ASSERT_NE(fp.GetLabel(cFootPrint::kLabelDescription), nullptr);
    EXPECT_EQ(fp.GetLabel(cFootPrint::kLabelDescription)->GetText(), "10k");
    EXPECT_NE(fp.GetFlags() & cPCBObject::kFlagLocked, 0u);
    ASSERT_EQ(fp.GetChildren().size(), 3u);
    for (const auto& pChild : fp.GetChildren()) {
        if (pChild->GetType() == cPCBObject::kTypePad) {
            EXPECT_EQ(static_cast<const cPad&>(*pChild).GetFootprint(), &fp);
        }
    }
    // The free segments merge with each other, never with the component's track.
    const auto tracks = OfType<cTrack>(doc, cPCBObject::kTypeTrack);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0]->GetCount(), 3);
}

// The merge track was the last track made in or out of a component, so a free track merged
// into a footprint's child track and back: a free end meets a child track on both sides.
TEST(AutotraxImport, FreeTracksDoNotMergeWithComponentTracks)
{
    CTavopcbDoc doc;
    const Read r =
        ReadAutotrax(doc, Lines({"PCB FILE 4", "FT", "0 0 100 0 10 1 0", "COMP", "U1", "DIP8", "",
                                 "", "", "0 0 1 1 0", "CT", "100 0 200 0 10 1 0", "ENDCOMP", "FT",
                                 "200 0 300 0 10 1 0", "ENDPCB"}));
    ASSERT_TRUE(r.ok) << r.log;
    const auto tracks = OfType<cTrack>(doc, cPCBObject::kTypeTrack);
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0]->GetCount(), 2);
    EXPECT_EQ(tracks[1]->GetCount(), 2);
    const auto fp = OfType<cFootPrint>(doc, cPCBObject::kTypeFootPrint);
    ASSERT_EQ(fp.size(), 1u);
    ASSERT_EQ(fp[0]->GetChildren().size(), 1u);
    EXPECT_EQ(static_cast<const cTrack&>(*fp[0]->GetChildren()[0]).GetCount(), 2);
}

// A component without primitives was deleted while its labels, already in the list, still
// named it as owner (a use after free under the sanitizers).
TEST(AutotraxImport, AComponentWithoutPrimitivesLeavesItsLabelsAsFreeTexts)
{
    CTavopcbDoc doc;
    const Read r =
        ReadAutotrax(doc, Lines({"PCB FILE 4", "FT", "0 0 100 0 10 1 0", "COMP", "U7", "SO8",
                                 "LM358", "10 20 60 0 8 7", "10 40 60 0 8 7", "0 0 1 1 0",
                                 "ENDCOMP", "FP", "0 0 60 60 1 0 0 13", "1", "ENDPCB"}));
    EXPECT_FALSE(r.ok);
    const auto texts = OfType<cText>(doc, cPCBObject::kTypeText);
    ASSERT_EQ(texts.size(), 2u);
    for (const cText* pText : texts)
        EXPECT_EQ(pText->GetOwner(), nullptr);
    EXPECT_TRUE(OfType<cFootPrint>(doc, cPCBObject::kTypeFootPrint).empty());
    // After the failed component a pad record is no longer read as one.
    EXPECT_TRUE(OfType<cPad>(doc, cPCBObject::kTypePad).empty());
    EXPECT_EQ(OfType<cTrack>(doc, cPCBObject::kTypeTrack).size(), 1u);
}

// Files written by pcb-rnd: CRLF, pad numbers on the keyword line, NETDEF sections after the
// components (one net named "PCB_EN", which restarted the parsing), and blank lines, which
// ended the body.
TEST(AutotraxImport, CrLfOneLineRecordsNetdefSectionsAndBlankLines)
{
    CTavopcbDoc plain;
    ASSERT_TRUE(ReadAutotrax(plain, SampleBoard("\n")).ok);
    QByteArray text = SampleBoard("\r\n");
    text.replace("CP\r\n1000 1000 60 60 2 30 0 13", "CP 1000 1000 60 60 2 30 0 13");
    text.replace("FV\r\n", "\r\nFV\r\n\r\n");
    text.replace("ENDPCB\r\n", "NETDEF\r\nPCB_EN\r\n(\r\nR1-1\r\n)\r\nNETDEF\r\nGND\r\n(\r\n"
                               "R1-2\r\n)\r\nENDPCB\r\n");
    CTavopcbDoc doc;
    const Read r = ReadAutotrax(doc, text);
    ASSERT_TRUE(r.ok) << r.log;
    EXPECT_NE(r.log.find("2 nets were not read (NETDEF sections are not imported).\n"),
              std::string::npos)
        << r.log;
    ASSERT_EQ(doc.GetObjectCount(), plain.GetObjectCount());
    auto a = doc.GetObjects().begin();
    for (const auto& pObject : plain.GetObjects()) {
        SCOPED_TRACE(pObject->GetType());
        EXPECT_EQ((*a)->GetType(), pObject->GetType());
        EXPECT_EQ((*a)->GetBoundingRect(), pObject->GetBoundingRect());
        ++a;
    }
    EXPECT_EQ(doc.GetHistory().FillUndoList().size(), 1);
}

// File layer 13 put tracks, arcs, fills and strings on All Layers (34): never drawn or
// plotted, and 34 set the Bottom bit of the layer mask.
TEST(AutotraxImport, ObjectsOnTheMultiLayerAreDroppedAndCounted)
{
    CTavopcbDoc doc;
    const Read r =
        ReadAutotrax(doc, Lines({"PCB FILE 4", "FT", "0 0 100 0 10 13 0", "FF", "0 0 10 10 13",
                                 "FA", "0 0 10 15 8 13", "FS", "0 0 60 0 8 13", "TEXT", "FP",
                                 "0 0 60 60 1 0 0 13", "1", "ENDPCB"}));
    ASSERT_TRUE(r.ok) << r.log;
    EXPECT_EQ(doc.GetObjectCount(), 1u);
    EXPECT_NE(r.log.find("4 tracks, arcs, fills or strings on layer 13 (all layers) were "
                         "dropped.\n"),
              std::string::npos)
        << r.log;
    for (const auto& p : doc.GetObjects())
        EXPECT_TRUE(CBoardConversion::IsObjectLayer(p->GetLayer()));
}

TEST(AutotraxImport, FilesWithoutABodyAndBadValuesFail)
{
    for (const QByteArray& text :
         {QByteArray(""), QByteArray("|RECORD=Board|\n"), Lines({"PCB FILE 4", "ENDPCB"}),
          Lines({"PCBX", "FT", "0 0 100 0 10 1 0"})}) {
        SCOPED_TRACE(text.toStdString());
        CTavopcbDoc doc;
        EXPECT_FALSE(ReadAutotrax(doc, text).ok);
        EXPECT_EQ(doc.GetObjectCount(), 0u);
    }
    CTavopcbDoc doc;
    const Read r = ReadAutotrax(doc, Lines({"PCB FILE 4", "FT", "0 0 99999999 0 10 1 0", "FT",
                                            "0 0 100 0 10 1 0", "ENDPCB"}));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(doc.GetObjectCount(), 1u);
    EXPECT_NE(r.log.find("1 record with values outside the board's limits was dropped.\n"),
              std::string::npos);
}

// Negative widths, pad sizes, holes and radii passed unchecked: inverted boxes and negative
// holes that saved and reopened. Each case: one such record and a good track.
TEST(AutotraxImport, NegativeSizesAreRefusedAndCounted)
{
    const std::initializer_list<const char*> bad[] = {
        {"FT", "0 0 100 0 -10 1 0"},
        {"FA", "0 0 -50 15 8 1"},
        {"FA", "0 0 50 15 -8 1"},
        {"FV", "0 0 -50 28"},
        {"FV", "0 0 50 -28"},
        {"FP", "0 0 -60 60 1 30 0 13", "1"},
        {"FP", "0 0 60 -60 1 30 0 13", "1"},
        {"FP", "0 0 60 60 1 -30 0 13", "1"},
        {"FS", "0 0 -60 0 10 6", "TEXT"},
        {"FS", "0 0 60 0 -10 6", "TEXT"},
    };
    for (const auto& record : bad) {
        SCOPED_TRACE(*(record.begin() + 1));
        CTavopcbDoc doc;
        const Read r = ReadAutotrax(doc, Lines({"PCB FILE 4"}) + Lines(record) +
                                             Lines({"FT", "500 500 600 500 10 1 0", "ENDPCB"}));
        EXPECT_TRUE(r.ok) << r.log;
        EXPECT_EQ(doc.GetObjectCount(), 1u);
        EXPECT_NE(r.log.find("1 record with values outside the board's limits was dropped."),
                  std::string::npos)
            << r.log;
    }
}

// The export wrote keyword and numbers on one line and no ENDPCB, which other readers refuse.
TEST(AutotraxExport, TheRectangleOfThePartOnFourCrLfLinesReadsBackAsOneFill)
{
    CTavopcbDoc doc;
    doc.SetOrigin(0, 0, false);
    auto pRect = std::make_unique<cRect>();
    pRect->SetBox({1000, 2000, 3540, 4540});
    pRect->SetLayer(kLayerTop);
    doc.AddObject(std::move(pRect), CTavopcbDoc::kSetDocument);
    auto pEllipse = std::make_unique<cRect>();
    pEllipse->SetKind(cRect::kEllipse);
    pEllipse->SetBox({0, 0, 100, 100});
    doc.AddObject(std::move(pEllipse), CTavopcbDoc::kSetDocument);
    const QByteArray bytes = CAutotraxWriter::FileBytes(doc);
    // The larger corner 1 mil short, as a fill record covers its end coordinates.
    EXPECT_EQ(bytes, "PCB FILE 4\r\nFF\r\n39 79 138 178 1\r\nENDPCB\r\n");
    CTavopcbDoc back;
    ASSERT_TRUE(ReadAutotrax(back, bytes).ok);
    ASSERT_EQ(back.GetObjectCount(), 1u);
    EXPECT_EQ(back.GetObjects().front()->GetLayer(), kLayerTop);
}

// Each export and import grew every fill by 1 mil to the right and bottom: the import adds
// the mil a fill record covers, and the export wrote the corners as they lie. Four fills, one
// of them given right to left, on four layers, exported and imported twice.
TEST(AutotraxExport, FillsRoundTripOnTheirLayers)
{
    CTavopcbDoc doc;
    ASSERT_TRUE(ReadAutotrax(doc, Lines({"PCB FILE 4", "FF", "0 0 100 50 1", "FF", "300 50 200 0 6",
                                         "FF", "0 100 30 130 7", "FF", "0 200 30 230 0", "ENDPCB"}))
                    .ok);
    const QByteArray bytes = CAutotraxWriter::FileBytes(doc);
    CTavopcbDoc back;
    ASSERT_TRUE(ReadAutotrax(back, bytes).ok);
    EXPECT_EQ(CAutotraxWriter::FileBytes(back), bytes);
    ASSERT_EQ(back.GetObjectCount(), doc.GetObjectCount());
    auto b = back.GetObjects().begin();
    for (const auto& pObject : doc.GetObjects()) {
        EXPECT_EQ((*b)->GetLayer(), pObject->GetLayer());
        EXPECT_EQ((*b)->GetRect(), pObject->GetRect());
        ++b;
    }
}

// pcb-rnd (Debian package) reads our export; skipped where it is not installed.
TEST(AutotraxExport, PcbRndLoadsTheExportWithoutErrors)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pcb-rnd"));
    if (program.isEmpty())
        GTEST_SKIP() << "pcb-rnd is not installed";
    CTavopcbDoc doc;
    doc.SetOrigin(0, 0, false);
    for (std::int32_t layer : {kLayerTop, kLayerBottom}) {
        auto pRect = std::make_unique<cRect>();
        pRect->SetBox({1000, 2000, 3540, layer == kLayerTop ? 4540 : 24560});
        pRect->SetLayer(layer);
        doc.AddObject(std::move(pRect), CTavopcbDoc::kSetDocument);
    }
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("board.pcb"));
    ASSERT_TRUE(WriteTestFile(in, CAutotraxWriter::FileBytes(doc)));
    const QString outPath = dir.filePath(QStringLiteral("stat.lht"));
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(program, {QStringLiteral("-x"), QStringLiteral("stat"),
                            QStringLiteral("--outfile"), outPath, in});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QByteArray errors = process.readAllStandardError() + process.readAllStandardOutput();
    EXPECT_EQ(process.exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains("rror")) << errors.toStdString();
    const QByteArray stat = ReadTestFile(outPath);
    ASSERT_FALSE(stat.isEmpty()) << errors.toStdString();
    // Top: 39..139 by 79..179 mils; Bottom: 39..139 by 79..967 mils (100 by 888 mils).
    EXPECT_TRUE(stat.contains("copper_area={6.451600 mm^2}")) << stat.toStdString();
    EXPECT_TRUE(stat.contains("copper_area={57.290208 mm^2}")) << stat.toStdString();
}

} // namespace
