#include "document/CTavopcbDoc.h"
#include "interchange/CCamDevice.h"
#include "interchange/CCamExport.h"
#include "model/CDrawContext.h"
#include "model/FontRecord.h"
#include "model/LayerTable.h"
#include "model/SPoly.h"
#include "model/StrokeFont.h"
#include "model/cArc.h"
#include "model/cBitmap.h"
#include "model/cDimLine.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "model/cPoly.h"
#include "model/cRect.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "tests/common/LimitedChild.h"
#include "tests/common/Peers.h"
#include "tests/common/TestEnvironment.h"
#include "tests/interchange/CamTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::uint32_t kLayers = (1u << kLayerHoles) | (1u << kLayerTop) | (1u << kLayerBottom) |
                                  (1u << kLayerTopOverlay) | (1u << kLayerBottomOverlay) |
                                  (1u << kLayerTopSolderMask) | (1u << kLayerBottomSolderMask) |
                                  (1u << kLayerBoard);

template <class T> void Rotate(T& object, std::int32_t angle, std::int32_t cx, std::int32_t cy)
{
    object.SetMatrix(RotationAbout(angle, cx, cy));
}

std::unique_ptr<cRect> Shape(std::int32_t kind, CRect box, std::int32_t layer)
{
    auto r = std::make_unique<cRect>();
    r->SetKind(kind);
    r->SetLayer(layer);
    r->SetBox(box);
    return r;
}

std::unique_ptr<cArc> ArcOf(CRect box, CPoint start, CPoint end, std::int32_t width,
                            std::int32_t layer)
{
    auto a = std::make_unique<cArc>();
    a->SetLayer(layer);
    a->SetBox(box);
    a->SetStart(start);
    a->SetEnd(end);
    a->SetWidth(width);
    return a;
}

void AddEveryOtherKind(CTavopcbDoc& doc);

// Pads of every shape, turned pads, plated and unplated slots and holes on a 40 x 30 mm
// board; the round pad at (5 mm, 5 mm) comes first.
void AddPadsAndHoles(CTavopcbDoc& doc)
{
    doc.SetOutlineRect({0, 0, 40000, 30000});
    doc.SetOrigin(0, 0, false);
    doc.SetEnabledLayers(kLayers);
    const auto add = [&](std::unique_ptr<cPCBObject> p) {
        doc.AddObject(std::move(p), CTavopcbDoc::kSetDocument);
    };
    add(Pad(cPad::kThroughHole, PadShape::kRound, 5000, 5000, 1600, 1600));
    auto rect30 = Pad(cPad::kThroughHole, PadShape::kRectangular, 10000, 5000, 1800, 1200);
    Rotate(*rect30, 300, 10000, 5000);
    add(std::move(rect30));
    add(Pad(cPad::kThroughHole, PadShape::kOctagonal, 15000, 5000, 2000, 2000, 1000, 1000));
    add(Pad(cPad::kThroughHole, PadShape::kRound, 20000, 5000, 1200, 2400, 700, 700));
    auto rect90 =
        Pad(cPad::kThroughHole, PadShape::kRectangular, 25000, 5000, 1000, 2000, 600, 600);
    Rotate(*rect90, 900, 25000, 5000);
    add(std::move(rect90));
    add(Pad(cPad::kVia, PadShape::kRound, 30000, 5000, 600, 600, 300, 300));
    add(Pad(cPad::kSurfaceMount, PadShape::kRectangular, 35000, 5000, 1500, 800, 0, 0, kLayerTop));
    auto smdOb =
        Pad(cPad::kSurfaceMount, PadShape::kRound, 35000, 10000, 800, 2000, 0, 0, kLayerTop);
    Rotate(*smdOb, 450, 35000, 10000);
    add(std::move(smdOb));
    auto octo = Pad(cPad::kSurfaceMount, PadShape::kOctagonal, 30000, 10000, 1600, 2400, 0, 0,
                    kLayerBottom);
    Rotate(*octo, 200, 30000, 10000);
    add(std::move(octo));
    add(Pad(cPad::kHoleOnly, PadShape::kRound, 5000, 15000, 3000, 3000, 3000, 3000));
    add(Pad(cPad::kHoleOnly, PadShape::kRound, 10000, 15000, 1000, 2500, 1000, 2500)); // slot
    auto slot90 = Pad(cPad::kHoleOnly, PadShape::kRound, 10000, 20000, 1000, 2500, 1000, 2500);
    Rotate(*slot90, 900, 10000, 20000);
    add(std::move(slot90));
    add(Pad(cPad::kThroughHole, PadShape::kRound, 15000, 15000, 1500, 3000, 800,
            2000)); // plated slot
}

// The pads and holes, boxes and arcs, then every other kind of object.
void FillBoard(CTavopcbDoc& doc)
{
    AddPadsAndHoles(doc);
    const auto add = [&](std::unique_ptr<cPCBObject> p) {
        doc.AddObject(std::move(p), CTavopcbDoc::kSetDocument);
    };
    auto r = Shape(cRect::kRectangle, {20000, 12000, 24000, 14000}, kLayerTopOverlay);
    Rotate(*r, 200, 22000, 13000);
    add(std::move(r));
    add(Shape(cRect::kObround, {26000, 12000, 31000, 14000}, kLayerTopOverlay));
    add(Shape(cRect::kEllipse, {20000, 16000, 26000, 19000}, kLayerTopOverlay));
    add(Shape(cRect::kEllipse, {28000, 16000, 31000, 19000}, kLayerBottomOverlay));
    add(Shape(cRect::kRectangle, {2000, 22000, 8000, 27000}, kLayerBottom));
    add(ArcOf({14000, 20000, 22000, 28000}, {22000, 24000}, {18000, 28000}, 300, kLayerTopOverlay));
    add(ArcOf({24000, 20000, 30000, 26000}, {30000, 23000}, {30000, 23000}, 250,
              kLayerBottomOverlay));
    add(ArcOf({32000, 20000, 38000, 28000}, {32000, 24000}, {38000, 24000}, 500, kLayerTop));
    AddEveryOtherKind(doc);
}

std::unique_ptr<cTrack> TrackOf(std::initializer_list<CPoint> points, std::int32_t width,
                                std::int32_t layer)
{
    auto t = std::make_unique<cTrack>();
    t->SetLayer(layer);
    t->SetWidth(width);
    for (const CPoint& p : points)
        t->AddPoint(p, nullptr);
    t->RecalcBounds(nullptr);
    return t;
}

std::unique_ptr<cPoly> PolyOf(std::vector<CPoint> points, std::int32_t width, std::int32_t layer)
{
    auto p = std::make_unique<cPoly>();
    p->SetLayer(layer);
    p->SetWidth(width);
    p->SetPoints(points);
    p->RecalcBounds(nullptr);
    return p;
}

// A text whose base line starts at (x, y) and runs at the angle.
std::unique_ptr<cText> TextOf(const char* text, bool stroke, std::int32_t x, std::int32_t y,
                              std::int32_t angle, std::int32_t height, std::int32_t layer,
                              bool mirrored = false)
{
    auto t = std::make_unique<cText>();
    t->SetLayer(layer);
    FontRecord font = FontRecord::Default();
    font.lfHeight = height;
    if (!stroke) {
        font.SetFace("DejaVu Sans");
        font.lfWidth = 0;
        font.lfWeight = 400;
    }
    t->SetFont(font);
    t->SetFlags((stroke ? cText::kFlagStroke : 0) | (mirrored ? cText::kFlagMirrored : 0),
                cText::kFontFlags);
    t->SetBox({x, y, x + 10, y + 10});
    t->SetMatrix(RotationAbout(angle, x, y));
    t->SetText(text);
    return t;
}

// A new plane over the box, 400 micrometre spokes and 500 micrometre clearances; not filled.
std::unique_ptr<cPlane> PlaneOf(std::int32_t layer, CRect box)
{
    auto plane = std::make_unique<cPlane>();
    plane->SetLayer(layer);
    plane->SetSpokeWidth(400);
    plane->SetClearance(500);
    plane->SetFlags(cPlane::kRemoveIslands | cPlane::kNewPlane, 0xFF);
    const CPoint outline[4] = {
        {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
    plane->SetPoints(outline);
    plane->RecalcBounds(nullptr);
    return plane;
}

// Every further kind of object on the board of FillBoard: tracks, polygons, a filled plane
// with thermal spokes on Inner 1, stroke and outline texts (turned, mirrored), a bitmap, a
// footprint turned with its children and a dimension line.
void AddEveryOtherKind(CTavopcbDoc& doc)
{
    SetStrokeFontFolder(QStringLiteral(TAVO_BUILD_DIR));
    doc.SetEnabledLayers(doc.GetEnabledLayers() | (1u << kLayerInner1));
    const auto add = [&](std::unique_ptr<cPCBObject> p) {
        return doc.AddObject(std::move(p), CTavopcbDoc::kSetDocument);
    };
    add(TrackOf({{2000, 9000}, {8000, 9000}, {12000, 12000}, {12000, 17500}}, 400, kLayerTop));
    add(TrackOf({{16000, 9000}, {22000, 10500}}, 250, kLayerBottom));
    add(TrackOf({{3000, 28500}, {37000, 28500}}, 150, kLayerInner1)); // over the plane
    add(PolyOf({{33000, 13000}, {38500, 13000}, {38500, 18000}, {36000, 15500}, {33000, 18000}},
               200, kLayerBottom));
    add(PolyOf({{2000, 18500}, {4000, 18500}, {3000, 20500}}, 100, kLayerTopOverlay));
    add(TextOf("Tavo 42", true, 14500, 600, 0, 2000, kLayerTopOverlay));
    add(TextOf("Ref", true, 38000, 19000, 900, 1500, kLayerTop));
    add(TextOf("Bot", true, 27000, 26500, 0, 1500, kLayerBottomOverlay, true));
    // Outline glyphs stay off the top layers, which are also compared with fills stroked:
    // the stroke fill's inset of a finely curved outline crosses itself and drops the glyph.
    add(TextOf("Big oi%", false, 1500, 1500, 0, 3000, kLayerBottomOverlay));
    add(TextOf("Ab", false, 33500, 21000, 300, 1800, kLayerBottom));
    add(TextOf("Me", false, 22000, 26500, 0, 1500, kLayerBottomOverlay, true));

    auto bitmap = std::make_unique<cBitmap>();
    bitmap->Create(8, 6);
    for (std::int32_t x = 0; x < 8; ++x)
        for (std::int32_t row = 0; row < 6; ++row)
            bitmap->SetPixel(x, row, (x + row) % 3 == 0 || row == 5);
    bitmap->SetLayer(kLayerTopOverlay);
    bitmap->SetBox({8000, 24000, 12000, 27000});
    add(std::move(bitmap));

    auto fp = std::make_unique<cFootPrint>();
    fp->SetId(QStringLiteral("U1"));
    auto fpPad = Pad(cPad::kThroughHole, PadShape::kRectangular, -1500, 0, 1400, 1000, 700, 700);
    fpPad->SetPlaneConnections(cPad::kPlaneInner1);
    fp->AddChild(std::move(fpPad));
    fp->AddChild(Pad(cPad::kThroughHole, PadShape::kRound, 1500, 0, 1400, 1400, 700, 700));
    fp->AddChild(Shape(cRect::kRectangle, {-2800, -1200, 2800, 1200}, kLayerTopOverlay));
    fp->RecalcBounds();
    fp->SetMatrix(RotationAbout(300, 0, 0));
    fp->SetMatrix(Matrix::Multiply(Matrix{1, 0, 24000, 0, 1, 22500}, fp->GetMatrix()));
    add(std::move(fp));

    auto dim = std::make_unique<cDimLine>();
    dim->SetLayer(kLayerTopOverlay);
    dim->SetStart({2000, 10500});
    dim->SetEnd({9000, 10500});
    dim->SetOffset(1500);
    FontRecord dimFont = FontRecord::Default();
    dimFont.lfHeight = 1000;
    dim->SetFont(dimFont);
    dim->RecalcBounds(nullptr);
    add(std::move(dim));

    // The plane over the whole board: clearances round every other pad and hole, spokes to
    // the pads that connect to it.
    auto* pPlane = static_cast<cPlane*>(add(PlaneOf(kLayerInner1, {1000, 1000, 39000, 27500})));
    auto thermal = Pad(cPad::kThroughHole, PadShape::kRound, 20000, 22000, 1600, 1600);
    thermal->SetPlaneConnections(cPad::kPlaneInner1);
    add(std::move(thermal));
    auto square = Pad(cPad::kThroughHole, PadShape::kRectangular, 5000, 9000, 1600, 1600);
    square->SetPlaneConnections(cPad::kPlaneInner1);
    add(std::move(square));
    ASSERT_EQ(pPlane->Update(), cPlane::UpdateResult::Filled);
    ASSERT_FALSE(pPlane->GetThermals().empty());
}

class CamExportTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    CMessages m_messages;
    CTavopcbDoc m_doc;
    const QDate m_date{2026, 3, 5};

    CCamExport::Result Run(const CCamExport::Entries& entries, const CCamOptions& options = {},
                           const QString& folder = QString())
    {
        return CCamExport::Run(m_doc, folder.isEmpty() ? m_dir.path() : folder, entries, options,
                               m_messages.Sink(), m_date);
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
};

TEST_F(CamExportTest, ReportNamesWhatWasWrittenInOrder)
{
    m_doc.SetEnabledLayers((1u << kLayerTop) | (1u << kLayerBottom) | (1u << kLayerTopPasteMask) |
                           (1u << kLayerBoard));
    m_doc.SetPathName(m_dir.filePath(QStringLiteral("Amp.pcb")), false);
    m_doc.AddObject(Pad(cPad::kThroughHole, PadShape::kRound, 5000, 5000, 1600, 1600),
                    CTavopcbDoc::kSetDocument);
    auto entries = CCamExport::DefaultEntries(CCamExport::BaseName(m_doc));
    EXPECT_EQ(entries[1].name, QStringLiteral("Amp.g01"));
    entries[kLayerBottom].SetExported(false); // enabled but unchecked: neither written nor listed
    // Checked, not enabled in the board: neither.
    EXPECT_TRUE(entries[kLayerTopOverlay].IsExported());
    const auto result = Run(entries);
    ASSERT_FALSE(result.refused) << result.error.toStdString();
    EXPECT_EQ(result.written, (QStringList{Path("Amp.drl"), Path("Amp.dru"), Path("Amp.g01"),
                                           Path("Amp.g26"), Path("Amp.txt")}));
    EXPECT_FALSE(QFile::exists(Path("Amp.g02")));
    EXPECT_FALSE(QFile::exists(Path("Amp.g03")));
    EXPECT_FALSE(QFile::exists(Path("Amp.g23"))); // paste masks start unexported
    const QByteArray expected =
        "Tavo PCB Export Manufacturing Files Report\r\n\r\n"
        "File: " +
        QDir::toNativeSeparators(Path("Amp.pcb")).toUtf8() +
        "\r\n"
        "Generated: Thursday, March 05, 2026\r\n\r\n"
        "Number Format\r\n------------\r\n"
        "3.4, mm, leading zero suppression\r\n\r\n"
        "Files Generated:\r\n"
        "Layer Name        \tLayer Type        \tFile Type         \tFile Name\r\n"
        "----------        \t----------        \t---------         \t---------\r\n"
        "Plated Holes      \tDrill             \tExcellon          \tAmp.drl\r\n"
        "Unplated Holes    \tDrill             \tExcellon          \tAmp.dru\r\n"
        "Top               \tOuter             \tGerber RS274X     \tAmp.g01\r\n"
        "Board Outline     \tBoard Definition  \tGerber RS274X     \tAmp.g26\r\n";
    EXPECT_EQ(ReadTestFile(Path("Amp.txt")), expected);
    EXPECT_EQ(m_messages.lines.front(), QStringLiteral("\fWriting CAM files:\n"));

    // The outline file holds only the outline, drawn with a 10 micrometre aperture.
    const auto outline = CrLfLines(ReadTestFile(Path("Amp.g26")));
    // D-codes go on from the Gerber files before it.
    EXPECT_EQ(outline.mid(2, 4),
              (QList<QByteArray>{"%INBoard*%", "%IPPOS*%", "%ADD11C,0.010*%", "G54D11*"}));
    EXPECT_EQ(outline.count("G01*"), 1);
    EXPECT_EQ(outline.size(), 6 + 1 + 1 + 4 + 1);
}

TEST_F(CamExportTest, ReportOfAnUnsavedBoardAndOtherFormats)
{
    m_doc.SetTitle(QStringLiteral("Untitled"));
    m_doc.SetEnabledLayers(0);
    EXPECT_EQ(CCamExport::BaseName(m_doc), QStringLiteral("Untitled"));
    EXPECT_TRUE(CCamExport::DefaultFolder(m_doc).isEmpty());
    auto entries = CCamExport::DefaultEntries(QStringLiteral("Untitled"));
    entries[CCamExport::kPlatedEntry].SetExported(false);
    entries[CCamExport::kUnplatedEntry].SetExported(false);
    entries[CCamExport::kOutlineEntry].SetExported(false);
    CCamOptions inch;
    inch.units = 1;
    inch.zeroSuppression = 1;
    inch.integerDigitsIndex = 0;
    inch.fractionDigitsIndex = 4;
    ASSERT_FALSE(Run(entries, inch).refused);
    const auto lines = CrLfLines(ReadTestFile(Path("Untitled.txt")));
    EXPECT_EQ(lines.at(2), QByteArray("File: Unsaved File"));
    EXPECT_EQ(lines.at(7), QByteArray("2.6, inches, trailing zero suppression"));
    EXPECT_EQ(lines.size(), 12); // no file rows
}

TEST_F(CamExportTest, NamesThatAreNotPlainFileNamesAreRefused)
{
    for (const QString& bad : {QStringLiteral("../x.g01"), QStringLiteral("sub/x.g01"),
                               QStringLiteral(".."), QStringLiteral(""), QStringLiteral("a\\b")}) {
        auto entries = CCamExport::DefaultEntries(QStringLiteral("B"));
        entries[1].name = bad;
        const auto result = Run(entries);
        EXPECT_TRUE(result.refused) << bad.toStdString();
        EXPECT_TRUE(result.written.isEmpty());
    }
    auto entries = CCamExport::DefaultEntries(QStringLiteral("B"));
    entries[2].name = entries[1].name;
    auto result = Run(entries);
    EXPECT_TRUE(result.refused);
    EXPECT_EQ(result.error, QStringLiteral("Two files are named \"B.g01\"."));
    entries[2].SetExported(false); // a name shared with an entry not written is no conflict
    EXPECT_FALSE(Run(entries).refused);
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).contains(QStringLiteral("B.txt")));

    result = Run(CCamExport::DefaultEntries(QStringLiteral("B")), {},
                 m_dir.filePath(QStringLiteral("missing")));
    EXPECT_TRUE(result.refused);
}

// A plane never filled plotted no copper on its layer, and nothing said so. Two planes on a
// board with pads joined to them: the filled one on Inner 1 passes, the unfilled one on
// Inner 2 is warned of below its layer's file and in the report.
TEST_F(CamExportTest, PlanesThatPlotNoCopperAreWarnedOf)
{
    m_doc.SetOutlineRect({0, 0, 20000, 20000});
    m_doc.SetEnabledLayers((1u << kLayerTop) | (1u << kLayerInner1) | (1u << (kLayerInner1 + 1)) |
                           (1u << kLayerBoard));
    cPlane* planes[2] = {};
    for (const std::int32_t layer : {kLayerInner1, kLayerInner1 + 1}) {
        planes[layer == kLayerInner1 ? 0 : 1] = static_cast<cPlane*>(
            m_doc.AddObject(PlaneOf(layer, {1000, 1000, 19000, 19000}), CTavopcbDoc::kSetDocument));
    }
    auto pad = Pad(cPad::kThroughHole, PadShape::kRound, 10000, 10000, 1600, 1600);
    pad->SetPlaneConnections(cPad::kPlaneInner1 | (cPad::kPlaneInner1 << 1));
    m_doc.AddObject(std::move(pad), CTavopcbDoc::kSetDocument);
    ASSERT_EQ(planes[0]->Update(), cPlane::UpdateResult::Filled);
    ASSERT_TRUE(planes[1]->NeedsUpdate());

    const auto entries = CCamExport::DefaultEntries(QStringLiteral("P"));
    ASSERT_FALSE(Run(entries).refused);
    const QStringList& lines = m_messages.lines;
    const qsizetype inner2 = lines.indexOf(Path("P.g06") + QStringLiteral("\n"));
    ASSERT_GE(inner2, 0) << m_messages.All().toStdString();
    EXPECT_EQ(lines.value(inner2 + 1), QStringLiteral("Warning - Power plane needs updating.\n"));
    EXPECT_EQ(lines.count(QStringLiteral("Warning - Power plane needs updating.\n")), 1);
    const auto report = CrLfLines(ReadTestFile(Path("P.txt")));
    EXPECT_EQ(report.mid(report.size() - 2),
              (QList<QByteArray>{"", "Warning - Power plane needs updating. (Inner 2)"}));

    ASSERT_EQ(planes[1]->Update(), cPlane::UpdateResult::Filled);
    m_messages.lines.clear();
    ASSERT_FALSE(Run(entries).refused);
    EXPECT_FALSE(m_messages.All().contains(QStringLiteral("Warning")));
    EXPECT_FALSE(ReadTestFile(Path("P.txt")).contains("Warning"));
}

// A filled plane's layer is drawn after the other layers, which another thread draws while
// the fill is triangulated; the files are still numbered and reported in their own order,
// failures included. Folders stand where two files should go, one ahead of the plane's layer
// and one after it: no file is written then, and once they are gone, every one.
TEST_F(CamExportTest, FilesAroundAFilledPlaneAreReportedInOrder)
{
    m_doc.SetOutlineRect({0, 0, 20000, 20000});
    m_doc.SetEnabledLayers((1u << kLayerTop) | (1u << kLayerInner1) | (1u << (kLayerInner1 + 1)) |
                           (1u << kLayerBoard));
    auto* plane = static_cast<cPlane*>(m_doc.AddObject(
        PlaneOf(kLayerInner1, {1000, 1000, 19000, 19000}), CTavopcbDoc::kSetDocument));
    for (const std::int32_t x : {6000, 14000}) {
        auto pad = Pad(cPad::kThroughHole, x < 10000 ? PadShape::kRound : PadShape::kRectangular, x,
                       10000, 1600, 1600);
        pad->SetPlaneConnections(cPad::kPlaneInner1);
        m_doc.AddObject(std::move(pad), CTavopcbDoc::kSetDocument);
    }
    ASSERT_EQ(plane->Update(), cPlane::UpdateResult::Filled);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("P.g01")));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("P.g06")));

    const QStringList all{Path("P.drl"), Path("P.dru"), Path("P.g01"), Path("P.g05"),
                          Path("P.g06"), Path("P.g26"), Path("P.txt")};
    auto result = Run(CCamExport::DefaultEntries(QStringLiteral("P")));
    ASSERT_FALSE(result.refused);
    EXPECT_EQ(result.failed, all);
    EXPECT_TRUE(result.written.isEmpty());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList());
    const QString cannot = QStringLiteral("Could not open the file : ");
    const QString folder = qt_error_string(EISDIR);
    EXPECT_EQ(m_messages.lines,
              (QStringList{QStringLiteral("\fWriting CAM files:\n"), Path("P.drl") + "\n",
                           Path("P.dru") + "\n", Path("P.g01") + "\n",
                           cannot + Path("P.g01") + " (" + folder + ")\n", Path("P.g05") + "\n",
                           Path("P.g06") + "\n", cannot + Path("P.g06") + " (" + folder + ")\n",
                           Path("P.g26") + "\n", Path("P.txt") + "\n",
                           QStringLiteral("No file was replaced.\n")}));
    EXPECT_EQ(result.failure.section(QLatin1Char('\n'), 1),
              QDir::toNativeSeparators(Path("P.g01")) + ": " + folder + "\n" +
                  QDir::toNativeSeparators(Path("P.g06")) + ": " + folder);

    ASSERT_TRUE(QDir(m_dir.path()).rmdir(QStringLiteral("P.g01")));
    ASSERT_TRUE(QDir(m_dir.path()).rmdir(QStringLiteral("P.g06")));
    result = Run(CCamExport::DefaultEntries(QStringLiteral("P")));
    EXPECT_EQ(result.written, all);
    EXPECT_TRUE(result.failure.isEmpty());
    // The plane's file numbers on from the two pad apertures of the top layer's file: the
    // plane's spoke pen, then its own pads.
    const QByteArray inner1 = ReadTestFile(Path("P.g05"));
    EXPECT_TRUE(inner1.contains("%ADD12C,0.400*%\r\n%ADD13C,1.600*%\r\n%ADD14R,1.600X1.600*%\r\n"))
        << inner1.left(300).toStdString();
    EXPECT_TRUE(inner1.contains("G36*"));
}

// An export that failed part-way replaced the files it could write and left the previous
// export's files beside them: a folder holding two boards' layers, which the output window
// alone told of; a file that opened and then could not be written was "Could not open the
// file : ... (Unknown error)". Now every file of a run is replaced or none is, and the reason
// is the system's: a folder where a file goes, and a file-size limit that a big layer passes
// part-way.
TEST_F(CamExportTest, ARunThatCannotWriteEveryFileReplacesNone)
{
    FillBoard(m_doc);
    const auto entries = CCamExport::DefaultEntries(QStringLiteral("B"));
    ASSERT_TRUE(Run(entries).failure.isEmpty());
    QDir dir(m_dir.path());
    const QStringList names = dir.entryList(QDir::Files);
    std::vector<QByteArray> before;
    qint64 biggest = 0;
    for (const QString& name : names) {
        before.push_back(ReadTestFile(Path(name)));
        biggest = std::max<qint64>(biggest, before.back().size());
    }
    // The next export differs in every file but the outline's.
    m_doc.SetOrigin(100, 100, false);
    struct Case {
        const char* what;
        std::function<CCamExport::Result()> run;
        QString reason;
    };
    const Case cases[] = {
        {"a folder in the way",
         [&] {
             EXPECT_TRUE(QFile::remove(Path("B.g05")));
             EXPECT_TRUE(dir.mkdir(QStringLiteral("B.g05")));
             const auto result = Run(entries);
             EXPECT_TRUE(dir.rmdir(QStringLiteral("B.g05")));
             EXPECT_TRUE(WriteTestFile(Path("B.g05"), before[std::size_t(names.indexOf("B.g05"))]));
             return result;
         },
         qt_error_string(EISDIR)},
        {"a file-size limit",
         [&] {
             return limited::WithFileSizeLimit(rlim_t(biggest - 1), [&] { return Run(entries); });
         },
         qt_error_string(EFBIG)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.lines.clear();
        const CCamExport::Result result = c.run();
        EXPECT_TRUE(result.written.isEmpty());
        EXPECT_TRUE(result.reportPath.isEmpty());
        EXPECT_TRUE(result.failure.contains(c.reason)) << result.failure.toStdString();
        EXPECT_FALSE(m_messages.All().contains(QStringLiteral("Unknown error")));
        EXPECT_EQ(dir.entryList(QDir::Files), names);
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(ReadTestFile(Path(names[qsizetype(i)])), before[i])
                << names[qsizetype(i)].toStdString();
    }
}

TEST_F(CamExportTest, FilesAreTheSameUnderAGermanLocale)
{
    FillBoard(m_doc);
    const auto entries = CCamExport::DefaultEntries(QStringLiteral("B"));
    CCamOptions inch;
    inch.units = 1;
    ASSERT_FALSE(Run(entries, inch).refused);
    QDir dir(m_dir.path());
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    std::vector<QByteArray> c;
    for (const QString& n : names)
        c.push_back(ReadTestFile(dir.filePath(n)));

    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not generated on this machine";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTemporaryDir other;
    const auto result = CCamExport::Run(m_doc, other.path(), entries, inch, {}, m_date);
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    ASSERT_FALSE(result.refused);
    ASSERT_EQ(QDir(other.path()).entryList(QDir::Files, QDir::Name), names);
    for (std::size_t i = 0; i < c.size(); ++i)
        EXPECT_EQ(ReadTestFile(QDir(other.path()).filePath(names[int(i)])), c[i])
            << names[int(i)].toStdString();
}

// ---- Reading the files back with gerbv ----

QString Gerbv()
{
    return PeerProgram("gerbv");
}

// The pixels of a window of the board (micrometres) at a resolution.
struct Window {
    CRect area;
    double dpi;
    int Width() const { return int(std::lround(area.Width() * dpi / 25400.0)); }
    int Height() const { return int(std::lround(area.Height() * dpi / 25400.0)); }
};

// gerbv reads numbers, in its arguments and in the files, by the user's locale; our files
// and the arguments are in the C locale whatever the user's.
std::unique_ptr<QProcess> StartGerbv(const QStringList& arguments)
{
    auto gerbv = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    gerbv->setProcessEnvironment(environment);
    gerbv->start(Gerbv(), arguments);
    return gerbv;
}

// gerbv's picture of one file; stderr receives its messages.
QImage RenderWithGerbv(const QString& file, const Window& w, QByteArray& errors)
{
    const QString png = file + QStringLiteral(".png");
    const auto gerbv =
        StartGerbv({QStringLiteral("-x"), QStringLiteral("png"), QStringLiteral("-o"), png,
                    QStringLiteral("-D"), QString::number(w.dpi), QStringLiteral("-O"),
                    QStringLiteral("%1x%2")
                        .arg(w.area.left / 25400.0, 0, 'f', 6)
                        .arg(w.area.top / 25400.0, 0, 'f', 6),
                    QStringLiteral("-w"), QStringLiteral("%1x%2").arg(w.Width()).arg(w.Height()),
                    QStringLiteral("-b"), QStringLiteral("#000000"), QStringLiteral("-f"),
                    QStringLiteral("#FFFFFFFF"), QStringLiteral("-B"), QStringLiteral("0"), file});
    gerbv->waitForFinished(60000);
    errors = gerbv->readAllStandardError() + gerbv->readAllStandardOutput();
    return QImage(png);
}

// What our own drawing of the layer looks like through the same window.
QImage RenderOurs(const CTavopcbDoc& doc, std::int32_t layer, const Window& w)
{
    QImage image(w.Width(), w.Height(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    const double s = w.dpi / 25400.0;
    painter.setTransform(QTransform(s, 0, 0, -s, -w.area.left * s, w.Height() + w.area.top * s));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    CDrawContext dc;
    dc.Attach(&painter, 100.0, 0xFFFFFFFF); // zoom 100: the matrix is the identity
    dc.SetFlags(0);
    dc.SetLayer(layer, 0xFFFFFF);
    auto pos = doc.GetFirstObjectPosition();
    while (cPCBObject* p = doc.GetNextObject(pos))
        p->Draw(dc);
    return image;
}

// The lit pixels of a picture, one byte each (grey above half).
std::vector<std::uint8_t> LitMask(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<std::uint8_t> mask(std::size_t(image.width()) * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            mask[std::size_t(y) * std::size_t(image.width()) + std::size_t(x)] =
                qGray(line[x]) > 127 ? 1 : 0;
    }
    return mask;
}

std::int64_t LitCount(const QImage& image)
{
    const auto mask = LitMask(image);
    return std::count(mask.begin(), mask.end(), std::uint8_t(1));
}

bool HasErrors(const QByteArray& messages)
{
    static const QRegularExpression bad(QStringLiteral("rror|arning|CRITICAL|nknown|gnor"));
    return bad.match(QString::fromUtf8(messages)).hasMatch();
}

class GerbvTest : public CamExportTest {
protected:
    void SetUp() override { TAVO_REQUIRE_PEER("gerbv"); }
    // The round and the octagonal pad of side micrometres in A.g01, as gerbv draws them.
    void CoverTheirArea(std::int32_t side);
};

// The share of pixels where gerbv's picture of the file and ours of the layer differ, of the
// whole window and of the area we draw.
void ComparePictures(const QString& path, const CTavopcbDoc& doc, std::int32_t layer,
                     const Window& w, QTemporaryDir& dir)
{
    QByteArray errors;
    const QImage theirs = RenderWithGerbv(path, w, errors);
    EXPECT_FALSE(HasErrors(errors)) << errors.constData();
    ASSERT_FALSE(theirs.isNull());
    ASSERT_EQ(theirs.size(), QSize(w.Width(), w.Height()));
    if (layer == kLayerBoard) {
        EXPECT_GT(LitCount(theirs), 0);
        return;
    }
    const QImage ours = RenderOurs(doc, layer, w);
    const auto a = LitMask(ours), b = LitMask(theirs);
    std::int64_t differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differ += a[i] != b[i] ? 1 : 0;
    const std::int64_t lit = std::count(a.begin(), a.end(), std::uint8_t(1));
    const double fraction = double(differ) / (double(ours.width()) * ours.height());
    EXPECT_GT(lit, 0);
    EXPECT_LT(fraction, 0.01) << differ << " of " << lit << " lit pixels differ";
    // Against the drawn area too, so that a missing shape cannot hide in the background.
    // The screen outlines holes in black, which takes their rim off our picture.
    const bool drill = layer == kLayerPlatedHoles || layer == kLayerUnplatedHoles;
    EXPECT_LT(double(differ) / double(std::max<std::int64_t>(lit, 1)), drill ? 0.15 : 0.05)
        << differ << " of " << lit;
    if (::testing::Test::HasFailure()) {
        ours.save(path + QStringLiteral(".ours.png"));
        dir.setAutoRemove(false);
        ADD_FAILURE() << "pictures kept in " << dir.path().toStdString();
    }
}

TEST_F(GerbvTest, EveryFileReadsBackAsWeDrawIt)
{
    FillBoard(m_doc);
    auto entries = CCamExport::DefaultEntries(QStringLiteral("B"));
    const auto result = Run(entries);
    ASSERT_FALSE(result.refused);
    ASSERT_TRUE(result.failed.isEmpty());
    const Window w{{0, 0, 40000, 30000}, 600};
    const std::pair<int, std::int32_t> files[] = {
        {CCamExport::kPlatedEntry, kLayerPlatedHoles},
        {CCamExport::kUnplatedEntry, kLayerUnplatedHoles},
        {kLayerTop, kLayerTop},
        {kLayerBottom, kLayerBottom},
        {kLayerInner1, kLayerInner1},
        {kLayerTopOverlay, kLayerTopOverlay},
        {kLayerBottomOverlay, kLayerBottomOverlay},
        {kLayerTopSolderMask, kLayerTopSolderMask},
        {kLayerBottomSolderMask, kLayerBottomSolderMask},
        {CCamExport::kOutlineEntry, kLayerBoard},
    };
    for (const auto& [entry, layer] : files) {
        const QString path = Path(entries[std::size_t(entry)].name);
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(result.written.contains(path));
        ComparePictures(path, m_doc, layer, w, m_dir);
    }
}

TEST_F(GerbvTest, OtherNumberFormatsAndStrokeFillsReadBackAlike)
{
    FillBoard(m_doc);
    auto entries = CCamExport::DefaultEntries(QStringLiteral("F"));
    for (CCamFileEntry& e : entries)
        e.SetExported(false);
    entries[kLayerTop].SetExported(true);
    entries[kLayerTopOverlay].SetExported(true); // the drawn ellipse is a fill
    const Window w{{0, 0, 40000, 30000}, 600};
    struct Case {
        int units, zeros, intIndex, fracIndex;
        bool modal, stroke;
    } cases[] = {
        {0, 1, 1, 2, true, false},  // trailing zeros suppressed
        {0, 2, 2, 3, false, false}, // no suppression, 4.5, every coordinate
        {1, 0, 0, 4, true, false},  // inches 2.6
        {1, 1, 1, 3, true, false},  // inches, trailing
        {0, 0, 1, 2, true, true},   // fills as strokes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units * 1000 + c.zeros * 100 + c.intIndex * 10 + c.fracIndex);
        CCamOptions options;
        options.units = c.units;
        options.zeroSuppression = c.zeros;
        options.integerDigitsIndex = c.intIndex;
        options.fractionDigitsIndex = c.fracIndex;
        options.modal = c.modal;
        options.strokePolygons = c.stroke;
        const auto result = Run(entries, options);
        ASSERT_TRUE(result.failed.isEmpty());
        for (const std::int32_t layer : {kLayerTop, kLayerTopOverlay})
            ComparePictures(Path(entries[std::size_t(layer)].name), m_doc, layer, w, m_dir);
    }
}

TEST_F(GerbvTest, RoundAndOctagonalPadsCoverTheirArea)
{
    const std::int32_t side = 2000;
    m_doc.SetEnabledLayers(1u << kLayerTop);
    m_doc.SetOrigin(0, 0, false);
    m_doc.AddObject(
        Pad(cPad::kSurfaceMount, PadShape::kRound, 2000, 2000, side, side, 0, 0, kLayerTop),
        CTavopcbDoc::kSetDocument);
    m_doc.AddObject(
        Pad(cPad::kSurfaceMount, PadShape::kOctagonal, 6000, 2000, side, side, 0, 0, kLayerTop),
        CTavopcbDoc::kSetDocument);
    auto entries = CCamExport::DefaultEntries(QStringLiteral("A"));
    ASSERT_FALSE(Run(entries).refused);
    // gerbv reads numbers by the locale it inherits, so it runs in the C locale whatever
    // the user's; the German one writes a decimal comma.
    const bool userSet = qEnvironmentVariableIsSet("LC_ALL");
    const QByteArray userLocale = qgetenv("LC_ALL");
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    std::setlocale(LC_ALL, "C");
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        if (!german && locale[0] == 'd')
            continue;
        SCOPED_TRACE(locale);
        qputenv("LC_ALL", locale);
        CoverTheirArea(side);
    }
    if (userSet)
        qputenv("LC_ALL", userLocale);
    else
        qunsetenv("LC_ALL");
}

void GerbvTest::CoverTheirArea(std::int32_t side)
{
    const double dpi = 2540; // 10 micrometres a pixel
    const double pixelArea = 10.0 * 10.0;
    const double c = std::floor(side * 0.292893218 + 0.5);
    const struct {
        CRect area;
        double geometric;
    } shapes[] = {{{500, 500, 3500, 3500}, kPi * side * side / 4},
                  {{4500, 500, 7500, 3500}, double(side) * side - 2 * c * c}};
    for (const auto& shape : shapes) {
        QByteArray errors;
        const QImage image =
            RenderWithGerbv(Path(QStringLiteral("A.g01")), {shape.area, dpi}, errors);
        EXPECT_FALSE(HasErrors(errors)) << errors.constData();
        const double area = LitCount(image) * pixelArea;
        EXPECT_NEAR(area / shape.geometric, 1.0, 0.02) << area << " vs " << shape.geometric;
    }
}

// What gerbv makes of a file, read from its own RS-274X translation: the first flash and the
// box round every coordinate, in micrometres from the file's zero.
struct GerbvReading {
    bool ok = false;
    double firstX = 0, firstY = 0;
    double left = 1e18, bottom = 1e18, right = -1e18, top = -1e18;
    QByteArray errors;
};

GerbvReading ReadGerbvTranslation(const QString& out)
{
    GerbvReading r;
    const QString text = QString::fromLatin1(ReadTestFile(out));
    const auto fs = QRegularExpression(QStringLiteral("%FSLAX(\\d)(\\d)Y\\d\\d\\*%")).match(text);
    if (!fs.hasMatch())
        return r;
    const double unit = text.contains(QStringLiteral("%MOMM*%")) ? 1000.0 : 25400.0;
    const double scale = unit / std::pow(10.0, fs.captured(2).toInt());
    static const QRegularExpression coordinate(
        QStringLiteral("^G?\\d*(?:X(-?\\d+))?(?:Y(-?\\d+))?D0([123])\\*"),
        QRegularExpression::MultilineOption);
    double x = 0, y = 0;
    bool flashed = false;
    for (auto it = coordinate.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (m.capturedLength(1) > 0)
            x = m.captured(1).toDouble() * scale;
        if (m.capturedLength(2) > 0)
            y = m.captured(2).toDouble() * scale;
        if (m.captured(3) == QStringLiteral("3") && !flashed) {
            r.firstX = x, r.firstY = y;
            flashed = true;
        }
        r.left = std::min(r.left, x), r.right = std::max(r.right, x);
        r.bottom = std::min(r.bottom, y), r.top = std::max(r.top, y);
        r.ok = true;
    }
    return r;
}

// gerbv's readings of the files, all read at once.
std::vector<GerbvReading> ReadWithGerbv(const QStringList& files)
{
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const QString& f : files)
        runs.push_back(StartGerbv({QStringLiteral("-x"), QStringLiteral("rs274x"),
                                   QStringLiteral("-o"), f + QStringLiteral(".gbr"), f}));
    std::vector<GerbvReading> readings;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runs[i]->waitForFinished(60000);
        GerbvReading r = ReadGerbvTranslation(files[int(i)] + QStringLiteral(".gbr"));
        r.errors = runs[i]->readAllStandardError();
        readings.push_back(r);
    }
    return readings;
}

// A drill file, and a Gerber file as much, is read wrong when a reader takes another number
// format than the file's: gerbv took the second number of the format comment for the integer
// digits of drill files that keep leading zeros, and its own default when the comment came
// after the units line. Every format of the sheet, on a board of every pad shape, turned pads,
// slots and unplated holes, with the design origin off the board's corner.
TEST_F(GerbvTest, EveryNumberFormatReadsBackAtTheTruePositions)
{
    AddPadsAndHoles(m_doc);
    m_doc.SetEnabledLayers(kLayers & ~((1u << kLayerTopOverlay) | (1u << kLayerBottomOverlay)));
    const CPoint origin{-1000, 2000};
    m_doc.SetOrigin(origin.x, origin.y, false);
    auto entries = CCamExport::DefaultEntries(QStringLiteral("N"));
    std::vector<int> files;
    for (int e = 0; e < CCamExport::kReportEntry; ++e)
        if (entries[std::size_t(e)].IsExported() &&
            (e == CCamExport::kUnplatedEntry || (m_doc.GetEnabledLayers() & (1u << e))))
            files.push_back(e);
    entries[CCamExport::kReportEntry].SetExported(false);
    QStringList paths;
    for (const int e : files)
        paths << Path(entries[std::size_t(e)].name);

    // The first hit or flash of each file: the round pad first in the board, the first
    // unplated hole, the outline's first corner.
    const auto first = [&](int entry) {
        if (entry == CCamExport::kUnplatedEntry)
            return CPoint{5000, 15000};
        if (entry == CCamExport::kOutlineEntry)
            return CPoint{0, 0};
        return CPoint{5000, 5000};
    };
    ASSERT_FALSE(Run(entries).refused);
    const std::vector<GerbvReading> reference = ReadWithGerbv(paths);
    for (int units = 0; units < 2; ++units) {
        for (int zeros = 0; zeros < 3; ++zeros) {
            for (int intIndex = 0; intIndex < 6; ++intIndex) {
                for (int fracIndex = 0; fracIndex < 6; ++fracIndex) {
                    CCamOptions options;
                    options.units = units;
                    options.zeroSuppression = zeros;
                    options.integerDigitsIndex = intIndex;
                    options.fractionDigitsIndex = fracIndex;
                    SCOPED_TRACE(options.FormatLine().toStdString());
                    const auto result = Run(entries, options);
                    ASSERT_FALSE(result.refused);
                    ASSERT_TRUE(result.failed.isEmpty());
                    // One unit of the last digit, and what gerbv's translation keeps (a
                    // millionth of an inch).
                    const double digit =
                        (units == 0 ? 1000.0 : 25400.0) / std::pow(10.0, options.FractionDigits());
                    const double tolerance = digit + 0.03;
                    const std::vector<GerbvReading> readings = ReadWithGerbv(paths);
                    for (std::size_t i = 0; i < files.size(); ++i) {
                        SCOPED_TRACE(paths[int(i)].toStdString());
                        const GerbvReading& r = readings[i];
                        const GerbvReading& ref = reference[i];
                        ASSERT_TRUE(r.ok);
                        EXPECT_FALSE(HasErrors(r.errors)) << r.errors.constData();
                        const CPoint p = first(files[i]);
                        if (files[i] != CCamExport::kOutlineEntry) {
                            EXPECT_NEAR(r.firstX, p.x - origin.x, tolerance);
                            EXPECT_NEAR(r.firstY, p.y - origin.y, tolerance);
                        }
                        EXPECT_NEAR(r.left, ref.left, tolerance + 0.1);
                        EXPECT_NEAR(r.right, ref.right, tolerance + 0.1);
                        EXPECT_NEAR(r.bottom, ref.bottom, tolerance + 0.1);
                        EXPECT_NEAR(r.top, ref.top, tolerance + 0.1);
                    }
                    if (HasFailure())
                        return;
                }
            }
        }
    }
}

} // namespace

namespace {

// The lit pixels of a that have no lit pixel of b within one pixel.
std::int64_t LitBeyondAPixel(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                             int width, int height)
{
    std::int64_t count = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!a[std::size_t(y * width + x)])
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < width && ny < height &&
                           b[std::size_t(ny * width + nx)] != 0;
                }
            count += near ? 0 : 1;
        }
    }
    return count;
}

// With fills stroked, outline glyphs with counters came out garbled or were lost without a
// word ("Hello 8" as a broken "Hell"): the inset of a glyph bridged into one outline crossed
// itself. Texts with counters in either font, upright and turned, plotted with fills as
// regions and as strokes, light the same pixels in gerbv's pictures.
TEST_F(GerbvTest, TextWithCountersPlotsAlikeWithFillsStrokedOrAsRegions)
{
    QPainterPath probe;
    probe.addText(0, 0, QFont(QStringLiteral("DejaVu Sans")), QStringLiteral("o"));
    if (probe.isEmpty())
        GTEST_SKIP() << "no outline font on this machine";
    SetStrokeFontFolder(QStringLiteral(TAVO_BUILD_DIR));
    m_doc.SetOutlineRect({0, 0, 40000, 30000});
    m_doc.SetOrigin(0, 0, false);
    m_doc.SetEnabledLayers(1u << kLayerTopOverlay);
    std::int32_t y = 1000;
    for (const char* text : {"Hello 8", "ABDOPQR 0469"}) {
        for (const bool strokeFont : {false, true}) {
            m_doc.AddObject(TextOf(text, strokeFont, 1000, y, 0, 2500, kLayerTopOverlay),
                            CTavopcbDoc::kSetDocument);
            y += 3500;
        }
    }
    m_doc.AddObject(TextOf("Hello 8", false, 36000, 2000, 900, 2500, kLayerTopOverlay),
                    CTavopcbDoc::kSetDocument);
    auto entries = CCamExport::DefaultEntries(QStringLiteral("T"));
    for (CCamFileEntry& e : entries)
        e.SetExported(false);
    entries[kLayerTopOverlay].SetExported(true);
    const Window w{{0, 0, 40000, 16000}, 1000};
    std::vector<std::uint8_t> masks[2];
    for (const bool stroke : {false, true}) {
        CCamOptions options;
        options.strokePolygons = stroke;
        m_messages.lines.clear();
        ASSERT_TRUE(Run(entries, options).failed.isEmpty());
        EXPECT_FALSE(m_messages.All().contains(QStringLiteral("Error")))
            << m_messages.All().toStdString();
        const QString path = Path(QStringLiteral("T%1.g03").arg(stroke));
        QFile::remove(path);
        ASSERT_TRUE(QFile::rename(Path(entries[kLayerTopOverlay].name), path));
        QByteArray errors;
        const QImage picture = RenderWithGerbv(path, w, errors);
        EXPECT_FALSE(HasErrors(errors)) << errors.constData();
        ASSERT_FALSE(picture.isNull());
        masks[stroke ? 1 : 0] = LitMask(picture);
    }
    const std::int64_t lit = std::count(masks[0].begin(), masks[0].end(), std::uint8_t(1));
    EXPECT_GT(lit, 10000);
    // Nothing added, nothing left out: not the tips of the sharp corners at the ends of a Q's
    // tail or a 6, which the round pen of 100 micrometres would round off.
    EXPECT_EQ(LitBeyondAPixel(masks[1], masks[0], w.Width(), w.Height()), 0);
    EXPECT_EQ(LitBeyondAPixel(masks[0], masks[1], w.Width(), w.Height()), 0);
}

TEST_F(GerbvTest, LetterOHasItsHoleOpenAndTheLetterIHasItsDot)
{
    QPainterPath probe;
    probe.addText(0, 0, QFont(QStringLiteral("DejaVu Sans")), QStringLiteral("o"));
    if (probe.isEmpty())
        GTEST_SKIP() << "no outline font on this machine";
    const QString path = Path(QStringLiteral("oi.g03"));
    {
        CCamDevice device;
        device.SetOptions(CCamOptions{}.OptionWord());
        device.SetDigits(3, 4);
        device.SetOutputPath(path);
        device.SetLayer(kLayerTopOverlay, 0);
        device.OutlineText(QStringLiteral("oi"), {0, 0, 20000, 20000}, false,
                           QFont(QStringLiteral("DejaVu Sans")), nullptr);
        ASSERT_TRUE(device.CloseFile());
    }
    QByteArray errors;
    const Window w{{0, 0, 20000, 20000}, 254}; // 100 micrometres a pixel
    const QImage image = RenderWithGerbv(path, w, errors);
    EXPECT_FALSE(HasErrors(errors)) << errors.constData();
    ASSERT_FALSE(image.isNull());
    const auto mask = LitMask(image);
    const auto lit = [&](int x, int y) { return mask[std::size_t(y * w.Width() + x)] != 0; };
    // Scan the row through the middle of the o: ink, the open hole, ink.
    int changes = 0;
    const int row = 120; // 8 mm above the baseline region, inside the o's height
    for (int x = 1; x < 100; ++x)
        changes += lit(x, row) != lit(x - 1, row) ? 1 : 0;
    EXPECT_EQ(changes, 4) << "the o is not a ring";
    // The i: down the middle of its stem, two runs of ink, the dot and the stem (a dot taken
    // for a hole would leave one).
    int stem = -1, stemInk = 0;
    for (int x = w.Width() / 2; x < w.Width(); ++x) {
        int ink = 0;
        for (int y = 0; y < w.Height(); ++y)
            ink += lit(x, y) ? 1 : 0;
        if (ink > stemInk)
            stem = x, stemInk = ink;
    }
    ASSERT_GE(stem, 0);
    int runs = 0;
    for (int y = 0; y < w.Height(); ++y)
        runs += lit(stem, y) && (y == 0 || !lit(stem, y - 1)) ? 1 : 0;
    EXPECT_EQ(runs, 2);
}

} // namespace

namespace {

// Stroke text as a painter draws the same strokes with a round pen.
class CPainterStrokes : public CStrokeOutput {
public:
    explicit CPainterStrokes(QPainter& painter) : m_painter(painter) {}
    void Polyline(const CPoint* points, int count) override
    {
        QPolygonF line;
        for (int i = 0; i < count; ++i)
            line << QPointF(points[i].x, points[i].y);
        m_painter.drawPolyline(line);
    }

private:
    QPainter& m_painter;
};

TEST_F(GerbvTest, StrokeTextReadsBackAsItsStrokes)
{
    SetStrokeFontFolder(QStringLiteral(TAVO_BUILD_DIR));
    const QString path = Path(QStringLiteral("text.g03"));
    const CRect box{1000, 1000, 19000, 6000};
    const std::int32_t stroke = 300;
    {
        CCamDevice device;
        device.SetOptions(CCamOptions{}.OptionWord());
        device.SetDigits(3, 4);
        device.SetOutputPath(path);
        device.SetLayer(kLayerTopOverlay, 0);
        device.StrokeOutline("HI 42", box, false, QStringLiteral("standard"), stroke, 1000, false,
                             true, nullptr);
        device.StrokeOutline("lost", box, false, QStringLiteral("no such face"), stroke, 1000,
                             false, false, nullptr);
        ASSERT_TRUE(device.CloseFile());
    }
    const Window w{{0, 0, 20000, 7000}, 1000};
    QByteArray errors;
    const QImage theirs = RenderWithGerbv(path, w, errors);
    EXPECT_FALSE(HasErrors(errors)) << errors.constData();
    ASSERT_FALSE(theirs.isNull());

    QImage ours(w.Width(), w.Height(), QImage::Format_RGB32);
    ours.fill(Qt::black);
    {
        QPainter painter(&ours);
        const double s = w.dpi / 25400.0;
        painter.setTransform(QTransform(s, 0, 0, -s, 0, w.Height()));
        painter.setPen(QPen(Qt::white, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        CPainterStrokes output(painter);
        const std::int32_t half = stroke / 2;
        StrokeTextPlacement placement;
        placement.originX = box.left + half;
        placement.originY = box.top + half;
        placement.height = box.Height() - 2 * half;
        placement.width = 1000;
        StrokeTextContext context;
        context.device = &output;
        context.matrix = BuildTextMatrix(placement);
        context.startX = placement.originX;
        context.startY = placement.originY;
        context.underline = 1;
        DrawStrokeString(context, FindStrokeFont(QStringLiteral("standard")), "HI 42");
    }
    const auto a = LitMask(ours), b = LitMask(theirs);
    std::int64_t differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differ += a[i] != b[i] ? 1 : 0;
    const std::int64_t lit = std::count(a.begin(), a.end(), std::uint8_t(1));
    EXPECT_GT(lit, 1000);
    EXPECT_LT(double(differ) / double(lit), 0.05) << differ << " of " << lit;
}

} // namespace

namespace {

TEST_F(GerbvTest, PolygonSetsWithHolesReadBackAsTheScreenFillsThem)
{
    // A plane-like fill: a square with round clearances, one of them holding an island.
    SPoly set;
    const CPoint square[4] = {{1000, 1000}, {19000, 1000}, {19000, 14000}, {1000, 14000}};
    set.SetPoints(square, 4);
    auto holes = std::make_unique<SPoly>();
    const auto circle = [](std::int32_t cx, std::int32_t cy, std::int32_t r) {
        auto c = std::make_unique<SPoly>();
        std::vector<CPoint> p;
        for (int i = 0; i < 48; ++i)
            p.push_back({cx + std::int32_t(std::lround(r * std::cos(i * kPi / 24))),
                         cy + std::int32_t(std::lround(r * std::sin(i * kPi / 24)))});
        c->SetPoints(p);
        return c;
    };
    for (int i = 0; i < 4; ++i)
        holes->AppendSet(circle(4000 + i * 4000, 5000, 1300));
    holes->AppendSet(circle(10000, 10500, 2500));
    set.Subtract(*holes);
    set.Union(*circle(10000, 10500, 1000));
    const QString path = Path(QStringLiteral("plane.g05"));
    for (const bool stroke : {false, true}) {
        SCOPED_TRACE(stroke);
        CCamOptions options;
        options.strokePolygons = stroke;
        {
            CCamDevice device;
            device.SetOptions(options.OptionWord());
            device.SetDigits(3, 4);
            device.SetOutputPath(path);
            device.SetLayer(kLayerInner1, 0);
            device.SelectPen(0, 100, 0);
            device.DrawSPoly(&set, nullptr);
            ASSERT_TRUE(device.CloseFile());
        }
        const Window w{{0, 0, 20000, 15000}, 600};
        QByteArray errors;
        const QImage theirs = RenderWithGerbv(path, w, errors);
        EXPECT_FALSE(HasErrors(errors)) << errors.constData();
        ASSERT_FALSE(theirs.isNull());
        QImage ours(w.Width(), w.Height(), QImage::Format_RGB32);
        ours.fill(Qt::black);
        {
            QPainter painter(&ours);
            const double s = w.dpi / 25400.0;
            painter.setTransform(QTransform(s, 0, 0, -s, 0, w.Height()));
            // Each triangle is filled and outlined with the current pen, as a plane draws
            // its fill with its pen on the screen.
            painter.setPen(QPen(Qt::white, 100, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::white);
            set.Draw(painter, nullptr);
        }
        const auto a = LitMask(ours), b = LitMask(theirs);
        std::int64_t differ = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            differ += a[i] != b[i] ? 1 : 0;
        const std::int64_t lit = std::count(a.begin(), a.end(), std::uint8_t(1));
        EXPECT_GT(lit, 0);
        EXPECT_LT(double(differ) / double(a.size()), 0.01) << differ << " of " << lit;
        EXPECT_LT(double(differ) / double(lit), 0.05) << differ << " of " << lit;
    }
}

} // namespace
