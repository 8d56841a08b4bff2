#include "document/CTavopcbDoc.h"
#include "model/CDRCError.h"
#include "model/CDRCErrorList.h"
#include "model/DesignRuleValues.h"
#include "model/LayerTable.h"
#include "model/StrokeFont.h"
#include "model/cBitmap.h"
#include "model/cDimLine.h"
#include "model/cFootPrint.h"
#include "model/cText.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/model/FakeFootprint.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class TextPlacementTest : public ::testing::Test {
protected:
    void SetUp() override { SetStrokeFontFolder(QStringLiteral(TAVO_BUILD_DIR)); }

    // A footprint (not in the document: only its labels are searched) with one child.
    FakeFootprint m_fp;
    CTavopcbDoc m_doc;

    cText* AddLabel(int slot, const char* text, std::int32_t height = 1000)
    {
        auto t = std::make_unique<cText>();
        FontRecord f = FontRecord::Default();
        f.lfHeight = height;
        f.lfWeight = 100;
        t->SetFont(f);
        t->SetLayer(kLayerTopOverlay);
        t->SetBox({0, 0, 0, 0});
        t->SetText(text);
        cText* p = static_cast<cText*>(m_doc.AddObject(std::move(t), CTavopcbDoc::kSetDocument));
        m_fp.Attach(slot, *p);
        return p;
    }
};

} // namespace

TEST_F(TextPlacementTest, LabelsGoAboveTheirFootprintAndClearTheOtherLabels)
{
    m_fp.AddChild({0, 0, 20000, 10000}, kLayerTop);
    cText* id = AddLabel(IFootprint::kLabelIdentifier, "U1");
    id->AutoPlaceLabel();
    CRect r = id->GetRect().Normalized();
    // Centred above.
    EXPECT_EQ(r.top, 10000);
    EXPECT_NEAR((r.left + r.right) / 2, 10000, 1);

    // The name wants the same place and is pushed further up, clear of the identifier.
    cText* name = AddLabel(IFootprint::kLabelName, "DIP8");
    ASSERT_TRUE(
        name->PlaceLabel(m_fp.GetBoundingRect(), cText::kAlignCentre, cText::kPlaceAbove, false));
    const CRect n = name->GetRect().Normalized();
    EXPECT_GE(n.top, id->GetBoundingRect().bottom);

    // Something else in the way: every position but the forced one fails.
    auto block = std::make_unique<cRect>();
    block->SetLayer(kLayerTopOverlay);
    block->SetBox({-50000, -50000, 50000, 50000});
    m_doc.AddObject(std::move(block), CTavopcbDoc::kSetDocument);
    cText* desc = AddLabel(IFootprint::kLabelDescription, "Op amp");
    const CRect before = desc->GetRect();
    EXPECT_FALSE(
        desc->PlaceLabel(m_fp.GetBoundingRect(), cText::kAlignRight, cText::kPlaceBelow, false));
    EXPECT_EQ(desc->GetRect(), before);
    desc->AutoPlaceLabel();
    r = desc->GetRect().Normalized();
    EXPECT_EQ(r.left, 0); // left aligned
    EXPECT_GE(r.top, 10000);
}

// A label of almost no height (a tiny font from a file) steps by its height: each search is
// bounded, and the automatic placement still ends with a position.
TEST_F(TextPlacementTest, ALabelOfTinyHeightStillEndsItsSearch)
{
    m_fp.AddChild({0, 0, 20000, 10000}, kLayerTop);
    cText* flat = AddLabel(IFootprint::kLabelName, "X", 1000);
    // Another label of the footprint in the document, 30 mm high where the flat one lands,
    // but not in the owner's slots (a slot taken over by a copy).
    auto other = std::make_unique<cText>();
    other->SetLayer(kLayerTopOverlay);
    other->SetBox({-1000, 9000, 30000, 40000});
    other->SetOwner(&m_fp);
    m_doc.AddObject(std::move(other), CTavopcbDoc::kSetDocument);
    // One micrometre a step through a label 30 mm high: the search gives up, the box stays.
    flat->SetBox({0, 0, 3000, 1});
    EXPECT_FALSE(
        flat->PlaceLabel(m_fp.GetBoundingRect(), cText::kAlignLeft, cText::kPlaceAbove, false));
    EXPECT_EQ(flat->GetRect(), (CRect{0, 0, 3000, 1}));
    // Automatic placement goes on to the free places below the footprint.
    flat->AutoPlaceLabel();
    EXPECT_EQ(flat->GetRect().Normalized(), (CRect{8500, -1, 11500, 0}));
    // A box without height meets nothing and is placed at once.
    flat->SetBox({0, 0, 3000, 0});
    EXPECT_TRUE(
        flat->PlaceLabel(m_fp.GetBoundingRect(), cText::kAlignLeft, cText::kPlaceAbove, false));
}

TEST_F(TextPlacementTest, CopperTextKeepsClearanceFromObjectsAndFootprintChildren)
{
    DesignRuleValues rules = DesignRuleValues::Defaults();
    rules.Value(DesignRule::kClearance) = 300;
    auto t = std::make_unique<cText>();
    t->SetLayer(kLayerBottom);
    t->SetBox({0, 0, 0, 0});
    t->SetText("COPPER");
    cText* text = static_cast<cText*>(m_doc.AddObject(std::move(t), CTavopcbDoc::kSetDocument));
    const CRect box = text->GetRect().Normalized();

    // Touching copper is a violation like one too near; one far enough is not.
    auto near = std::make_unique<cRect>();
    near->SetLayer(kLayerBottom);
    near->SetBox({box.right + 100, 0, box.right + 1000, 500});
    cPCBObject* pNear = m_doc.AddObject(std::move(near), CTavopcbDoc::kSetDocument);
    auto far = std::make_unique<cRect>();
    far->SetLayer(kLayerBottom);
    far->SetBox({box.left - 2000, 0, box.left - 301, 500});
    m_doc.AddObject(std::move(far), CTavopcbDoc::kSetDocument);

    // A footprint on the bottom: its children lie on the top copper in its own coordinates.
    auto fp = std::make_unique<cFootPrint>();
    fp->SetBottom(true);
    cRect* child = nullptr;
    for (const std::int32_t layer : {kLayerTop, kLayerBottom}) {
        auto r = std::make_unique<cRect>();
        r->SetBox({0, box.bottom + 200, 1000, box.bottom + 900});
        r->SetLayer(layer);
        cPCBObject* p = fp->AddChild(std::move(r));
        if (!child)
            child = static_cast<cRect*>(p);
    }
    fp->RecalcBounds();
    m_doc.AddObject(std::move(fp), CTavopcbDoc::kSetDocument);

    CDRCErrorList errors;
    EXPECT_EQ(text->CheckDRC(rules, errors, nullptr, false), 1);
    ASSERT_EQ(errors.GetCount(), 2u);
    EXPECT_EQ(errors.GetAt(0).GetType(), DRCError::kClearance);
    EXPECT_TRUE(errors.GetAt(0).Involves(pNear));
    EXPECT_TRUE(errors.GetAt(1).Involves(child));
}

// Texts of both font kinds, bitmaps of widths 1 and 33 and dimension lines of every style in
// one board: saved, opened and saved again they give the same bytes.
TEST_F(TextPlacementTest, BoardWithTextsBitmapsAndDimensionLinesReopensUnchanged)
{
    CTavopcbDoc doc;
    doc.OnNewDocument();
    for (const std::uint32_t flags : {0x1u, 0x3u, 0x0u, 0x6u}) {
        auto t = std::make_unique<cText>();
        FontRecord f = FontRecord::Default();
        if (!(flags & cText::kFlagStroke))
            f.SetFace("DejaVu Sans");
        t->SetFont(f);
        t->SetFlags(flags, cText::kFontFlags);
        t->SetLayer(kLayerTopOverlay);
        t->SetText(QByteArray("T\x80\xE9") + QByteArray::number(flags));
        t->Rotate(static_cast<std::int32_t>(flags) * 450, 0, 0, nullptr);
        doc.AddObject(std::move(t), CTavopcbDoc::kSetDocument);
    }
    for (const std::int32_t width : {1, 33}) {
        auto b = std::make_unique<cBitmap>();
        ASSERT_TRUE(b->Create(width, 5));
        b->SetPixel(width - 1, 4, true);
        b->SetLayer(kLayerDrawing);
        b->SetBox({0, 0, width * 100, 500});
        b->Rotate(300, 0, 0, nullptr);
        doc.AddObject(std::move(b), CTavopcbDoc::kSetDocument);
    }
    for (const std::uint32_t flags : {0x04u, 0x15u, 0x26u, 0x100u}) {
        auto d = std::make_unique<cDimLine>();
        d->SetStart({1000, 2000});
        d->SetEnd({-9000, 12000});
        d->SetFlags(flags, 0x1FF);
        d->SetLayer(kLayerMechanical);
        d->RecalcBounds(nullptr);
        doc.AddObject(std::move(d), CTavopcbDoc::kSetDocument);
    }
    const QByteArray first = doc.StoreToBytes();
    LoadBoard(doc, first);
    ASSERT_EQ(doc.GetObjectCount(), 10u);
    EXPECT_EQ(doc.StoreToBytes(), first);
}
