#include "document/CObjectArchive.h"
#include "document/CTemplateDoc.h"
#include "model/CAppSettings.h"
#include "model/CDrawContext.h"
#include "model/cArc.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "platform/CDocManager.h"
#include "platform/CDocTemplate.h"
#include "platform/CScriptedUiServices.h"
#include "platform/CWorkerPool.h"
#include "tests/common/LimitedChild.h"
#include "tests/common/TestEnvironment.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/document/RandomBoard.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

namespace {

// A class the archive knows that is no board object.
class CTestRecord : public CObject {
    TAVO_DECLARE_SERIAL(CTestRecord)
};
TAVO_IMPLEMENT_SERIAL(CTestRecord, CObject, 1)

// A board object whose class cannot be written (no factory), so storing a board holding it fails.
class CUnstorable : public cPCBObject {
    TAVO_DECLARE_DYNAMIC(CUnstorable)
};
TAVO_IMPLEMENT_DYNAMIC(CUnstorable, cPCBObject)

// The rule values of a new board, by index, as the rule table gives them.
constexpr std::int32_t kDefaultRules[26] = {250, 300, 120, 120, 120, 200,  600, 700, 300,
                                            100, 200, 400, 300, 200, 500,  100, 200, 150,
                                            100, 100, 150, 200, 150, 1200, 700, 100};

// The fixed part of a board file up to and including the outline count.
ByteWriter FixedPart(std::int32_t outlineFlags, std::int32_t outlineCount)
{
    ByteWriter w;
    w.U16(0xA746).I32(5000).I32(-75000);            // magic, origin
    w.I32(5000).I32(-75000).I32(105000).I32(-5000); // board rectangle
    w.U32(0x4FE0007F);                              // layers
    for (std::int32_t v : kDefaultRules)
        w.I32(v);
    w.U32(0xFFFFFFFF).U32(0); // rule enable mask, high word
    w.I32(outlineFlags).I32(outlineCount);
    return w;
}

// The record of a cRect with an identity matrix: the base part, the six doubles, the kind.
void BoxRecord(ByteWriter& w, std::uint32_t flags, std::int32_t layer, CRect box, std::int32_t kind)
{
    w.U32(flags).I32(layer).I32(box.left).I32(box.top).I32(box.right).I32(box.bottom);
    for (double v : {1.0, 0.0, 0.0, 0.0, 1.0, 0.0})
        w.F64(v);
    w.I32(kind);
}

const std::vector<CPoint> kPentagon = {
    {0, 0}, {60000, 0}, {80000, -30000}, {30000, -60000}, {-10000, -30000}};

// A board with box shapes, an arc and a polygon outline, as bytes.
QByteArray SampleBoard()
{
    CTavopcbDoc doc;
    doc.SetOutlinePolygon(kPentagon);
    doc.SetOrigin(1234, -4321, false);
    auto a = MakeBox(1000, -2000, 3000, -1000, 1);
    auto b = MakeBox(5000, -9000, 8000, -6000, 2);
    b->SetKind(cRect::kEllipse);
    auto c = MakeBox(-500, -500, 500, 500, 25);
    c->SetKind(cRect::kObround);
    c->SetMatrix(Matrix::Rotation(450));
    auto arc = std::make_unique<cArc>();
    arc->SetBox({10000, -20000, 14000, -16000});
    arc->SetStart({14000, -18000});
    arc->SetEnd({12000, -16000});
    arc->SetWidth(250);
    arc->SetLayer(1);
    doc.AddObject(std::move(a), 0);
    doc.AddObject(std::move(b), 0);
    doc.AddObject(std::move(c), 0);
    doc.AddObject(std::move(arc), 0);
    return doc.StoreToBytes();
}

// A board of one footprint holding a pad and the next footprint, depth footprints deep, built
// from the record tables: each pad names its footprint by a back reference to the record being
// read around it.
QByteArray NestedFootprints(int depth)
{
    ByteWriter w = FixedPart(1, 0);
    w.U16(1);
    const std::uint16_t footprintClass = 1, padClass = 3;
    std::uint32_t index = 2; // F1 follows its class
    for (int level = 0; level < depth; ++level) {
        if (level == 0)
            w.NewClass("cFootPrint");
        else
            w.U16(0x8000 | footprintClass);
        const std::uint32_t footprint = index++;
        w.U32(0).I32(0).I32(-1000).I32(-1000).I32(1000).I32(1000);
        for (double v : {1.0, 0.0, 0.0, 0.0, 1.0, 0.0})
            w.F64(v);
        w.U16(0).U16(0).U16(0).Str("U").Str("").Str("").I32(0).I32(0);
        w.U16(level + 1 < depth ? 2 : 1);
        if (level == 0) {
            w.NewClass("cPad");
            ++index; // the class takes an index before its first object
        } else {
            w.U16(0x8000 | padClass);
        }
        index++;
        w.BoxPart(0, 1, {-500, -500, 500, 500}, 0);
        w.U16(0).I32(300).I32(300);
        if (footprint < 0x7FFF)
            w.U16(static_cast<std::uint16_t>(footprint));
        else
            w.U16(0x7FFF).U32(footprint);
        w.Str("1").U16(0).U16(0);
    }
    return w.U16(0).U16(0).U32(0).Bytes();
}

// The bytes cut to every size up to last, each written to path, refuse to open and leave the
// document empty.
void ExpectCutsRefused(const QString& path, const QByteArray& bytes, qsizetype last)
{
    for (qsizetype size = 0; size <= last; ++size) {
        SCOPED_TRACE(size);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.left(size));
        file.close();
        CTavopcbDoc cut;
        ASSERT_FALSE(cut.OnOpenDocument(path));
        EXPECT_EQ(cut.GetObjectCount(), 0u);
    }
}

// Every object of the board drawn on every layer with pad names and net names shown, at a
// scale of one pixel per millimetre.
void DrawAll(CTavopcbDoc& doc)
{
    QImage image(64, 64, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setTransform(QTransform(0.001, 0, 0, -0.001, 32, 32));
    CDrawContext dc;
    dc.SetFlags(CDrawContext::kPadNetNames | CDrawContext::kPadPinNames);
    dc.Attach(&painter, 0.001, 0xFFFFFFFF);
    for (std::int32_t layer = 0; layer < 32; ++layer) {
        dc.SetLayer(layer, 0);
        for (const auto& pObject : doc.GetObjects())
            pObject->Draw(dc);
    }
}

// What a board does with what it opened or pasted: connectivity and ratsnest, the planes'
// fills, a picture, turning everything about the board centre, then saving, which reopens.
void UseBoard(CTavopcbDoc& doc)
{
    while (doc.ConnectivityIdleStep()) {
    }
    for (const auto& pObject : doc.GetObjects())
        if (auto* pPlane = dynamic_cast<cPlane*>(pObject.get()))
            doc.UpdatePlane(*pPlane);
    DrawAll(doc);
    for (const auto& pObject : doc.GetObjects())
        pObject->Rotate(900, 0, 0, nullptr);
    const QByteArray saved = doc.StoreToBytes();
    CTavopcbDoc back;
    ASSERT_NO_THROW(LoadBoard(back, saved));
    EXPECT_EQ(back.StoreToBytes(), saved);
}

class DocumentFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearTestSettings();
        ASSERT_TRUE(m_dir.isValid());
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // A document manager with the board template (.pcb) and the board-template template (.btm).
    void MakeTemplates()
    {
        m_pBoards = m_manager.AddDocTemplate(std::make_unique<CDocTemplate>(
            128, QStringLiteral("\nUntitled\nBoard\nBoard Files (*.pcb)\n.pcb\nBoard\nBoard"),
            [] { return std::make_unique<CTavopcbDoc>(); }, CDocTemplate::FrameFactory{}));
        m_pTemplates = m_manager.AddDocTemplate(std::make_unique<CDocTemplate>(
            131, QStringLiteral("\nTemplate\n\nTemplates (*.btm)\n.btm\nTemplate\nTemplate"),
            [this] { return std::make_unique<CTemplateDoc>(*m_pBoards); },
            CDocTemplate::FrameFactory{}, CDocTemplate::Options{false, false}));
    }

    QTemporaryDir m_dir;
    CScriptedUiServices m_ui;
    CUiServicesScope m_scope{&m_ui};
    CDocManager m_manager;
    CDocTemplate* m_pBoards = nullptr;
    CDocTemplate* m_pTemplates = nullptr;
};

} // namespace

TEST_F(DocumentFileTest, NewBoardHasTheDefaults)
{
    CTavopcbDoc doc;
    EXPECT_EQ(doc.GetBoardRect(), (CRect{5000, -75000, 105000, -5000}));
    EXPECT_EQ(doc.GetExtents(), doc.GetBoardRect());
    EXPECT_EQ(doc.GetOrigin(), (CPoint{5000, -75000}));
    EXPECT_EQ(doc.GetEnabledLayers(), 0x4FE0007Fu);
    EXPECT_TRUE(doc.IsOutlineRect());
    EXPECT_TRUE(doc.GetOutlinePoints().empty());
    EXPECT_TRUE(doc.IsConnectivityDirty());
    EXPECT_EQ(doc.GetHistory().GetDepth(), 50);
    const DesignRuleValues& rules = doc.GetDesignRules();
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(rules.m_values[i], kDefaultRules[i]) << "rule " << i;
    EXPECT_EQ(rules.m_enableMask, 0xFFFFFFFFu);
    EXPECT_EQ(rules.m_enableHigh, 0u);
}

TEST_F(DocumentFileTest, NewBoardTakesSizeLayersAndUndoDepthFromTheSettings)
{
    CAppSettings& app = GetSettings();
    app.WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Board Width"), 160000);
    app.WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Board Height"), 100000);
    app.WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Layers"), 0x0000000F);
    app.WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("UndoDepth"), 7);
    CTavopcbDoc doc;
    EXPECT_EQ(doc.GetBoardRect(), (CRect{5000, -105000, 165000, -5000}));
    EXPECT_EQ(doc.GetOrigin(), (CPoint{5000, -105000}));
    EXPECT_EQ(doc.GetEnabledLayers(), 0x0000000Fu);
    EXPECT_EQ(doc.GetHistory().GetDepth(), 7);
}

TEST_F(DocumentFileTest, NewBoardFromHugeSettingsStaysWithinTheCoordinateLimits)
{
    CAppSettings& app = GetSettings();
    app.WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Board Width"), INT32_MAX);
    app.WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Board Height"), INT32_MAX);
    CTavopcbDoc doc;
    EXPECT_EQ(doc.GetBoardRect(), (CRect{5000, -2000000, 2000000, -5000}));
}

TEST_F(DocumentFileTest, NewBoardStoresTheFixedPartAndEmptyLists)
{
    CTavopcbDoc doc;
    ByteWriter expected = FixedPart(1, 0);
    expected.U16(0).U16(0).U16(0).U32(0); // objects, nets, components, embedded items
    const QByteArray bytes = doc.StoreToBytes();
    EXPECT_EQ(bytes.size(), 160);
    EXPECT_EQ(bytes.toHex(), expected.Bytes().toHex());
}

TEST_F(DocumentFileTest, BoxesAndPolygonOutlineStoreTheirRecordsAfterTheOutline)
{
    CTavopcbDoc doc;
    std::vector<CPoint> outline(kPentagon.begin(), kPentagon.end());
    doc.SetOutlinePolygon(outline);
    // The polygon's bounding box becomes the board rectangle.
    EXPECT_EQ(doc.GetBoardRect(), (CRect{-10000, -60000, 80000, 0}));
    doc.AddObject(MakeBox(1, 2, 3, 4, 1), 0);
    auto ellipse = MakeBox(-10, -20, 30, 40, 3);
    ellipse->SetKind(cRect::kEllipse);
    doc.AddObject(std::move(ellipse), 0);

    const QByteArray bytes = doc.StoreToBytes();
    ByteWriter expected;
    expected.U16(0xA746).I32(5000).I32(-75000).I32(-10000).I32(-60000).I32(80000).I32(0);
    expected.U32(0x4FE0007F);
    for (std::int32_t v : kDefaultRules)
        expected.I32(v);
    expected.U32(0xFFFFFFFF).U32(0).I32(0).I32(5);
    for (const CPoint& p : kPentagon)
        expected.I32(p.x).I32(p.y);
    expected.U16(2);                                   // object count
    expected.U16(0xFFFF).U16(1).U16(5).Chars("cRect"); // new class, schema 1
    BoxRecord(expected, 0, 1, {1, 2, 3, 4}, 0);
    expected.U16(0x8001); // the class of index 1 again
    BoxRecord(expected, 0, 3, {-10, -20, 30, 40}, 2);
    expected.U16(0).U16(0).U32(0);
    EXPECT_EQ(bytes.toHex(), expected.Bytes().toHex());
}

TEST_F(DocumentFileTest, BoardRoundTripsByteForByte)
{
    const QByteArray first = SampleBoard();
    CTavopcbDoc doc;
    LoadBoard(doc, first);
    ASSERT_EQ(doc.GetObjectCount(), 4u);
    for (const auto& pObject : doc.GetObjects())
        EXPECT_EQ(pObject->GetDocument(), &doc);
    EXPECT_EQ(doc.GetObjects().back()->GetType(), cPCBObject::kTypeArc);
    EXPECT_FALSE(doc.IsOutlineRect());
    EXPECT_EQ(doc.GetOutlinePoints(), kPentagon);
    EXPECT_EQ(doc.GetOrigin(), (CPoint{1234, -4321}));
    EXPECT_EQ(doc.StoreToBytes(), first);
}

TEST_F(DocumentFileTest, OpenedBoardResolvesExtentsAndMarksConnectivityDirty)
{
    ASSERT_TRUE(WriteTestFile(Path("a.pcb"), SampleBoard()));
    MakeTemplates();
    auto* pDoc = dynamic_cast<CTavopcbDoc*>(m_manager.OpenDocumentFile(Path("a.pcb")));
    ASSERT_NE(pDoc, nullptr);
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_TRUE(pDoc->IsConnectivityDirty());
    // The outline's box united with the rotated obround's (half diagonal 707).
    EXPECT_EQ(pDoc->GetExtents(), (CRect{-10000, -60000, 80000, 707}));
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(DocumentFileTest, BadFilesFailCleanlyAndLeaveOpenDocumentsAlone)
{
    const QByteArray good = SampleBoard();
    const qsizetype objectsAt = 150 + 8 * 5; // the object list follows the five outline points
    const QByteArray tail = ByteWriter().U16(0).U16(0).U32(0).Bytes();

    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    const char* kFailedOpen = "Failed to open document.";
    const char* kUnexpected = "Unexpected file format.";
    std::vector<Case> cases = {
        {"wrong magic", QByteArray(2, '\0') + good.mid(2), kFailedOpen},
        {"empty file", QByteArray(), kUnexpected},
        {"truncated in the fixed part", good.left(100), kUnexpected},
        {"truncated in the object list", good.left(objectsAt + 30), kUnexpected},
        {"missing item count", good.left(good.size() - 4), kUnexpected},
        {"object count past the end", FixedPart(1, 0).U16(0xFFFF).U32(0x7FFFFFFF).Bytes() + tail,
         kUnexpected},
        {"huge outline count", FixedPart(0, 0x7FFFFFFF).Bytes() + tail, kUnexpected},
        {"negative outline count", FixedPart(1, -3).Bytes() + tail, kUnexpected},
        {"polygon outline of one point", FixedPart(0, 1).I32(0).I32(0).Bytes() + tail, kUnexpected},
        {"a record of another class in the object list",
         FixedPart(1, 0).U16(1).U16(0xFFFF).U16(1).U16(11).Chars("CTestRecord").Bytes() + tail,
         kUnexpected},
        {"a box shape in the net array",
         [] {
             ByteWriter w = FixedPart(1, 0);
             w.U16(0).U16(1).U16(0xFFFF).U16(1).U16(5).Chars("cRect");
             BoxRecord(w, 0, 1, {0, 0, 1, 1}, 0);
             return w.U16(0).U32(0).Bytes();
         }(),
         kUnexpected},
        {"a net record",
         FixedPart(1, 0).U16(0).U16(1).U16(0xFFFF).U16(1).U16(4).Chars("cNet").Bytes() +
             QByteArray(8, '\0'),
         kUnexpected},
        {"unknown class",
         FixedPart(1, 0).U16(1).U16(0xFFFF).U16(1).U16(5).Chars("cBlob").Bytes() + tail,
         kUnexpected},
        {"wrong schema",
         FixedPart(1, 0).U16(1).U16(0xFFFF).U16(2).U16(5).Chars("cRect").Bytes() +
             QByteArray(80, '\0') + tail,
         kUnexpected},
        {"reference to an object not read", FixedPart(1, 0).U16(1).U16(7).Bytes() + tail,
         kUnexpected},
        {"null object reference", FixedPart(1, 0).U16(1).U16(0).Bytes() + tail, kUnexpected},
        {"embedded items", FixedPart(1, 0).U16(0).U16(0).U16(0).U32(1).Bytes(), kUnexpected},
        {"data after the end", good + QByteArray(1, '\0'), kUnexpected},
        {"a box far outside the board",
         [] {
             ByteWriter w = FixedPart(1, 0);
             w.U16(1).NewClass("cRect");
             BoxRecord(w, 0, 1, {INT32_MAX - 1000, 0, INT32_MAX, 1000}, 0);
             return w.U16(0).U16(0).U32(0).Bytes();
         }(),
         kFailedOpen},
        // A box's Matrix was bounded from above only: a text squashed to 1/65,536 of its
        // height opened, and moved by a paste its rect went far past the limit, so that the
        // board saved but did not open again.
        {"a box of a nearly flat Matrix",
         [] {
             ByteWriter w = FixedPart(1, 0);
             w.U16(1).NewClass("cRect");
             w.U32(0).I32(1).I32(0).I32(0).I32(1000).I32(1000);
             for (double v : {1.0, 0.0, 0.0, 0.0, 1.0 / 65536, 0.0})
                 w.F64(v);
             return w.I32(0).U16(0).U16(0).U32(0).Bytes();
         }(),
         kFailedOpen},
        {"a board rectangle far out",
         [] {
             QByteArray bytes = FixedPart(1, 0).Bytes();
             const std::int32_t far = -INT32_MAX;
             std::memcpy(bytes.data() + 10, &far, 4);
             return bytes + ByteWriter().U16(0).U16(0).U16(0).U32(0).Bytes();
         }(),
         kFailedOpen},
        {"one object listed twice",
         [] {
             ByteWriter w = FixedPart(1, 0);
             w.U16(2).U16(0xFFFF).U16(1).U16(5).Chars("cRect");
             BoxRecord(w, 0, 1, {0, 0, 1, 1}, 0);
             return w.U16(2).U16(0).U16(0).U32(0).Bytes();
         }(),
         kFailedOpen},
    };

    MakeTemplates();
    ASSERT_TRUE(WriteTestFile(Path("open.pcb"), good));
    auto* pOpen = dynamic_cast<CTavopcbDoc*>(m_manager.OpenDocumentFile(Path("open.pcb")));
    ASSERT_NE(pOpen, nullptr);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const QString path = Path(QStringLiteral("bad%1.pcb").arg(i));
        ASSERT_TRUE(WriteTestFile(path, c.bytes));
        m_ui.ClearRecord();
        EXPECT_EQ(m_manager.OpenDocumentFile(path), nullptr);
        ASSERT_EQ(m_ui.Messages().size(), 1u);
        EXPECT_EQ(m_ui.LastMessage().section(QLatin1Char('\n'), 0, 0),
                  QString::fromLatin1(c.message));
        EXPECT_EQ(m_pBoards->GetDocumentCount(), 1u);
    }
    EXPECT_EQ(pOpen->GetObjectCount(), 4u);
    EXPECT_EQ(pOpen->StoreToBytes(), good);
}

TEST_F(DocumentFileTest, CutAndFlippedFilesNeverCrash)
{
    const QByteArray good = SampleBoard();
    const auto tryLoad = [](const QByteArray& bytes) {
        CTavopcbDoc doc;
        try {
            LoadBoard(doc, bytes);
        } catch (const CArchiveException&) {
            return false;
        }
        // Whatever loaded is a whole board that stores again.
        doc.StoreToBytes();
        return true;
    };
    for (qsizetype n = 0; n < good.size(); ++n)
        EXPECT_FALSE(tryLoad(good.left(n))) << "cut at " << n;

    std::mt19937 random(20261219);
    std::uniform_int_distribution<qsizetype> at(0, good.size() - 1);
    std::uniform_int_distribution<int> flips(1, 4);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 3000; ++i) {
        QByteArray bytes = good;
        for (int k = flips(random); k > 0; --k)
            bytes[at(random)] = static_cast<char>(byte(random));
        tryLoad(bytes);
    }
}

TEST_F(DocumentFileTest, BoardsCutAfterAnyByteAreRefusedWithoutTouchingWhatTheyRead)
{
    // Two footprints with identifier labels stored after them (or before them), a net across
    // them and a track between their pads: a file cut inside or after any record fails, and
    // emptying the half-read board must not follow its pointers into objects the reader
    // already freed.
    for (const bool labelsFirst : {false, true}) {
        SCOPED_TRACE(labelsFirst ? "labels first" : "labels last");
        CTavopcbDoc doc;
        AddLinkedPair(doc, labelsFirst);
        doc.ResolveNets();
        while (doc.ConnectivityIdleStep()) {
        }
        const QByteArray good = doc.StoreToBytes();

        const QString path = Path(QStringLiteral("cut.pcb"));
        ExpectCutsRefused(path, good, good.size() - 1);
        ASSERT_TRUE(doc.OnSaveDocument(path));
        CTavopcbDoc whole;
        ASSERT_TRUE(whole.OnOpenDocument(path));
        while (whole.ConnectivityIdleStep()) {
        }
        EXPECT_EQ(whole.StoreToBytes(), good);
    }
}

// A damaged file may name one text as the label of one footprint and as the child of a later
// one. The file is refused, whole or cut anywhere: a later footprint that failed part-way
// freed the text with its children while the first still named it as its label.
TEST_F(DocumentFileTest, ALabelThatIsAlsoAnotherFootprintsChildIsRefused)
{
    QByteArray bytes;
    {
        auto first = std::make_unique<cFootPrint>();
        first->SetId(QStringLiteral("U1"));
        auto second = std::make_unique<cFootPrint>();
        second->SetId(QStringLiteral("U2"));
        auto label = std::make_unique<cText>();
        label->SetText("U1");
        label->SetLayer(3);
        first->SetLabel(cFootPrint::kLabelId, label.get());
        second->AddChild(std::move(label));
        second->SetMatrix({1, 0, 10000.0, 0, 1, 0});
        CTavopcbDoc written;
        written.AddObject(std::move(first), 0);
        written.AddObject(std::move(second), 0);
        bytes = written.StoreToBytes();
    }
    ExpectCutsRefused(Path(QStringLiteral("label-child.pcb")), bytes, bytes.size());
}

TEST_F(DocumentFileTest, BoxesOfEveryKindStayBoxes)
{
    // A box's kind word is its type id, so a damaged file's box may carry a pad's, a text's,
    // a track's or a footprint's. On the board, among a footprint's children and in a paste
    // it stays an inert box that saves back as it came; a track that ends on one is refused.
    for (const std::int32_t kind : {3, 4, 5, 6, 7, 255}) {
        SCOPED_TRACE(kind);
        CTavopcbDoc doc;
        auto box = MakeBox(0, 0, 1000, 1000);
        box->SetKind(kind);
        cPCBObject* pBox = doc.AddObject(std::move(box), CTavopcbDoc::kSetDocument);
        auto fp = std::make_unique<cFootPrint>();
        auto child = MakeBox(0, 0, 1000, 1000);
        child->SetKind(kind);
        fp->AddChild(std::move(child));
        fp->RecalcBounds();
        cPCBObject* pFootprint = doc.AddObject(std::move(fp), CTavopcbDoc::kSetDocument);
        const QByteArray bytes = doc.StoreToBytes();
        CTavopcbDoc back;
        LoadBoard(back, bytes);
        EXPECT_EQ(back.StoreToBytes(), bytes);

        const QByteArray clip = CObjectArchive::Write(doc, {pBox, pFootprint});
        EXPECT_EQ(CObjectArchive::Read(clip, doc).size(), 2u);

        // A paste of the box and a track whose start names it: refused as damaged.
        auto track = std::make_unique<cTrack>();
        track->SetLayer(1);
        track->AddPoint({0, 0}, nullptr);
        track->AddPoint({5000, 0}, nullptr);
        track->SetStart(pBox);
        CArchive out(&doc);
        out.WriteCount(2);
        out.WriteObject(pBox);
        out.WriteObject(track.get());
        track->SetStart(nullptr);
        EXPECT_THROW(CObjectArchive::Read(out.TakeBuffer(), doc), CArchiveException);
    }
}

TEST_F(DocumentFileTest, DeeplyNestedFootprintsOpenSaveAndReopen)
{
    // Footprints nest as deep as a file's size allows: every walk over what was read, the
    // saving and the emptying of the board take them without running out of stack. Under the
    // thread checker the archive's stack segments are smaller, and so is the deepest board.
#if defined(__SANITIZE_THREAD__)
    constexpr int kDeepest = 10000;
#else
    constexpr int kDeepest = 100000;
#endif
    for (const int depth : {20, kDeepest}) {
        SCOPED_TRACE(depth);
        const QByteArray bytes = NestedFootprints(depth);
        const QString path = Path(QStringLiteral("nested.pcb"));
        ASSERT_TRUE(WriteTestFile(path, bytes));
        {
            CTavopcbDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(path));
            ASSERT_EQ(doc.GetObjectCount(), 1u);
            while (doc.ConnectivityIdleStep()) {
            }
            ASSERT_TRUE(doc.OnSaveDocument(path));
        }
        // Saved as it came, so the saved board opens as the hand-built one did.
        EXPECT_EQ(ReadTestFile(path), bytes);
        // A file cut inside the innermost levels is refused and leaves nothing behind.
        ASSERT_TRUE(WriteTestFile(path, bytes.left(bytes.size() - 40)));
        CTavopcbDoc cut;
        EXPECT_FALSE(cut.OnOpenDocument(path));
        EXPECT_EQ(cut.GetObjectCount(), 0u);
    }
}

TEST_F(DocumentFileTest, DeeplyNestedBoardWithoutRoomForStacksSavesAndOpensWholeOrFails)
{
    // Records too deep for the caller's stack go on on stacks of their own; when the system
    // refused one, the save wrote the board without the deep levels and said it succeeded.
    // Under an address-space limit too low for such a stack, the save and the open of a
    // board of nested footprints complete identically or fail with a message, and the file
    // already on disk stays as it was.
    LIMITED_TEST_UNDER_AN_ADDRESS_LIMIT();
    const QByteArray bytes = NestedFootprints(5000);
    const QString path = Path(QStringLiteral("nested.pcb"));
    const QString target = Path(QStringLiteral("saved.pcb"));
    const QByteArray old = QByteArrayLiteral("the board saved before");
    ASSERT_TRUE(WriteTestFile(path, bytes));
    ASSERT_TRUE(WriteTestFile(target, old));
    CTavopcbDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    limited::LimitAddressSpace(16 * 1024 * 1024);

    if (doc.OnSaveDocument(target)) {
        EXPECT_EQ(ReadTestFile(target), bytes);
    } else {
        EXPECT_EQ(ReadTestFile(target), old);
        ASSERT_EQ(m_ui.Messages().size(), 1u);
        // The short message, then where reading or writing stopped.
        EXPECT_EQ(m_ui.Messages()[0].text.section(QLatin1Char('\n'), 0, 0),
                  QStringLiteral("Failed to save document."));
    }
    m_ui.ClearRecord();
    CTavopcbDoc reopened;
    if (reopened.OnOpenDocument(path)) {
        EXPECT_EQ(reopened.GetObjectCount(), 1u);
        EXPECT_TRUE(m_ui.Messages().empty());
    } else {
        EXPECT_EQ(reopened.GetObjectCount(), 0u);
        ASSERT_EQ(m_ui.Messages().size(), 1u);
        EXPECT_EQ(m_ui.Messages()[0].text.section(QLatin1Char('\n'), 0, 0),
                  QStringLiteral("Failed to open document."));
    }
    EXPECT_EQ(ReadTestFile(path), bytes);
}

TEST_F(DocumentFileTest, AFarObjectAnywhereInABigBoardIsRefused)
{
    // Copies of a random board, enough objects that the checks after reading run in pieces on
    // several threads. A box far outside the limit first, in the middle or last in the list is
    // refused with the file's one message and nothing stays; without it the board opens with
    // the extents a full pass gives and saves as it came.
    constexpr std::size_t kNone = SIZE_MAX, kLast = SIZE_MAX - 1;
    const auto source = MakeRandomBoard(3);
    std::vector<cPCBObject*> all;
    for (const auto& pObject : source->GetObjects())
        all.push_back(pObject.get());
    const QByteArray clip = CObjectArchive::Write(*source, all);
    const auto build = [&](std::size_t farAt) {
        CTavopcbDoc doc;
        const auto addFar = [&] {
            doc.AddObject(MakeBox(100000000, 0, 100001000, 1000), CTavopcbDoc::kSetDocument);
        };
        while (doc.GetObjectCount() < 5000) {
            for (auto& pObject : CObjectArchive::Read(clip, doc)) {
                if (doc.GetObjectCount() == farAt)
                    addFar();
                doc.AddObject(std::move(pObject), CTavopcbDoc::kSetDocument);
            }
        }
        // Last, and outside everything else: the extents of the list's end count.
        doc.AddObject(MakeBox(1500000, 1500000, 1501000, 1501000), CTavopcbDoc::kSetDocument);
        if (farAt == kLast)
            addFar();
        return doc.StoreToBytes();
    };
    const QString path = Path(QStringLiteral("big.pcb"));
    for (const std::size_t farAt : {std::size_t{0}, std::size_t{2600}, kLast}) {
        SCOPED_TRACE(farAt);
        ASSERT_TRUE(WriteTestFile(path, build(farAt)));
        m_ui.ClearRecord();
        CTavopcbDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path));
        EXPECT_EQ(m_ui.LastMessage().section(QLatin1Char('\n'), 0, 0),
                  QStringLiteral("Failed to open document."));
        EXPECT_EQ(doc.GetObjectCount(), 0u);
    }
    const QByteArray sound = build(kNone);
    ASSERT_TRUE(WriteTestFile(path, sound));
    CTavopcbDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    const CRect extents = doc.GetExtents();
    while (doc.ConnectivityIdleStep()) {
    }
    EXPECT_EQ(doc.StoreToBytes(), sound);
    EXPECT_EQ(doc.GetExtents(), extents); // saving measures them again
}

// Parameter: the class of board object whose record is damaged.
class FarValuesTest : public DocumentFileTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FarValuesTest, AreRefusedOrHarmless)
{
    // An object of the class from a random board, alone in a board file and in a paste. Each
    // four bytes of its record in turn hold +-(2^31 - 1): a coordinate or length that far out
    // is refused with the file's one message; whatever opens is drawn, connected, filled,
    // turned and saved without overflowing.
    std::unique_ptr<CTavopcbDoc> source;
    cPCBObject* pSample = nullptr;
    for (std::uint32_t seed = 1; seed <= 40 && !pSample; ++seed) {
        source = MakeRandomBoard(seed);
        for (const auto& pObject : source->GetObjects())
            if (std::strcmp(pObject->GetRuntimeClass()->m_lpszClassName, GetParam()) == 0)
                pSample = pObject.get();
    }
    ASSERT_NE(pSample, nullptr);
    MakeTemplates();
    const QString path = Path(QStringLiteral("far.pcb"));
    const QByteArray clip = CObjectArchive::Write(*source, {pSample});
    const QByteArray head = FixedPart(1, 0).Bytes();
    const QByteArray tail = ByteWriter().U16(0).U16(0).U32(0).Bytes();
    int refused = 0;
    for (qsizetype at = 2; at + 4 <= clip.size(); ++at) {
        for (const std::int32_t v : {INT32_MAX, -INT32_MAX}) {
            SCOPED_TRACE(at);
            QByteArray bytes = clip;
            std::memcpy(bytes.data() + at, &v, 4);
            CTavopcbDoc board;
            try {
                CTavopcbDoc::OwnedObjects pasted = CObjectArchive::Read(bytes, board);
                board.AddWithUndo(pasted);
                UseBoard(board);
            } catch (const CArchiveException&) {
                ++refused;
            }
            ASSERT_TRUE(WriteTestFile(path, head + bytes + tail));
            m_ui.ClearRecord();
            if (CDocument* pOpened = m_manager.OpenDocumentFile(path)) {
                UseBoard(*static_cast<CTavopcbDoc*>(pOpened));
                pOpened->OnCloseDocument();
            } else {
                ASSERT_EQ(m_ui.Messages().size(), 1u);
                EXPECT_TRUE(m_ui.LastMessage().section(QLatin1Char('\n'), 0, 0) ==
                                QStringLiteral("Failed to open document.") ||
                            m_ui.LastMessage().section(QLatin1Char('\n'), 0, 0) ==
                                QStringLiteral("Unexpected file format."));
            }
        }
    }
    EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryClass, FarValuesTest,
                         ::testing::Values("cRect", "cArc", "cText", "cBitmap", "cDimLine", "cPad",
                                           "cPoly", "cPlane", "cTrack", "cFootPrint"),
                         [](const auto& param) { return std::string(param.param); });

// A damaged board's message names the file and where reading stopped: the byte offset, of
// the file's size, and inside an object's record its class. A text file that only has the
// board's name says the same way that it is no board.
TEST_F(DocumentFileTest, ADamagedBoardsMessageNamesTheFileTheRecordAndTheOffset)
{
    const QByteArray whole = MakeRandomBoard(3)->StoreToBytes();
    const QString path = Path(QStringLiteral("cut.pcb"));
    const qsizetype cut = whole.size() / 2;
    ASSERT_TRUE(WriteTestFile(path, whole.left(cut)));
    {
        CTavopcbDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path));
        const QStringList lines = m_ui.LastMessage().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 3) << m_ui.LastMessage().toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Unexpected file format."));
        EXPECT_EQ(lines[1], path);
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^Reading stopped at byte (\\d+) of (\\d+) in a "
                                              "(c\\w+) record: unexpected end of file\\.$"))
                .match(lines[2]);
        ASSERT_TRUE(match.hasMatch()) << lines[2].toStdString();
        EXPECT_LE(match.captured(1).toLongLong(), cut);
        EXPECT_GT(match.captured(1).toLongLong(), 150); // past the fixed part
        EXPECT_EQ(match.captured(2).toLongLong(), cut);
    }
    ASSERT_TRUE(WriteTestFile(path, "board outline 100 x 80\n"));
    CTavopcbDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(path));
    EXPECT_EQ(m_ui.LastMessage(),
              QStringLiteral("Failed to open document.\n%1\nReading stopped at byte 2 of 23: not a "
                             "board file.")
                  .arg(path));
}

TEST_F(DocumentFileTest, FailedSaveReportsAndKeepsThePreviousFile)
{
    const QByteArray previous = SampleBoard();
    ASSERT_TRUE(WriteTestFile(Path("keep.pcb"), previous));
    CTavopcbDoc doc;
    doc.AddObject(std::make_unique<CUnstorable>(), 0);
    EXPECT_FALSE(doc.OnSaveDocument(Path("keep.pcb")));
    // The reason follows the short message: a failed save says why.
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Failed to save document.\n%1\nclass cannot be "
                                                 "stored.")
                                      .arg(QDir::toNativeSeparators(Path("keep.pcb"))));
    EXPECT_EQ(ReadTestFile(Path("keep.pcb")), previous);
}

// A writable board in a folder the user cannot write fails to save, as the save writes a new
// file beside it and renames it: the message says that the folder is not writable. It runs
// as an ordinary user (the administrator may write anyway), in a child process of its own.
TEST_F(DocumentFileTest, SavingInAFolderThatCannotBeWrittenSaysSo)
{
    const QByteArray board = SampleBoard();
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                std::_Exit(3);
            QTemporaryDir dir(QStringLiteral("/tmp/tavo-readonly-XXXXXX"));
            const QString path = dir.filePath(QStringLiteral("board.pcb"));
            if (!dir.isValid() || !WriteTestFile(path, board))
                std::_Exit(4);
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            CTavopcbDoc doc;
            const bool failed = doc.OnOpenDocument(path) && !doc.OnSaveDocument(path);
            const QString expected =
                QStringLiteral("Failed to save document.\n%1\nThe folder %2 is not writable")
                    .arg(path, dir.path());
            const bool said = m_ui.LastMessage().startsWith(expected);
            const bool kept = ReadTestFile(path) == board;
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
            dir.remove();
            if (!failed || !said || !kept)
                std::fprintf(stderr, "failed %d kept %d message: %s\n", failed, kept,
                             m_ui.LastMessage().toLocal8Bit().constData());
            std::_Exit(failed && said && kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(DocumentFileTest, TemplateOpensAsNewUntitledBoard)
{
    const QByteArray bytes = SampleBoard();
    ASSERT_TRUE(WriteTestFile(Path("two layer.btm"), bytes));
    MakeTemplates();
    EXPECT_EQ(m_manager.OpenDocumentFile(Path("two layer.btm")), nullptr);
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_EQ(m_pTemplates->GetDocumentCount(), 0u);
    ASSERT_EQ(m_pBoards->GetDocumentCount(), 1u);
    auto* pBoard = dynamic_cast<CTavopcbDoc*>(m_pBoards->GetDocuments().front());
    ASSERT_NE(pBoard, nullptr);
    EXPECT_EQ(pBoard->GetTitle(), QStringLiteral("Untitled1"));
    EXPECT_TRUE(pBoard->GetPathName().isEmpty());
    ASSERT_EQ(pBoard->GetObjectCount(), 4u);
    for (const auto& pObject : pBoard->GetObjects())
        EXPECT_EQ(pObject->GetDocument(), pBoard);
    EXPECT_EQ(pBoard->GetOutlinePoints(), kPentagon);
    EXPECT_EQ(pBoard->GetOrigin(), (CPoint{1234, -4321}));
    // Everything the template held is now the board's: it stores the template's bytes.
    EXPECT_EQ(pBoard->StoreToBytes(), bytes);
}
