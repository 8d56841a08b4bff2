#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/CDrawContext.h"
#include "model/FontRecord.h"
#include "model/LayerTable.h"
#include "model/StrokeFont.h"
#include "model/cDimLine.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "model/cPoly.h"
#include "model/cRect.h"
#include "model/cText.h"
#include "model/cTrack.h"
#include "tests/common/ImageCompare.h"
#include "tests/common/LimitedChild.h"
#include "tests/view/BoardViewFixture.h"
#include "view/CTavopcbView.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <gtest/gtest.h>
#include <malloc.h>
#include <memory>
#include <set>
#include <vector>

namespace {

std::unique_ptr<cPad> Pad(std::int32_t padKind, PadShape shape, CRect box, std::int32_t layer = 0,
                          std::int32_t hole = 800)
{
    auto pad = std::make_unique<cPad>();
    pad->SetPadKind(padKind);
    pad->SetShape(shape);
    pad->SetBox(box);
    pad->SetLayer(layer);
    pad->SetHoleSize(hole, hole);
    pad->SetPinName(QStringLiteral("7"));
    return pad;
}

std::unique_ptr<cText> Text(const char* text, std::int32_t layer, CPoint at)
{
    auto t = std::make_unique<cText>();
    FontRecord font = FontRecord::Default();
    font.lfHeight = 1500;
    t->SetFont(font);
    t->SetLayer(layer);
    t->SetBox({at.x, at.y, at.x, at.y});
    t->SetText(text);
    return t;
}

std::unique_ptr<cPoly> Poly(std::int32_t layer, std::vector<CPoint> points, std::int32_t width)
{
    auto p = std::make_unique<cPoly>();
    p->SetLayer(layer);
    p->SetWidth(width);
    p->SetPoints(points);
    p->RecalcBounds(nullptr);
    return p;
}

std::unique_ptr<cTrack> Track(std::int32_t layer, std::vector<CPoint> points)
{
    auto t = std::make_unique<cTrack>();
    t->SetLayer(layer);
    t->SetWidth(400);
    t->SetPoints(points);
    t->RecalcBounds(nullptr);
    return t;
}

// A footprint with a pad of every kind and shape, a text and an outline of its own.
std::unique_ptr<cFootPrint> Footprint(const Matrix& placement, bool bottom)
{
    auto fp = std::make_unique<cFootPrint>();
    fp->SetId(QStringLiteral("U1"));
    fp->SetName(QStringLiteral("MIX"));
    fp->AddChild(Pad(cPad::kThroughHole, PadShape::kRound, {-800, -800, 800, 800}));
    fp->AddChild(Pad(cPad::kThroughHole, PadShape::kRectangular, {1740, -800, 3340, 800}));
    fp->AddChild(Pad(cPad::kThroughHoleMinInner, PadShape::kOctagonal, {4280, -900, 5880, 900}));
    fp->AddChild(Pad(cPad::kThroughHole, PadShape::kRound, {6820, -700, 9620, 700}));
    fp->AddChild(
        Pad(cPad::kSurfaceMount, PadShape::kRectangular, {-800, 2000, 800, 3000}, kLayerTop));
    fp->AddChild(
        Pad(cPad::kSurfaceMount, PadShape::kRound, {1740, 2000, 3340, 3000}, kLayerBottom));
    fp->AddChild(Pad(cPad::kSurfaceMount, PadShape::kRectangular, {4280, 2000, 5880, 3000}, 5));
    fp->AddChild(Pad(cPad::kHoleOnly, PadShape::kRound, {6820, 2000, 8020, 3200}, 0, 1200));
    fp->AddChild(Pad(cPad::kVia, PadShape::kRound, {-300, -3300, 300, -2700}, 0, 300));
    fp->AddChild(Pad(cPad::kBlindVia, PadShape::kRound, {1740, -3300, 2340, -2700}, 0, 300));
    fp->AddChild(Text("U1", kLayerTopOverlay, {-1000, 4000}));
    fp->AddChild(Poly(kLayerTopOverlay, {{-1500, -4000}, {10500, -4000}, {10500, 3800}}, 200));
    fp->AddChild(Poly(kLayerDrawing, {{-1200, -1200}, {0, 1500}, {1200, -1200}}, 0));
    fp->RecalcBounds();
    fp->SetMatrix(placement);
    fp->SetBottom(bottom);
    return fp;
}

class BoardPicture : public BoardViewFixture {
protected:
    void SetUp() override
    {
        NewDocument();
        // The pad labels' stroke font.
        SetStrokeFontFolder(QStringLiteral(TAVO_BUILD_DIR));
        m_pDoc->SetOutlineRect({0, 0, 60000, 40000});
        m_pDoc->SetEnabledLayers(0xFFFFFFFF);
        ShowView({640, 480});
        BuildBoard();
        m_pView->SetVisibleMask(0xFFFFFFFF);
    }
    void TearDown() override
    {
        BoardViewFixture::TearDown();
        SetStrokeFontFolder(QString());
    }
    void Add(std::unique_ptr<cPCBObject> p)
    {
        m_pDoc->AddObject(std::move(p), CTavopcbDoc::kSetDocument);
    }

    void BuildBoard()
    {
        // Top side, bottom side and a rotated one that overlaps the others' tracks.
        Add(Footprint({1, 0, 6000, 0, 1, 30000}, false));
        Add(Footprint({1, 0, 30000, 0, 1, 30000}, true));
        Add(Footprint({0.7071, -0.7071, 20000, 0.7071, 0.7071, 14000}, false));
        // On the bottom side, a footprint holding a top-side one: its children's layers go
        // through both sides.
        auto nested = std::make_unique<cFootPrint>();
        nested->AddChild(Footprint({1, 0, 0, 0, 1, 0}, false));
        nested->AddChild(
            Pad(cPad::kSurfaceMount, PadShape::kRound, {-800, -6000, 800, -5000}, kLayerTop));
        nested->RecalcBounds();
        nested->SetMatrix({1, 0, 44000, 0, 1, 12000});
        nested->SetBottom(true);
        Add(std::move(nested));
        Add(Track(kLayerTop, {{4000, 20000}, {50000, 20000}, {50000, 5000}}));
        Add(Track(kLayerBottom, {{10000, 32000}, {10000, 8000}, {56000, 8000}}));
        Add(Track(5, {{2000, 12000}, {58000, 26000}}));
        Add(Pad(cPad::kVia, PadShape::kRound, {49500, 19500, 50500, 20500}, 0, 400));
        Add(Pad(cPad::kVia, PadShape::kRound, {9500, 7500, 10500, 8500}, 0, 400));
        Add(Pad(cPad::kSurfaceMount, PadShape::kRectangular, {40000, 30000, 42000, 33000},
                kLayerBottom));
        Add(Text("TOP", kLayerTopOverlay, {36000, 12000}));
        Add(Text("BOT", kLayerBottomOverlay, {36000, 10000}));
        Add(Poly(kLayerTop, {{42000, 24000}, {56000, 24000}, {56000, 36000}, {42000, 36000}}, 0));
        Add(Poly(kLayerTopSolderMask, {{45000, 22000}, {58000, 30000}, {45000, 38000}}, 0));
        Add(Poly(kLayerBottom, {{1000, 1000}, {25000, 1000}, {25000, 18000}}, 300));
        Add(Poly(kLayerDrawingBottom, {{26000, 2000}, {40000, 2000}, {33000, 9000}}, 0));
    }

    QImage Render(bool filter)
    {
        m_pView->SetLayerPassFilter(filter);
        QImage image(m_pView->viewport()->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        CDrawContext dc;
        m_pView->RenderBoard(painter, image.rect(), dc);
        painter.end();
        m_pView->SetLayerPassFilter(true);
        return image;
    }
    // The picture drawn in bands, each on its own thread, into an image of the view's size.
    QImage RenderInBands(int bands, bool& split)
    {
        QImage image(m_pView->viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        split = m_pView->RenderBoardInBands(image, image.rect(), bands);
        return image;
    }
    // The board's texts and its footprints' in the stroke font, or in an outline font.
    void WriteTextsInTheStrokeFont(bool stroke)
    {
        const std::uint32_t value = stroke ? cText::kFlagStroke : 0;
        for (const auto& p : m_pDoc->GetObjects()) {
            if (p->GetType() == cPCBObject::kTypeText)
                p->SetFlags(value, cText::kFlagStroke);
            if (auto* pFootprint = dynamic_cast<cFootPrint*>(p.get()))
                for (const auto& pChild : pFootprint->GetChildren())
                    if (pChild->GetType() == cPCBObject::kTypeText)
                        pChild->SetFlags(value, cText::kFlagStroke);
        }
    }
    // A plane on Inner 1 of net "GND" over most of the board, filled round the vias of the
    // net, which the tracks on Inner 1 reach.
    void AddFilledPlane()
    {
        auto net = std::make_unique<cNet>(QStringLiteral("GND"));
        net->m_flags |= cNet::kRebuild;
        cNet* pNet = net.get();
        m_pDoc->AddNet(std::move(net));
        for (const CPoint at : {CPoint{15000, 10000}, CPoint{45000, 30000}}) {
            auto* pVia = static_cast<cPad*>(
                m_pDoc->AddObject(Pad(cPad::kVia, PadShape::kRound,
                                      {at.x - 600, at.y - 600, at.x + 600, at.y + 600}, 0, 500),
                                  CTavopcbDoc::kSetDocument));
            pVia->SetNet(pNet);
            pNet->AddPad(pVia);
        }
        auto plane = std::make_unique<cPlane>();
        plane->SetLayer(5);
        plane->SetNetName(QStringLiteral("GND"));
        const CPoint ring[4] = {{1000, 1000}, {59000, 1000}, {59000, 39000}, {1000, 39000}};
        plane->SetPoints(ring);
        plane->RecalcBounds(nullptr);
        auto* pPlane =
            static_cast<cPlane*>(m_pDoc->AddObject(std::move(plane), CTavopcbDoc::kSetDocument));
        m_pDoc->MarkConnectivityDirty();
        while (m_pDoc->ConnectivityIdleStep()) {
        }
        m_pDoc->UpdatePlane(*pPlane);
        ASSERT_NE(pPlane->GetFill(), nullptr);
    }
    // Through a pixmap the painter draws every shape itself: no pixels are written directly.
    QImage RenderByPainter()
    {
        QPixmap pixmap(m_pView->viewport()->size());
        QPainter painter(&pixmap);
        CDrawContext dc;
        m_pView->RenderBoard(painter, pixmap.rect(), dc);
        painter.end();
        return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// The layer passes skip the objects that paint nothing in them or that a later pass paints
// over alike: the picture must stay the one of walking every pad and footprint in every
// pass, whatever the drawing order, the zoom (pad labels from the label zoom on) and the
// display options; and the painter alone must draw it too.
TEST_F(BoardPicture, LayerPassesOfTheirOwnObjectsDrawThePictureOfEveryPass)
{
    CTavopcbView& v = *m_pView;
    std::int32_t defaultOrder[CAppSettings::kDrawingOrderSize];
    std::copy_n(v.GetDrawingOrder(), CAppSettings::kDrawingOrderSize, defaultOrder);
    std::int32_t reversed[CAppSettings::kDrawingOrderSize];
    std::copy_n(defaultOrder, CAppSettings::kDrawingOrderSize, reversed);
    std::reverse(reversed + 1, reversed + 32);
    // Copper and masks last, over the holes and texts.
    std::int32_t masksLast[CAppSettings::kDrawingOrderSize];
    std::copy_n(defaultOrder, CAppSettings::kDrawingOrderSize, masksLast);
    std::stable_partition(masksLast + 1, masksLast + 32, [](std::int32_t layer) {
        return !((1u << layer) & (kCopperLayerMask | 0x1E00000));
    });

    // Holes first, under the copper: the labels then show from the drawing layer alone.
    std::int32_t holesFirst[CAppSettings::kDrawingOrderSize];
    std::copy_n(defaultOrder, CAppSettings::kDrawingOrderSize, holesFirst);
    std::stable_partition(holesFirst + 1, holesFirst + 32,
                          [](std::int32_t layer) { return layer == kLayerHoles; });

    struct Case {
        const char* name;
        const std::int32_t* order;
        CRect zoomTo; // empty: the whole board
        std::uint32_t flags;
    };
    const std::uint32_t base =
        v.GetViewFlags() & ~(CTavopcbView::kViewPadNames | CTavopcbView::kViewPadNets);
    const Case cases[] = {
        {"default order at fit", defaultOrder, {}, base},
        // Pads of a few pixels, holes and vias below one.
        {"smallest zoom", defaultOrder, {-2000000, -2000000, 2000000, 2000000}, base},
        {"reversed order at fit", reversed, {}, base},
        {"masks last, pad names",
         masksLast,
         {3000, 25000, 40000, 36000},
         base | CTavopcbView::kViewPadNames},
        {"reversed, close up with pad names",
         reversed,
         {5000, 26000, 16000, 34000},
         base | CTavopcbView::kViewPadNames},
        {"holes first, close up with pad names",
         holesFirst,
         {6000, 5000, 14000, 11000},
         base | CTavopcbView::kViewPadNames},
        {"bottom footprint close up, pad names",
         defaultOrder,
         {28000, 26000, 36000, 33000},
         base | CTavopcbView::kViewPadNames},
        {"nested footprints close up, pad names",
         reversed,
         {34000, 4000, 46000, 14000},
         base | CTavopcbView::kViewPadNames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v.SetDrawingOrder(c.order);
        v.SetViewFlags(c.flags);
        if (c.zoomTo.left == c.zoomTo.right)
            v.OnViewBoard();
        else
            v.ZoomToRect(c.zoomTo);
        const QImage every = Render(false);
        const QImage filtered = Render(true);
        EXPECT_EQ(DifferingPixels(every, filtered), 0) << KeepPictures(filtered, every, "filtered");
        // Small shapes written straight into the image's pixels are the painter's own.
        const QImage painted = RenderByPainter();
        EXPECT_EQ(DifferingPixels(painted, filtered), 0)
            << KeepPictures(filtered, painted, "direct");
        // The picture holds the board's layers, not just a fill.
        std::set<QRgb> colours;
        for (int y = 0; y < filtered.height(); y += 2)
            for (int x = 0; x < filtered.width(); x += 2)
                colours.insert(filtered.pixel(x, y));
        EXPECT_GE(colours.size(), 4u);
    }
    v.SetDrawingOrder(defaultOrder);
}

// The bands of a picture are drawn on threads side by side, each clipped to its rows: at the
// band edges every shape must come out as the picture drawn in one piece has it. The board
// holds pads of every kind in footprints on both sides and turned, tracks across the band
// edges, texts in the stroke font, a filled plane and hatched display of it, selections.
TEST_F(BoardPicture, PictureDrawnInBandsIsThePictureDrawnInOnePiece)
{
    AddFilledPlane();
    WriteTextsInTheStrokeFont(true);
    CTavopcbView& v = *m_pView;
    const std::uint32_t base =
        v.GetViewFlags() & ~(CTavopcbView::kViewPadNames | CTavopcbView::kViewPadNets |
                             CTavopcbView::kViewRatsNames | CTavopcbView::kViewPlanesMask);
    struct Case {
        const char* name;
        CRect zoomTo; // empty: the whole board
        std::uint32_t flags;
        enum { kNone, kSome, kAll } selection;
    };
    const Case cases[] = {
        {"at fit", {}, base | CTavopcbView::kViewPlanesMask, Case::kNone},
        {"smallest zoom",
         {-2000000, -2000000, 2000000, 2000000},
         base | CTavopcbView::kViewPlanesMask,
         Case::kNone},
        {"hatched planes, selection", {}, base | CTavopcbView::kViewPlanesHatched, Case::kSome},
        {"everything selected", {}, base | CTavopcbView::kViewPlanesMask, Case::kAll},
        {"planes hidden, grid", {}, base | CTavopcbView::kViewGrid, Case::kNone},
        {"close up",
         {3000, 25000, 40000, 36000},
         base | CTavopcbView::kViewPlanesMask,
         Case::kSome},
        {"bottom footprint close up",
         {28000, 26000, 36000, 33000},
         base | CTavopcbView::kViewPlanesMask,
         Case::kNone},
    };
    std::vector<cPCBObject*> some, all;
    for (const auto& p : m_pDoc->GetObjects()) {
        if (some.size() < 3 && p->GetType() != cPCBObject::kTypePlane)
            some.push_back(p.get());
        all.push_back(p.get());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v.SetViewFlags(c.flags);
        if (c.zoomTo.left == c.zoomTo.right)
            v.OnViewBoard();
        else
            v.ZoomToRect(c.zoomTo);
        v.SetSelection(c.selection == Case::kAll    ? all
                       : c.selection == Case::kSome ? some
                                                    : std::vector<cPCBObject*>{});
        const QImage whole = Render(true);
        for (const int bands : {2, 3, 8, 13}) {
            SCOPED_TRACE(bands);
            bool split = false;
            const QImage banded = RenderInBands(bands, split);
            EXPECT_TRUE(split);
            EXPECT_EQ(DifferingPixels(banded, whole), 0) << KeepPictures(banded, whole, "bands");
        }
    }
    v.SetSelection({});
}

// When the system refuses threads (an address-space limit leaves no room for a stack), the
// banded picture and the view's own repaint are drawn by the threads there are, down to the
// painting thread alone, and come out as the picture drawn in one piece. Qt's painting and
// image conversions hand work to a thread pool of their own, which waited forever for a
// thread it could not start.
TEST_F(BoardPicture, PaintingCompletesWhenNoThreadCanStart)
{
    LIMITED_TEST_UNDER_AN_ADDRESS_LIMIT();
    // Every thread takes from the one heap, so that what the threads that happen to draw find
    // free there does not depend on which of them draws which band.
    mallopt(M_ARENA_MAX, 1);
    AddFilledPlane();
    // A plane not filled yet, drawn in a pattern of its own.
    auto unfilled = std::make_unique<cPlane>();
    unfilled->SetLayer(6);
    const CPoint ring[4] = {{5000, 3000}, {52000, 9000}, {47000, 36000}, {8000, 30000}};
    unfilled->SetPoints(ring);
    unfilled->RecalcBounds(nullptr);
    Add(std::move(unfilled));
    WriteTextsInTheStrokeFont(true);
    CTavopcbView& v = *m_pView;
    v.SetViewFlags((v.GetViewFlags() & ~(CTavopcbView::kViewPadNames | CTavopcbView::kViewPadNets |
                                         CTavopcbView::kViewRatsNames)) |
                   CTavopcbView::kViewPlanesHatched | CTavopcbView::kViewGrid);
    v.OnViewBoard();
    std::vector<cPCBObject*> some;
    for (const auto& p : m_pDoc->GetObjects())
        if (some.size() < 3 && p->GetType() != cPCBObject::kTypePlane)
            some.push_back(p.get());
    v.SetSelection(some);
    const QImage whole = Render(true);
    // The patterns written into the pixels are the painter's own.
    const QImage painted = RenderByPainter();
    EXPECT_EQ(DifferingPixels(painted, whole), 0) << KeepPictures(whole, painted, "patterns");
    limited::LimitAddressSpace(4 * 1024 * 1024);

    bool split = false;
    const QImage banded = RenderInBands(8, split);
    EXPECT_TRUE(split);
    EXPECT_EQ(DifferingPixels(banded, whole), 0) << KeepPictures(banded, whole, "limited");
    v.Invalidate();
    v.repaint();
    EXPECT_EQ(DifferingPixels(v.GetBoardCache(), whole), 0)
        << KeepPictures(v.GetBoardCache(), whole, "limited-cache");
    EXPECT_FALSE(v.grab().isNull());
    v.SetSelection({});
}

// What writes in a font is drawn on the painting thread alone: a dimension line measures its
// text through the program-wide font caches while it draws, texts in an outline font and the
// pad labels load font engines Qt keeps for the thread. The picture that shows one is drawn in
// one piece, and the view's repaint is still the whole picture.
TEST_F(BoardPicture, WritingInAFontKeepsThePictureInOnePiece)
{
    struct Case {
        const char* name;
        bool outlineTexts;
        bool dimensionLine;
        std::uint32_t flags;
        CRect zoomTo; // empty: the whole board
    };
    const std::uint32_t base =
        m_pView->GetViewFlags() &
        ~(CTavopcbView::kViewPadNames | CTavopcbView::kViewPadNets | CTavopcbView::kViewRatsNames);
    const Case cases[] = {
        {"outline texts", true, false, base, {}},
        {"dimension line", false, true, base, {}},
        {"pad names close up",
         false,
         false,
         base | CTavopcbView::kViewPadNames,
         {3000, 25000, 40000, 36000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTextsInTheStrokeFont(!c.outlineTexts);
        if (c.dimensionLine) {
            auto dim = std::make_unique<cDimLine>();
            dim->SetLayer(kLayerTopOverlay);
            dim->SetStart({5000, 5000});
            dim->SetEnd({45000, 5000});
            dim->SetOffset(3000);
            dim->RecalcBounds(nullptr);
            Add(std::move(dim));
        }
        m_pView->SetViewFlags(c.flags);
        if (c.zoomTo.left == c.zoomTo.right)
            m_pView->OnViewBoard();
        else
            m_pView->ZoomToRect(c.zoomTo);
        bool split = true;
        RenderInBands(4, split);
        EXPECT_FALSE(split);
        m_pView->Invalidate();
        m_pView->repaint();
        const QImage whole = Render(true);
        EXPECT_EQ(DifferingPixels(m_pView->GetBoardCache(), whole), 0)
            << KeepPictures(m_pView->GetBoardCache(), whole, "cache");
    }
}

} // namespace
