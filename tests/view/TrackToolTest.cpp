/*
 * Drives the track tool with mouse and key events on a shown board view and checks what routing
 * leaves in the document. Each test places pads at snapped grid points, routes from there, then
 * reads the tracks back and compares their ends and layers, the pads' lists of attached tracks and
 * the undo history. The tool object and the current tool id are shared across tests, so the
 * fixture selects the tool again in its setup. Pads are added without an undo entry, so the
 * history counts reflect routing alone.
 */
#include "document/CCommandHistory.h"
#include "document/CTavopcbDoc.h"
#include "model/CAppSettings.h"
#include "model/cPad.h"
#include "model/cRect.h"
#include "model/cTrack.h"
#include "platform/CArchive.h"
#include "tests/common/CaseName.h"
#include "tests/common/TestEnvironment.h"
#include "tests/view/BoardViewFixture.h"
#include "view/CTavopcbView.h"
#include "view/CTrackTool.h"

#include <QTest>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Layer numbers double as bit positions in the enabled-layer mask: Top sets 1 << 1 = 2 and Bottom
// 1 << 2 = 4.
constexpr std::int32_t kTop = 1;
constexpr std::int32_t kBottom = 2;

class TrackTool : public BoardViewFixture {
protected:
    void SetUp() override
    {
        NewDocument();
        m_pApp->m_nTrackType = 0;
        m_pDoc->SetEnabledLayers(m_pDoc->GetEnabledLayers() | (1u << kTop) | (1u << kBottom));
        // A fatal assertion inside ShowView() only leaves that function; the wrapper makes SetUp()
        // stop too, before the view is used.
        ASSERT_NO_FATAL_FAILURE(ShowView());
        m_pView->SetCurrentLayer(kTop);
        CTool::SetCurrentToolId(CTrackTool::kId);
    }
    // A surface-mount pad on Top centred on the grid point nearest the client point; the
    // client point of its centre.
    QPoint AddPad(QPoint near, cPad** ppPad)
    {
        // The point goes to board units, is snapped, and comes back as a client point, so the
        // result may differ slightly from near. Tests click the returned point to hit the pad's
        // centre.
        const CPoint raw = m_pView->DeviceToBoard({near.x(), near.y()});
        const CPoint c = m_pView->SnapPoint(raw.x, raw.y);
        auto p = std::make_unique<cPad>();
        p->SetPadKind(cPad::kSurfaceMount);
        p->SetBox({c.x - 600, c.y - 600, c.x + 600, c.y + 600});
        p->SetLayer(kTop);
        *ppPad = static_cast<cPad*>(m_pDoc->AddObject(std::move(p), CTavopcbDoc::kSetDocument));
        m_pDoc->RecalcExtents();
        const CPoint d = m_pView->BoardToDevice(c);
        return {d.x, d.y};
    }
    // A click by itself sends no move event, so the move is sent first to bring the pointer to p
    // before the button goes down.
    void Click(QPoint p)
    {
        QTest::mouseMove(Viewport(), p);
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, p);
    }
    // Collects the tracks in document order, so one committed earlier has the lower index. The
    // pointers are not owned and hold only while the document keeps the objects.
    std::vector<cTrack*> Tracks()
    {
        std::vector<cTrack*> out;
        CTavopcbDoc::ObjectPos pos = m_pDoc->GetFirstObjectPosition();
        while (cPCBObject* p = m_pDoc->GetNextObject(pos))
            if (auto* t = dynamic_cast<cTrack*>(p))
                out.push_back(t);
        return out;
    }
    // Looks for the address alone; t is not dereferenced.
    static bool Lists(const cPad& pad, const cPCBObject* t)
    {
        const auto& v = pad.GetAttachedTracks();
        return std::find(v.begin(), v.end(), t) != v.end();
    }
    CCommandHistory& History() { return m_pDoc->GetHistory(); }
};

// One routing mode of the track type setting.
struct RoutingMode {
    const char* name;
    std::int32_t trackType;
};

// SetUp() has already stored track type 0 when a test body starts, so the body must store its own
// mode before the first click.
class TrackToolModes : public TrackTool, public ::testing::WithParamInterface<RoutingMode> {};

// Four clicks make one route: the first starts on pad A, two set corners and the last ends on pad
// B. Only the finished track enters the history, as a single entry.
TEST_P(TrackToolModes, PadToTwoCornersToPadIsOneEntryAttachedAtBothEnds)
{
    m_pApp->m_nTrackType = GetParam().trackType;
    cPad* pA = nullptr;
    cPad* pB = nullptr;
    const QPoint a = AddPad({150, 150}, &pA);
    const QPoint b = AddPad({600, 420}, &pB);
    Click(a);
    ASSERT_NE(CTrackTool::Instance().GetTrack(), nullptr);
    EXPECT_TRUE(m_pView->HasCapture());
    Click({300, 200});
    Click({450, 380});
    Click(b);
    EXPECT_EQ(CTrackTool::Instance().GetTrack(), nullptr);
    EXPECT_EQ(CTool::GetCurrentToolId(), CTrackTool::kId);
    EXPECT_EQ(History().GetCount(), 1u);
    EXPECT_EQ(History().GetUndoDescription(), QStringLiteral("add object"));
    const std::vector<cTrack*> tracks = Tracks();
    ASSERT_EQ(tracks.size(), 1u);
    // The link is kept on both sides: the track points to its pads, and each pad lists the track.
    EXPECT_EQ(tracks[0]->GetStart(), pA);
    EXPECT_EQ(tracks[0]->GetEnd(), pB);
    EXPECT_TRUE(Lists(*pA, tracks[0]));
    EXPECT_TRUE(Lists(*pB, tracks[0]));
    EXPECT_EQ(tracks[0]->GetLayer(), kTop);
    EXPECT_EQ(tracks[0]->GetWidth(), m_pApp->m_nTrackWidth);
    // A lower bound rather than an exact count, because the same check runs for all four routing
    // modes.
    EXPECT_GE(tracks[0]->GetCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(TrackTool, TrackToolModes,
                         ::testing::Values(RoutingMode{"Free", 0}, RoutingMode{"Degrees45", 1},
                                           RoutingMode{"Degrees90", 2}, RoutingMode{"Guided", 3}),
                         CaseName());

// V commits the track so far together with a via and starts the next track from that via. B is
// refused before the via and accepted after it, and the double click ends the second track on
// empty board.
TEST_F(TrackTool, ViaThenBottomContinuesOnBottomFromTheVia)
{
    cPad* pA = nullptr;
    const QPoint a = AddPad({150, 150}, &pA);
    Click(a);
    QTest::mouseMove(Viewport(), {300, 150});
    // The track starts on a Top-only pad: Bottom is refused.
    QTest::keyClick(m_pView.get(), Qt::Key_B);
    EXPECT_EQ(CTrackTool::Instance().GetTrack()->GetLayer(), kTop);
    QTest::keyClick(m_pView.get(), Qt::Key_V);
    // Track and via share one entry, so a single undo removes both.
    EXPECT_EQ(History().GetCount(), 1u);
    EXPECT_EQ(History().GetUndoDescription(), QStringLiteral("add objects"));
    QTest::keyClick(m_pView.get(), Qt::Key_B);
    const cTrack* pNext = CTrackTool::Instance().GetTrack();
    ASSERT_NE(pNext, nullptr);
    EXPECT_EQ(pNext->GetLayer(), kBottom);
    EXPECT_EQ(m_pView->GetCurrentLayer(), kBottom);
    // The cast gives null when the new track starts on nothing or on something other than a pad,
    // which the assertion below catches.
    const auto* pVia = dynamic_cast<const cPad*>(pNext->GetStart());
    ASSERT_NE(pVia, nullptr);
    EXPECT_EQ(pVia->GetFlags() & cPad::kKindMask, std::uint32_t(cPad::kVia));
    // The keypad's digits are not layer keys.
    QTest::keyClick(m_pView.get(), Qt::Key_1, Qt::KeypadModifier);
    EXPECT_EQ(pNext->GetLayer(), kBottom);
    QTest::mouseMove(Viewport(), {300, 300});
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, {300, 300});
    EXPECT_EQ(CTrackTool::Instance().GetTrack(), nullptr);
    EXPECT_EQ(History().GetCount(), 2u);
    const std::vector<cTrack*> tracks = Tracks();
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0]->GetLayer(), kTop);
    EXPECT_EQ(tracks[0]->GetStart(), pA);
    EXPECT_EQ(tracks[0]->GetEnd(), pVia);
    EXPECT_EQ(tracks[1]->GetLayer(), kBottom);
    EXPECT_EQ(tracks[1]->GetStart(), pVia);
}

TEST_F(TrackTool, EscOrAClickWithoutMovingAddsNothing)
{
    cPad* pA = nullptr;
    const QPoint a = AddPad({150, 150}, &pA);
    Click(a);
    QTest::mouseMove(Viewport(), {300, 250});
    // Calls the cancel handler directly instead of sending a key. It drops the unfinished track,
    // releases the capture and goes back to the select tool.
    CTrackTool::Instance().OnCancel(*m_pView);
    EXPECT_EQ(CTrackTool::Instance().GetTrack(), nullptr);
    EXPECT_FALSE(m_pView->HasCapture());
    EXPECT_EQ(CTool::GetCurrentToolId(), CTool::kSelectTool);
    EXPECT_EQ(History().GetCount(), 0u);
    EXPECT_TRUE(pA->GetAttachedTracks().empty());
    EXPECT_TRUE(m_pView->GetSelection().empty());

    // The cancel left the select tool current, so the track tool has to be chosen again for the
    // second half.
    CTool::SetCurrentToolId(CTrackTool::kId);
    QTest::mouseMove(Viewport(), {400, 300});
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, {400, 300});
    EXPECT_EQ(History().GetCount(), 0u);
    EXPECT_EQ(m_pDoc->GetObjectCount(), 1u);
}

// After V the document holds pad, track and via, and a new route hangs from the via. One undo call
// must drop that route as well as the entry, since the via it starts on is removed; the object
// count goes from 3 to 1, and redo brings it back to 3.
TEST_F(TrackTool, UndoWhileRoutingCancelsTheRouteFirst)
{
    cPad* pA = nullptr;
    const QPoint a = AddPad({150, 150}, &pA);
    Click(a);
    QTest::mouseMove(Viewport(), {300, 150});
    QTest::keyClick(m_pView.get(), Qt::Key_V);
    ASSERT_NE(CTrackTool::Instance().GetTrack(), nullptr);
    QTest::mouseMove(Viewport(), {300, 300});
    m_pView->OnUndoRedoMany(true, 1);
    EXPECT_EQ(CTrackTool::Instance().GetTrack(), nullptr);
    EXPECT_FALSE(m_pView->HasCapture());
    EXPECT_EQ(m_pDoc->GetObjectCount(), 1u);
    EXPECT_TRUE(pA->GetAttachedTracks().empty());
    m_pView->OnUndoRedoMany(false, 1);
    EXPECT_EQ(m_pDoc->GetObjectCount(), 3u);
    const std::vector<cTrack*> tracks = Tracks();
    ASSERT_EQ(tracks.size(), 1u);
    const auto* pVia = dynamic_cast<const cPad*>(tracks[0]->GetEnd());
    ASSERT_NE(pVia, nullptr);
    // The via lists the routed track alone, not the one that was cancelled.
    EXPECT_EQ(pVia->GetAttachedTracks().size(), 1u);
}

TEST_F(TrackTool, ABoxWhoseKindNamesAPadOrTrackIsNoTrackEnd)
{
    // A damaged file's box may carry a pad's or a track's type id as its kind word. Routing
    // from it starts a free track, and the board saves to a file that opens again.
    for (const std::int32_t kind : {3, 4, 5, 6, 7, 255}) {
        SCOPED_TRACE(kind);
        // The framework has already run SetUp() once, so each round tears down first and then
        // builds a fresh document; the last round is torn down by the framework.
        TearDown();
        SetUp();
        cPad* pPad = nullptr;
        const QPoint b = AddPad({600, 420}, &pPad);
        const QPoint a(150, 150);
        const CPoint raw = m_pView->DeviceToBoard({a.x(), a.y()});
        const CPoint c = m_pView->SnapPoint(raw.x, raw.y);
        auto box = std::make_unique<cRect>();
        box->SetBox({c.x - 600, c.y - 600, c.x + 600, c.y + 600});
        box->SetLayer(kTop);
        box->SetKind(kind);
        m_pDoc->AddObject(std::move(box), CTavopcbDoc::kSetDocument);
        m_pDoc->RecalcExtents();
        Click(a);
        Click(b);
        const std::vector<cTrack*> tracks = Tracks();
        ASSERT_EQ(tracks.size(), 1u);
        // A null start shows the box was not taken for a pad or track despite its kind word, while
        // the real pad still becomes the end.
        EXPECT_EQ(tracks[0]->GetStart(), nullptr);
        EXPECT_EQ(tracks[0]->GetEnd(), pPad);
        const QByteArray saved = m_pDoc->StoreToBytes();
        CTavopcbDoc back;
        CArchive in(saved, &back);
        ASSERT_NO_THROW(back.Serialize(in));
        // Storing the loaded board again must give the same bytes, so the odd kind word and the
        // free track end survive the round trip.
        EXPECT_EQ(back.StoreToBytes(), saved);
    }
}

} // namespace
