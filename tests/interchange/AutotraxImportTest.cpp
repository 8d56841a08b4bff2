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
#include "tests/common/Peers.h"
#include "tests/common/TestEnvironment.h"
#include "tests/interchange/ImportTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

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
    // Either corner order; 10 mils are 10 mils, as pcb-rnd reads and writes them.
    EXPECT_EQ(fills[0]->GetRect(), (CRect{2540, 0, 2794, 254}));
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

// Negative widths, holes and radii passed unchecked: inverted boxes and negative holes that
// saved and reopened. Each case: one such record and a good track.
TEST(AutotraxImport, NegativeSizesAreRefusedAndCounted)
{
    const std::initializer_list<const char*> bad[] = {
        {"FT", "0 0 100 0 -10 1 0"},
        {"FA", "0 0 -50 15 8 1"},
        {"FA", "0 0 50 15 -8 1"},
        {"FV", "0 0 -50 28"},
        {"FV", "0 0 50 -28"},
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
        EXPECT_NE(r.log.find("1 record with a negative size was dropped.\n"), std::string::npos)
            << r.log;
        EXPECT_EQ(r.log.find("outside the board's limits"), std::string::npos) << r.log;
    }
}

// The pads of a file written by pcb-rnd 3.0.6 (a 0805 and a 1206 footprint of its library,
// saved as "Protel autotrax": data/pcbrnd_0805_1206.pcb), and all pads of the board.
std::vector<CRect> PadBoxes(const CTavopcbDoc& doc)
{
    std::vector<CRect> boxes;
    for (const auto& pObject : doc.GetObjects()) {
        if (pObject->GetType() == cPCBObject::kTypeFootPrint) {
            for (const auto& pChild : static_cast<const cFootPrint&>(*pObject).GetChildren())
                if (pChild->GetType() == cPCBObject::kTypePad)
                    boxes.push_back(pChild->GetRect());
        } else if (pObject->GetType() == cPCBObject::kTypePad) {
            boxes.push_back(pObject->GetRect());
        }
    }
    return boxes;
}

QByteArray PcbRndFile()
{
    return ReadTestFile(QDir(ImportDataDir()).filePath(QStringLiteral("pcbrnd_0805_1206.pcb")));
}

// Negative pad sizes were refused as values outside the board's limits, which dropped every
// pad pcb-rnd writes for a surface-mount part ("CP 965 4000 0 -8 2 0 1 1"): its 0805 and 1206.
TEST(AutotraxImport, NegativePadSizesAreTheirMagnitudes)
{
    CTavopcbDoc doc;
    const Read r = ReadAutotrax(doc, PcbRndFile());
    ASSERT_TRUE(r.ok) << r.log;
    // Mils times 25.3999863, rounded: 965 mil is 24511 um, 4000 -+4 mil 101498 and 101702 um,
    // 4000 -+12 mil 101295 and 101905 um.
    EXPECT_EQ(PadBoxes(doc), (std::vector<CRect>{{24511, 101498, 24511, 101702},
                                                 {26289, 101498, 26289, 101702},
                                                 {49301, 101295, 49301, 101905},
                                                 {52299, 101295, 52299, 101905}}));
    EXPECT_NE(r.log.find("4 pads with negative sizes were read at their magnitudes.\n"),
              std::string::npos)
        << r.log;
    EXPECT_EQ(r.log.find("dropped"), std::string::npos) << r.log;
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
    EXPECT_EQ(bytes, "PCB FILE 4\r\nFF\r\n39 79 139 179 1\r\nENDPCB\r\n");
    CTavopcbDoc back;
    ASSERT_TRUE(ReadAutotrax(back, bytes).ok);
    ASSERT_EQ(back.GetObjectCount(), 1u);
    EXPECT_EQ(back.GetObjects().front()->GetLayer(), kLayerTop);
}

// Each export and import grew every fill by 1 mil to the right and bottom: the import must
// read the corners the export writes. Four fills, one of them given right to left, on four
// layers, exported and imported twice.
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

// ---- pcb-rnd (Debian package) reading the same files ----

// Runs pcb-rnd in the folder, with its own settings out of the user's reach; what it said.
QByteArray RunPcbRnd(const QTemporaryDir& dir, const QStringList& arguments,
                     const QByteArray& input = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.insert(QStringLiteral("HOME"), dir.path());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir.path());
    process.start(PeerProgram("pcb-rnd"), arguments);
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    return process.readAllStandardError() + process.readAllStandardOutput();
}

// A length of pcb-rnd's board file ("5.0mil", "0.889001mm", "1.1in", "0.0") in micrometres.
double PcbRndLength(QByteArray text)
{
    text = text.trimmed();
    for (const auto& [unit, um] : {std::pair{"mil", 25.4}, {"mm", 1000.0}, {"in", 25400.0}})
        if (text.endsWith(unit))
            return text.chopped(qsizetype(std::strlen(unit))).toDouble() * um;
    return text.toDouble();
}

struct Box {
    double left = 0, bottom = 0, right = 0, top = 0;
};

// The box of the points x, y, x, y, ...
Box Bounds(const std::vector<double>& xy)
{
    Box b{xy[0], xy[1], xy[0], xy[1]};
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
        b = {std::min(b.left, xy[i]), std::min(b.bottom, xy[i + 1]), std::max(b.right, xy[i]),
             std::max(b.top, xy[i + 1])};
    return b;
}

// The copper on Top of a board file pcb-rnd wrote, pad by pad and polygon by polygon: the
// boxes of its padstacks' top copper shapes at their places, and of its polygons' contours. Its
// y runs downwards.
struct PcbRndCopper {
    std::vector<Box> pads, polygons;
};

PcbRndCopper ReadPcbRndBoard(const QByteArray& board)
{
    PcbRndCopper copper;
    std::map<int, Box> protos;   // the top copper shape of each padstack prototype
    std::optional<int> proto;    // the prototype being read
    std::vector<double> numbers; // of its shape's polygon, or a contour's coordinates
    bool topCopper[2] = {false, false};
    std::optional<double> diameter; // of its shape's circle
    enum { kNone, kShape, kPoly, kContour } in = kNone;
    const auto endShape = [&] {
        if (proto && topCopper[0] && topCopper[1]) {
            Box b;
            if (diameter) {
                b = {-*diameter / 2, -*diameter / 2, *diameter / 2, *diameter / 2};
            } else if (numbers.size() >= 2) {
                b = Bounds(numbers);
            }
            protos[*proto] = b;
        }
        topCopper[0] = topCopper[1] = false;
        diameter.reset();
        numbers.clear();
    };
    static const QRegularExpression protoStart(QStringLiteral("ha:ps_proto_v6\\.(\\d+) \\{"));
    static const QRegularExpression circle(QStringLiteral("dia=([^;]+);"));
    static const QRegularExpression ref(QStringLiteral("proto=(\\d+); x=([^;]+); y=([^;]+);"));
    static const QRegularExpression point(QStringLiteral("\\{ ([^;]+); ([^}]+) \\}"));
    for (const QByteArray& raw : board.split('\n')) {
        const QByteArray line = raw.trimmed();
        const QString text = QString::fromLatin1(line);
        if (line.startsWith("li:padstack_prototypes")) {
            protos.clear();
        } else if (const auto m = protoStart.match(text); m.hasMatch()) {
            endShape();
            proto = m.captured(1).toInt();
        } else if (line.startsWith("ha:ps_shape_v4")) {
            endShape();
            in = kShape;
        } else if (line.startsWith("li:objects")) {
            endShape();
            proto.reset();
            in = kNone;
        } else if (line.startsWith("li:ps_poly")) {
            in = kPoly;
        } else if (line.startsWith("ta:contour")) {
            in = kContour;
            numbers.clear();
        } else if (line == "}" && in == kPoly) {
            in = kShape;
        } else if (line == "}" && in == kContour) {
            if (numbers.size() >= 2)
                copper.polygons.push_back(Bounds(numbers));
            numbers.clear();
            in = kNone;
        } else if (in == kPoly) {
            numbers.push_back(PcbRndLength(line));
        } else if (const auto p = point.match(text); in == kContour && p.hasMatch()) {
            numbers.push_back(PcbRndLength(p.captured(1).toLatin1()));
            numbers.push_back(PcbRndLength(p.captured(2).toLatin1()));
        } else if (in == kShape && (line == "copper = 1" || line == "top = 1")) {
            topCopper[line == "top = 1"] = true;
        } else if (const auto c = circle.match(text); in == kShape && c.hasMatch()) {
            diameter = PcbRndLength(c.captured(1).toLatin1());
        } else if (const auto r = ref.match(text); r.hasMatch()) {
            const auto it = protos.find(r.captured(1).toInt());
            if (it == protos.end())
                continue;
            const double x = PcbRndLength(r.captured(2).toLatin1());
            const double y = PcbRndLength(r.captured(3).toLatin1());
            const Box& b = it->second;
            copper.pads.push_back({x + b.left, y + b.bottom, x + b.right, y + b.top});
        }
    }
    return copper;
}

// Our boxes and pcb-rnd's of the same objects, matched by their x: the same size and x within
// the 1 um of rounding to micrometres, and the same y once turned over (pcb-rnd's y runs down
// from the board's top, which moves all of them alike).
void ExpectSameBoxes(std::vector<CRect> ours, std::vector<Box> theirs)
{
    ASSERT_EQ(ours.size(), theirs.size());
    std::sort(ours.begin(), ours.end(), [](const CRect& a, const CRect& b) {
        return std::pair{a.left + a.right, a.top} < std::pair{b.left + b.right, b.top};
    });
    std::sort(theirs.begin(), theirs.end(), [](const Box& a, const Box& b) {
        return std::pair{a.left + a.right, -a.top} < std::pair{b.left + b.right, -b.top};
    });
    const double flip = ours[0].top + theirs[0].top;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        SCOPED_TRACE(i);
        const CRect& o = ours[i];
        const Box& t = theirs[i];
        EXPECT_NEAR(o.right - o.left, t.right - t.left, 1.0);
        EXPECT_NEAR(o.bottom - o.top, t.top - t.bottom, 1.0);
        EXPECT_NEAR(o.left, t.left, 1.0);
        EXPECT_NEAR(o.top + t.top, flip, 1.5);
    }
}

// pcb-rnd's reading and ours of a file pcb-rnd wrote, with free pads and fills added: the same
// pads (negative sizes their magnitudes) and the same fills (their corners as given; a fill
// was 1 mil wider and taller here). pcb-rnd reads a pad's numbers only from the line after its
// keyword, so they stand there.
TEST(AutotraxPcbRnd, PadsAndFillsReadAsPcbRndReadsThem)
{
    TAVO_REQUIRE_PEER("pcb-rnd");
    QByteArray file = PcbRndFile();
    file.replace("CP ", "CP\r\n");
    file.replace("ENDPCB\r\n", "FF\r\n0 0 100 100 1\r\nFF\r\n400 50 300 0 1\r\nFP\r\n"
                               "2500 500 60 40 2 0 0 1\r\n3\r\nFP\r\n2800 500 -60 -40 2 0 0 1\r\n"
                               "4\r\nFP\r\n3100 500 62 62 1 30 0 13\r\n5\r\nENDPCB\r\n");
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("board.pcb"));
    ASSERT_TRUE(WriteTestFile(in, file));
    const QByteArray said = RunPcbRnd(dir, {QStringLiteral("--gui"), QStringLiteral("batch"), in},
                                      "SaveTo(LayoutAs, board.lht, lihata)\n");
    const PcbRndCopper theirs =
        ReadPcbRndBoard(ReadTestFile(dir.filePath(QStringLiteral("board.lht"))));
    ASSERT_EQ(theirs.pads.size(), 7u) << said.toStdString();

    CTavopcbDoc doc;
    ASSERT_TRUE(ReadAutotrax(doc, file).ok);
    std::vector<CRect> fills;
    for (const cRect* pFill : OfType<cRect>(doc, cPCBObject::kTypeRectangle))
        fills.push_back(pFill->GetRect());
    {
        SCOPED_TRACE("pads");
        ExpectSameBoxes(PadBoxes(doc), theirs.pads);
    }
    {
        SCOPED_TRACE("fills");
        ExpectSameBoxes(fills, theirs.polygons);
    }
}

// pcb-rnd read our export's fills 1 mil short each way (6.3232 instead of 6.4516 mm^2): the
// export wrote the larger corner 1 mil short for an import that added it back. A board of
// rectangles on Top and Bottom, one turned by 90 degrees: pcb-rnd finds each layer's copper
// where the fills lie, and our import of the export writes the same file again.
TEST(AutotraxPcbRnd, PcbRndReadsTheExportsFillsAsTheyLie)
{
    TAVO_REQUIRE_PEER("pcb-rnd");
    CTavopcbDoc doc;
    doc.SetOrigin(0, 0, false);
    for (std::int32_t layer : {kLayerTop, kLayerBottom}) {
        auto pRect = std::make_unique<cRect>();
        pRect->SetBox({1000, 2000, 3540, layer == kLayerTop ? 4540 : 24560});
        pRect->SetLayer(layer);
        doc.AddObject(std::move(pRect), CTavopcbDoc::kSetDocument);
    }
    auto pTurned = std::make_unique<cRect>();
    pTurned->SetBox({0, 0, 5080, 2540});
    pTurned->SetLayer(kLayerTop);
    pTurned->Rotate(900, 0, 0, nullptr);
    pTurned->Offset(50800, 0);
    doc.AddObject(std::move(pTurned), CTavopcbDoc::kSetDocument);
    const QByteArray bytes = CAutotraxWriter::FileBytes(doc);

    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("board.pcb"));
    ASSERT_TRUE(WriteTestFile(in, bytes));
    const QString outPath = dir.filePath(QStringLiteral("stat.lht"));
    const QByteArray said = RunPcbRnd(dir, {QStringLiteral("-x"), QStringLiteral("stat"),
                                            QStringLiteral("--outfile"), outPath, in});
    EXPECT_FALSE(said.contains("rror")) << said.toStdString();
    const QByteArray stat = ReadTestFile(outPath);
    ASSERT_FALSE(stat.isEmpty()) << said.toStdString();
    // Top: 39..139 by 79..179 mils and 100 by 200 mils turned; Bottom: 39..139 by 79..967 mils.
    EXPECT_TRUE(stat.contains("copper_area={19.354800 mm^2}")) << stat.toStdString();
    EXPECT_TRUE(stat.contains("copper_area={57.290208 mm^2}")) << stat.toStdString();

    CTavopcbDoc back;
    ASSERT_TRUE(ReadAutotrax(back, bytes).ok);
    EXPECT_EQ(CAutotraxWriter::FileBytes(back), bytes);
}

} // namespace
