#include "model/LayerTable.h"
#include "model/cTrack.h"
#include "tests/app/ToolShellFixture.h"

#include <QTemporaryDir>

#include <utility>

namespace {

// A board opened from its file showed only the layers a new board's window shows: a plane on
// Inner 1 seemed gone, and a track on Inner 2 could not be picked. Fixture: the routed board
// (through-hole parts, Top and Bottom tracks) saved in a folder of its own, with or without a
// filled plane on Inner 1 and a track on Inner 2.
class ReopenedBoard : public ToolShellFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ToolShellFixture::SetUp());
        m_pDoc->SetPathName(m_dir.filePath(QStringLiteral("Amp.pcb")), false);
    }
    void AddInnerLayerCopper()
    {
        cPlane* pPlane = AddBoardPlane();
        GetIdleScheduler().RunUntilIdle();
        m_pDoc->UpdatePlane(*pPlane);
        auto pTrack = std::make_unique<cTrack>();
        pTrack->SetLayer(kLayerInner1 + 1);
        pTrack->SetWidth(500);
        pTrack->AddPoint({5000, -25000}, nullptr);
        pTrack->AddPoint({20000, -25000}, nullptr);
        pTrack->RecalcBounds(nullptr);
        m_pDoc->AddObject(std::move(pTrack), CTavopcbDoc::kSetDocument | CTavopcbDoc::kRedraw);
        m_pDoc->SetModifiedFlag(true);
    }
    // The view's layers, visible then selectable, of the layers asked about.
    std::pair<std::uint32_t, std::uint32_t> Shown(std::uint32_t layers) const
    {
        return {m_pView->GetVisibleMask() & layers, m_pView->GetSelectableMask() & layers};
    }

    QTemporaryDir m_dir;
};

TEST_F(ReopenedBoard, ShowsTheLayersItsObjectsAreDrawnOnAndLetsThemBePicked)
{
    const std::uint32_t inner = LayerBit(kLayerInner1) | LayerBit(kLayerInner1 + 1);
    ASSERT_NO_FATAL_FAILURE(AddInnerLayerCopper());
    ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen());
    EXPECT_EQ(Shown(inner), std::make_pair(inner, inner));
    // A click on the Inner 2 track picks it.
    Click(At({12000, -25000}));
    ASSERT_EQ(m_pView->GetSelection().size(), 1u);
    EXPECT_EQ(m_pView->GetSelection().front()->GetLayer(), kLayerInner1 + 1);
}

TEST_F(ReopenedBoard, WithNothingDrawnOnInnerLayersShowsWhatANewBoardShows)
{
    const std::uint32_t all = 0xFFFFFFFFu;
    const auto fresh = Shown(all);
    m_pDoc->SetModifiedFlag(true);
    ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen());
    EXPECT_EQ(Shown(all), fresh);
    EXPECT_EQ(fresh.first, CTavopcbView::kDefaultLayerMask & m_pDoc->GetEnabledLayers());
}

} // namespace
