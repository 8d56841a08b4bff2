#include "document/CGroupObjectsCmd.h"
#include "document/CTavopcbDoc.h"
#include "model/CDRCErrorList.h"
#include "model/CLinkArray.h"
#include "model/CRecordingDrawContext.h"
#include "model/DesignRuleValues.h"
#include "model/LayerTable.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cRect.h"
#include "model/cText.h"
#include "platform/CArchive.h"
#include "tests/model/PadTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A label text's record after its class tag: the box shape (stroke font flag, Top Overlay),
// the default 60-byte font record, the text and the owner reference.
ByteWriter& Label(ByteWriter& w, CRect box, const char* text, std::uint16_t owner)
{
    w.BoxPart(cText::kFlagStroke, 3, box, 0);
    w.I32(3000).I32(750).I32(0).I32(0).I32(250).U32(0).U32(0).Chars("standard");
    for (int i = 8; i < 32; ++i)
        w.U8(0);
    return w.Str(text).U16(owner);
}

constexpr double kIdentity[6] = {1, 0, 0, 0, 1, 0};

std::unique_ptr<cFootPrint> MakeFootprint()
{
    auto fp = std::make_unique<cFootPrint>();
    fp->SetId(QStringLiteral("U7"));
    fp->SetDescription(QStringLiteral("74HC595"));
    fp->SetName(QStringLiteral("DIP16"));
    fp->SetOrigin({-5, 7});
    auto pad = MakePad(cPad::kThroughHole, PadShape::kRound, 0, 0, 1600, 1600);
    pad->SetPinName(QStringLiteral("1"));
    fp->AddChild(std::move(pad));
    fp->RecalcBounds();
    fp->SetMatrix({1, 0, 1000, 0, 1, 2000});
    return fp;
}

QByteArray Store(const cFootPrint& fp)
{
    CArchive ar;
    ar.WriteObject(&fp);
    return ar.TakeBuffer();
}

// The footprint record of MakeFootprint with a description label and an ID label inline and
// no name label; a rectangle child stands for the pad (the pad record has its own tests).
ByteWriter FootprintBytes(std::uint32_t flags, bool depth)
{
    ByteWriter w;
    w.NewClass("cFootPrint").U32(flags).I32(0).I32(-800).I32(-800).I32(800).I32(800);
    for (double v : {1.0, 0.0, 1000.0, 0.0, 1.0, 2000.0})
        w.F64(v);
    // Description label first (class 3, object 4), then the ID label (object 5), no name.
    Label(w.NewClass("cText"), {0, 0, 10, 10}, "74HC595", 0x0002);
    Label(w.U16(0x8003), {20, 20, 30, 30}, "U7", 0x0002);
    w.U16(0);
    w.Str("U7").Str("74HC595").Str("DIP16").I32(-5).I32(7);
    if (depth)
        w.I32(1500);
    w.U16(1).NewClass("cRect").BoxPart(0, 1, {-800, -800, 800, 800}, 0);
    return w;
}

struct Loaded {
    std::vector<std::unique_ptr<CObject>> owned;
    cFootPrint* fp = nullptr;
};

Loaded Load(const QByteArray& bytes)
{
    Loaded result;
    CArchive in(bytes);
    auto owned = in.ReadOwnedObjectT<cFootPrint>();
    result.fp = owned.get();
    result.owned.push_back(std::move(owned));
    // The labels belong to the board.
    for (std::int32_t slot : {cFootPrint::kLabelDescription, cFootPrint::kLabelId})
        if (cPCBObject* p = result.fp->GetLabel(slot))
            result.owned.push_back(in.Claim(p));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(in.UnclaimedCount(), 0u);
    return result;
}

TEST(FootPrintTest, RecordMatchesHandBuiltBytesWithAndWithoutTheDepthWord)
{
    for (const bool depth : {false, true}) {
        SCOPED_TRACE(depth ? "depth" : "no depth");
        const std::uint32_t flags = depth ? cFootPrint::kFlagDepth : 0;
        const QByteArray bytes = FootprintBytes(flags, depth).Bytes();
        Loaded loaded = Load(bytes);
        cFootPrint& fp = *loaded.fp;
        EXPECT_EQ(fp.GetId(), QStringLiteral("U7"));
        EXPECT_EQ(fp.GetDescription(), QStringLiteral("74HC595"));
        EXPECT_EQ(fp.GetName(), QStringLiteral("DIP16"));
        EXPECT_EQ(fp.GetOrigin(), (CPoint{-5, 7}));
        EXPECT_EQ(fp.GetDepth(), depth ? 1500 : -1);
        ASSERT_NE(fp.GetLabel(cFootPrint::kLabelDescription), nullptr);
        EXPECT_EQ(fp.GetLabel(cFootPrint::kLabelDescription)->GetText(), "74HC595");
        EXPECT_EQ(fp.GetLabel(cFootPrint::kLabelId)->GetText(), "U7");
        EXPECT_EQ(fp.GetLabel(cFootPrint::kLabelId)->GetOwner(), &fp);
        EXPECT_EQ(fp.GetLabel(cFootPrint::kLabelName), nullptr);
        ASSERT_EQ(fp.GetChildren().size(), 1u);
        EXPECT_EQ(Store(fp).toHex(), bytes.toHex());
    }

    // A footprint of its own: setting bit 2 adds the depth word after the origin.
    auto fp = MakeFootprint();
    fp->SetDepth(1500);
    const QByteArray without = Store(*fp);
    fp->cPCBObject::SetFlags(cFootPrint::kFlagDepth, cFootPrint::kFlagDepth); // not the children
    const QByteArray with = Store(*fp);
    EXPECT_EQ(with.size(), without.size() + 4);
    const qsizetype origin = without.indexOf(QByteArray("\x05"
                                                        "DIP16")) +
                             6;
    EXPECT_EQ(with.mid(origin + 8, 4), QByteArray("\xDC\x05\x00\x00", 4));
    Loaded back = Load(with);
    EXPECT_EQ(back.fp->GetDepth(), 1500);
    auto* pPad = static_cast<cPad*>(back.fp->GetChildren()[0].get());
    EXPECT_EQ(pPad->GetFootprint(), back.fp);
}

TEST(FootPrintTest, MalformedChildrenAndLabelsAreCleanLoadErrors)
{
    const auto head = [](ByteWriter& w) {
        w.NewClass("cFootPrint").U32(0).I32(0).I32(0).I32(0).I32(0).I32(0);
        for (double v : kIdentity)
            w.F64(v);
    };
    ByteWriter wrongLabel;
    head(wrongLabel);
    wrongLabel.NewClass("cRect").BoxPart(0, 3, {0, 0, 1, 1}, 0);

    ByteWriter selfLabel;
    head(selfLabel);
    selfLabel.U16(0x0002);

    ByteWriter selfChild;
    head(selfChild);
    selfChild.U16(0).U16(0).U16(0).Str("").Str("").Str("").I32(0).I32(0).U16(1).U16(0x0002);

    // The label is a board object read inside the record, and the child names it too.
    ByteWriter labelAsChild;
    head(labelAsChild);
    Label(labelAsChild.NewClass("cText"), {0, 0, 1, 1}, "", 0x0002);
    labelAsChild.U16(0).U16(0).Str("").Str("").Str("").I32(0).I32(0).U16(1).U16(0x0004);

    ByteWriter emptyChild;
    head(emptyChild);
    emptyChild.U16(0).U16(0).U16(0).Str("").Str("").Str("").I32(0).I32(0).U16(1).U16(0);

    const struct {
        const char* name;
        QByteArray bytes;
    } kCases[] = {
        {"label of another class", wrongLabel.Bytes()},
        {"label that is the footprint", selfLabel.Bytes()},
        {"footprint that contains itself", selfChild.Bytes()},
        {"child that is a board object", labelAsChild.Bytes()},
        {"empty child", emptyChild.Bytes()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        CArchive in(c.bytes);
        EXPECT_THROW(in.ReadOwnedObjectT<cFootPrint>(), CArchiveException);
    }
}

TEST(FootPrintTest, DeeplyNestedFootprintsLoadAndStoreBack)
{
    // Footprints grouped into footprints, each the only child of the one before besides a pad.
    std::unique_ptr<cFootPrint> fp = MakeFootprint();
    for (int level = 0; level < 40; ++level) {
        auto outer = MakeFootprint();
        outer->AddChild(std::move(fp));
        outer->RecalcBounds();
        fp = std::move(outer);
    }
    const QByteArray bytes = Store(*fp);
    CArchive in(bytes);
    std::unique_ptr<cFootPrint> back = in.ReadOwnedObjectT<cFootPrint>();
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(in.UnclaimedCount(), 0u);
    EXPECT_EQ(Store(*back), bytes);
}

TEST(FootPrintTest, ChildThatIsADocumentObjectFailsTheBoardLoad)
{
    CTavopcbDoc doc;
    doc.AddObject(MakePad(cPad::kVia, PadShape::kRound, 0, 0, 600, 600, 300), 0);
    auto fp = std::make_unique<cFootPrint>();
    doc.AddObject(std::move(fp), 0);
    CArchive out(&doc);
    doc.Serialize(out);
    QByteArray bytes = out.Buffer();
    // The footprint's empty child list (the WORD before the net count, the component count
    // and the DWORD item count) becomes one child: a back reference to the via, object 2.
    const qsizetype at = bytes.size() - 8 - 2;
    ASSERT_EQ(bytes.mid(at, 2), QByteArray("\x00\x00", 2));
    bytes.replace(at, 2, QByteArray("\x01\x00\x02\x00", 4));
    doc.DeleteContents();
    CArchive in(bytes, &doc);
    EXPECT_THROW(doc.Serialize(in), CArchiveException);
}

TEST(FootPrintTest, ToolTipNamesTheFootprint)
{
    cFootPrint fp;
    fp.SetName(QStringLiteral("DIP14"));
    EXPECT_EQ(fp.GetToolTip(), QStringLiteral("Unidentified Footprint\nName: DIP14"));
    fp.SetId(QStringLiteral("U3"));
    fp.SetDescription(QString(300, QLatin1Char('x')));
    EXPECT_TRUE(fp.GetToolTip().startsWith(QStringLiteral("U3\nName: DIP14\nDescription: x")));
    EXPECT_EQ(fp.GetToolTip().size(), cFootPrint::kToolTipLength);
}

TEST(FootPrintTest, BottomSideMirrorsTheChildrensLayers)
{
    cFootPrint fp;
    fp.AddChild(
        MakePad(cPad::kSurfaceMount, PadShape::kRectangular, 0, 0, 1000, 500, 0, kLayerTop));
    fp.RecalcBounds();
    EXPECT_TRUE(fp.IsOnLayer(kLayerTop));
    fp.SetBottom(true);
    EXPECT_TRUE(fp.GetLayerMask() & (1u << kLayerBottom));
    EXPECT_FALSE(fp.GetLayerMask() & (1u << kLayerTop));
    EXPECT_TRUE(fp.IsOnLayer(kLayerBottom));
    EXPECT_FALSE(fp.IsOnLayer(kLayerTop));
    EXPECT_EQ(fp.IntersectsRect({-10, -10, 10, 10}) & (1u << kLayerBottom), 1u << kLayerBottom);

    // Its pad draws when the context draws the Bottom layer, and the context's layer and
    // Matrix are the caller's again afterwards.
    CRecordingDrawContext dc;
    for (std::int32_t layer : {kLayerTop, kLayerBottom}) {
        dc.Clear();
        dc.SetLayer(layer, 0);
        const Matrix before = dc.GetMatrix();
        fp.Draw(dc);
        // The children see the mirrored layer while they draw.
        EXPECT_EQ(dc.DrawCallsOnLayer(MirrorLayer(layer)).empty(), layer == kLayerTop);
        EXPECT_EQ(dc.GetLayer(), layer);
        EXPECT_EQ(dc.GetMatrix(), before);
    }
}

TEST(FootPrintTest, LayerSearchesMeetTheSameLayersOnEitherSide)
{
    // A search's layer test asks a footprint only for a child on the layers searched; it
    // must answer as the union of the children's (mirrored) masks does, on both sides and
    // whichever child comes first.
    cFootPrint fp;
    fp.AddChild(
        MakePad(cPad::kSurfaceMount, PadShape::kRectangular, 0, 0, 1000, 500, 0, kLayerTop));
    fp.AddChild(MakePad(cPad::kHoleOnly, PadShape::kRound, 3000, 0, 1000, 1000, 800));
    fp.AddChild(MakePad(cPad::kThroughHole, PadShape::kRound, 6000, 0, 1600, 1600, 800));
    fp.RecalcBounds();
    for (const bool bottom : {false, true}) {
        fp.SetBottom(bottom);
        std::vector<std::uint32_t> masks{0u, 0xFFFFFFFFu, 0xA00000u | (1u << kLayerBottom)};
        for (std::int32_t layer = 0; layer < 32; ++layer)
            masks.push_back(1u << layer);
        for (const std::uint32_t mask : masks) {
            SCOPED_TRACE(testing::Message() << "bottom " << bottom << " mask " << mask);
            EXPECT_EQ(fp.MeetsLayerMask(mask), (fp.GetLayerMask() & mask) != 0);
        }
    }
    EXPECT_FALSE(cFootPrint().MeetsLayerMask(0xFFFFFFFFu));
}

TEST(FootPrintTest, LabelsAndTextsFollowEachOther)
{
    cFootPrint fp;
    fp.SetId(QStringLiteral("U1"));
    fp.SetName(QStringLiteral("SO8"));
    cText id;
    cText name;
    fp.SetLabel(cFootPrint::kLabelId, &id);
    fp.SetLabel(cFootPrint::kLabelName, &name);
    fp.SyncLabels(0);
    EXPECT_EQ(id.GetText(), "U1");
    EXPECT_EQ(name.GetText(), "SO8");
    id.SetTextBytes("U\xE4"
                    "2");
    fp.SyncLabels(1);
    EXPECT_EQ(fp.GetId(), QString::fromLatin1("U\xE4"
                                              "2"));
    EXPECT_EQ(fp.GetDescription(), QString());
    // A label taken out of its slot no longer names the footprint.
    fp.SetLabel(cFootPrint::kLabelName, nullptr);
    EXPECT_EQ(name.GetOwner(), nullptr);
    EXPECT_EQ(id.GetOwner(), &fp);
    EXPECT_EQ(id.LabelSlot(), cFootPrint::kLabelId);
}

TEST(FootPrintTest, PlacementAnchorsAndMirror)
{
    cFootPrint empty;
    empty.SetOrigin({3, 4});
    EXPECT_EQ(empty.GetAnchorCount(), 10);
    EXPECT_EQ(empty.GetAnchorPoint(1), (CPoint{3, 4}));
    EXPECT_EQ(empty.GetAnchorPoint(10), (CPoint{0, 0}));

    auto fp = MakeFootprint();
    fp->AddChild(MakePad(cPad::kThroughHole, PadShape::kRound, 0, -2540, 1600, 1600));
    fp->RecalcBounds();
    EXPECT_EQ(fp->GetAnchorCount(), 3);
    EXPECT_EQ(fp->GetAnchorPoint(1), (CPoint{995, 2007}));
    EXPECT_EQ(fp->GetAnchorPoint(3), (CPoint{1000, -540}));
    EXPECT_EQ(fp->GetBoundingRect(), (CRect{200, -1340, 1800, 2800}));

    // About a vertical line through its centre it stays where it is.
    const CRect before = fp->GetBoundingRect();
    fp->Mirror(1000, 0, 1000, 100);
    EXPECT_EQ(fp->GetBoundingRect(), before);
    fp->Rotate(900, 1000, 2000, nullptr);
    EXPECT_EQ(fp->GetAnchorPoint(3), (CPoint{3540, 2000}));
    EXPECT_EQ(fp->FindPad(QStringLiteral("1")), fp->GetChildren()[0].get());
    EXPECT_EQ(fp->FindPad(QStringLiteral("2")), nullptr);
    EXPECT_FALSE(fp->AllPadsSurfaceMount());
}

TEST(FootPrintTest, CloneAndTakeOverLinksMoveNetsAndLabels)
{
    CTavopcbDoc doc;
    auto fp = MakeFootprint();
    cFootPrint* pFp = fp.get();
    auto* pPad = static_cast<cPad*>(pFp->GetChildren()[0].get());
    cNet net(QStringLiteral("GND"));
    pPad->SetNet(&net);
    net.AddPad(pPad);
    cText label;
    pFp->SetLabel(cFootPrint::kLabelName, &label);

    auto clone = pFp->Clone(&doc);
    auto& copy = static_cast<cFootPrint&>(*clone);
    ASSERT_EQ(copy.GetChildren().size(), 1u);
    auto* pCopyPad = static_cast<cPad*>(copy.GetChildren()[0].get());
    EXPECT_EQ(pCopyPad->GetFootprint(), &copy);
    EXPECT_EQ(pCopyPad->GetDocument(), &doc);
    EXPECT_EQ(copy.GetLabel(cFootPrint::kLabelName), nullptr);
    EXPECT_EQ(copy.GetMatrix(), pFp->GetMatrix());

    CLinkArray links;
    std::vector<cPCBObject*> set{pFp};
    links.Collect(set);
    ASSERT_EQ(links.GetCount(), 2); // the pad's net, then the name label
    EXPECT_EQ(links[1].kind, cFootPrint::kLabelName);
    EXPECT_EQ(links[1].pTarget, &label);

    pFp->TakeOverLinks(&copy);
    EXPECT_EQ(copy.GetLabel(cFootPrint::kLabelName), &label);
    EXPECT_EQ(pFp->GetLabel(cFootPrint::kLabelName), nullptr);
    EXPECT_EQ(pCopyPad->GetNet(), &net);
    EXPECT_EQ(net.GetPads(), std::vector<cPad*>{pCopyPad});
    std::vector<cPCBObject*> linked;
    copy.AddLinkedObjects(linked);
    EXPECT_EQ(linked, std::vector<cPCBObject*>{&label});
    pCopyPad->SetNet(nullptr);
}

} // namespace

namespace {

TEST(FootPrintTest, BoardWithLabelsRoundTripsAndLabelsMustBeBoardTexts)
{
    CTavopcbDoc doc;
    auto fp = MakeFootprint();
    auto label = std::make_unique<cText>();
    label->SetTextBytes("U7");
    label->SetLayer(3);
    cFootPrint* pFp = fp.get();
    pFp->SetLabel(cFootPrint::kLabelId, label.get());
    // A second text that names the footprint as its owner without being one of its labels.
    auto stray = std::make_unique<cText>();
    stray->SetOwner(pFp);
    doc.AddObject(std::move(label), CTavopcbDoc::kSetDocument);
    doc.AddObject(std::move(fp), CTavopcbDoc::kSetDocument);
    doc.AddObject(std::move(stray), CTavopcbDoc::kSetDocument);
    const QByteArray bytes = doc.StoreToBytes();

    CTavopcbDoc back;
    {
        CArchive in(bytes, &back);
        back.Serialize(in);
    }
    ASSERT_EQ(back.GetObjectCount(), 3u);
    auto it = back.GetObjects().begin();
    auto* pLabel = static_cast<cText*>(it->get());
    auto* pBackFp = static_cast<cFootPrint*>((++it)->get());
    auto* pStray = static_cast<cText*>((++it)->get());
    EXPECT_EQ(pBackFp->GetLabel(cFootPrint::kLabelId), pLabel);
    EXPECT_EQ(pLabel->GetOwner(), pBackFp);
    EXPECT_EQ(pStray->GetOwner(), nullptr);

    // Made into a child of a second footprint, the label is no board object any more.
    auto holder = std::make_unique<cFootPrint>();
    std::unique_ptr<cPCBObject> taken = doc.RemoveObject(pFp->GetLabel(cFootPrint::kLabelId), 0);
    holder->AddChild(std::move(taken));
    doc.AddObject(std::move(holder), CTavopcbDoc::kSetDocument);
    const QByteArray bad = doc.StoreToBytes();
    CTavopcbDoc failed;
    CArchive in(bad, &failed);
    EXPECT_THROW(failed.Serialize(in), CArchiveException);
    // As a failed open does: the half-read board goes while the archive holds what it read.
    failed.DeleteContents();
}

} // namespace

namespace {

// A footprint at (10000, 0) with one round pad and one copper box on Top, and a bottom-side
// twin; the board's own copper is checked against their children where they are placed.
TEST(FootPrintTest, BoardCopperIsCheckedAgainstFootprintChildrenWhereTheyArePlaced)
{
    CTavopcbDoc doc;
    auto fp = std::make_unique<cFootPrint>();
    fp->AddChild(MakePad(cPad::kThroughHole, PadShape::kRound, 0, 0, 1600, 1600));
    auto box = std::make_unique<cRect>();
    box->SetLayer(kLayerTop);
    box->SetBox({2000, -500, 3000, 500});
    cPCBObject* pChildBox = fp->AddChild(std::move(box));
    fp->RecalcBounds();
    fp->SetMatrix({1, 0, 10000, 0, 1, 0});
    cPCBObject* pFp = doc.AddObject(std::move(fp), CTavopcbDoc::kSetDocument);
    cPCBObject* pChildPad = static_cast<cFootPrint*>(pFp)->GetChildren()[0].get();

    DesignRuleValues rules = DesignRuleValues::Defaults();
    rules.Value(DesignRule::kClearance) = 300;
    // A board box 100 from the child box (13000..) and one touching the child pad.
    auto near = std::make_unique<cRect>();
    near->SetLayer(kLayerTop);
    near->SetBox({13100, -500, 14000, 500});
    cPCBObject* pNear = doc.AddObject(std::move(near), CTavopcbDoc::kSetDocument);
    auto touching = std::make_unique<cRect>();
    touching->SetLayer(kLayerTop);
    touching->SetBox({8000, -300, 9300, 300});
    cPCBObject* pTouching = doc.AddObject(std::move(touching), CTavopcbDoc::kSetDocument);

    CDRCErrorList& errors = doc.GetErrorList();
    EXPECT_EQ(pNear->CheckDRC(rules, errors, nullptr, false), 1);
    ASSERT_EQ(errors.GetCount(), 1u);
    EXPECT_EQ(errors.GetAt(0).GetType(), DRCError::kClearance);
    EXPECT_TRUE(errors.GetAt(0).Involves(pChildBox));
    EXPECT_EQ(pTouching->CheckDRC(rules, errors, nullptr, false), 0);
    EXPECT_EQ(errors.GetCount(), 1u);
    ASSERT_NE(pTouching->GetGroup(), nullptr);
    EXPECT_EQ(pTouching->GetGroup(), pChildPad->GetGroup());

    // On the bottom side the child box lies on Bottom: the board box on Top is no partner.
    doc.ClearConnectivity(false);
    errors.RemoveAll();
    static_cast<cFootPrint*>(pFp)->SetBottom(true);
    pNear->SetFlags(0, cPCBObject::kFlagVisited);
    EXPECT_EQ(pNear->CheckDRC(rules, errors, nullptr, false), 0);
    EXPECT_EQ(errors.GetCount(), 0u);
}

} // namespace

namespace {

TEST(FootPrintTest, GroupingObjectsNumbersUnnamedPadsAndUndoGivesEverythingBack)
{
    CTavopcbDoc doc;
    cNet* pNet = nullptr;
    {
        auto net = std::make_unique<cNet>(QStringLiteral("GND"));
        pNet = net.get();
        doc.AddNet(std::move(net));
    }
    std::vector<cPCBObject*> objects;
    const char* kNames[] = {"", "A", ""};
    for (int i = 0; i < 3; ++i) {
        auto pad = MakePad(cPad::kThroughHole, PadShape::kRound, 1000 * i, 0, 600, 600, 300);
        pad->SetPinName(QString::fromLatin1(kNames[i]));
        objects.push_back(doc.AddObject(std::move(pad), CTavopcbDoc::kSetDocument));
    }
    auto* pFirst = static_cast<cPad*>(objects[0]);
    pFirst->SetNet(pNet);
    pNet->AddPad(pFirst);

    auto fp = std::make_unique<cFootPrint>();
    fp->SetDocument(&doc);
    auto command = std::make_unique<CGroupObjectsCmd>(std::move(fp), objects);
    CGroupObjectsCmd* pCommand = command.get();
    ASSERT_TRUE(doc.GetHistory().Execute(std::move(command)));
    cFootPrint* pFp = pCommand->GetFootprint();
    ASSERT_EQ(doc.GetObjectCount(), 1u);
    EXPECT_EQ(doc.GetObjects().front().get(), pFp);
    ASSERT_EQ(pFp->GetChildren().size(), 3u);
    QStringList names;
    for (const auto& pChild : pFp->GetChildren()) {
        names << static_cast<cPad*>(pChild.get())->GetPinName();
        EXPECT_EQ(static_cast<cPad*>(pChild.get())->GetFootprint(), pFp);
    }
    EXPECT_EQ(names, QStringList({"1", "A", "2"}));
    EXPECT_EQ(pFp->GetRect(), (CRect{-300, -300, 2300, 300}));
    EXPECT_EQ(pFirst->GetNet(), nullptr);
    EXPECT_TRUE(pNet->GetPads().empty());
    EXPECT_EQ(pCommand->GetDescription(), QStringLiteral("group objects"));

    ASSERT_TRUE(doc.GetHistory().Undo());
    ASSERT_EQ(doc.GetObjectCount(), 3u);
    names.clear();
    for (const auto& pObject : doc.GetObjects()) {
        names << static_cast<cPad*>(pObject.get())->GetPinName();
        EXPECT_EQ(static_cast<cPad*>(pObject.get())->GetFootprint(), nullptr);
    }
    EXPECT_EQ(names, QStringList({"", "A", ""}));
    EXPECT_EQ(pFirst->GetNet(), pNet);
    EXPECT_EQ(pNet->GetPads(), std::vector<cPad*>{pFirst});

    ASSERT_TRUE(doc.GetHistory().Redo());
    EXPECT_EQ(doc.GetObjectCount(), 1u);
}

} // namespace
