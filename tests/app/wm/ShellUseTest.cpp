#include "app/CLayerComboBox.h"
#include "tests/app/ToolShellFixture.h"
#include "tests/app/wm/RealInput.h"
#include "tests/common/WaitUntil.h"

#include <QAbstractItemView>

namespace {

// The program with a routed board open, used with real clicks through the window manager.
class ShellInUse : public ToolShellFixture {
protected:
    CLayerComboBox* LayerCombo() const
    {
        return Frame()->findChild<CLayerComboBox*>(QStringLiteral("LayerCombo"));
    }
};

} // namespace

// The layer list opened over its box with the current layer under the pointer, so a click at
// the same spot of the open list picked another layer each time. Fixture: the routed board,
// Top current; the list opened twice by a click on the box, then clicked at one screen spot.
TEST_F(ShellInUse, TheLayerListDropsDownBelowItsBoxAndTheSameSpotPicksTheSameLayer)
{
    CLayerComboBox* pCombo = LayerCombo();
    ASSERT_NE(pCombo, nullptr);
    m_pView->SetCurrentLayer(kLayerTop);
    GetIdleScheduler().RunUntilIdle();
    ASSERT_EQ(pCombo->currentData().toInt(), kLayerTop);
    QAbstractItemView* pList = pCombo->view();
    QPoint spot;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        RealClick(pCombo, pCombo->rect().center());
        ASSERT_TRUE(WaitUntil([&] { return pList->isVisible(); })) << "the list did not open";
        const QRect list = pList->window()->frameGeometry();
        EXPECT_GE(list.top(), pCombo->mapToGlobal(QPoint(0, pCombo->height())).y() - 1);
        EXPECT_EQ(pCombo->currentData().toInt(), round == 0 ? kLayerTop : kLayerBottom);
        if (round == 0) {
            const int bottom = pCombo->findData(kLayerBottom);
            ASSERT_GE(bottom, 0);
            spot = pList->viewport()->mapToGlobal(
                pList->visualRect(pCombo->model()->index(bottom, 0)).center());
        }
        RealClickAt(spot);
        ASSERT_TRUE(WaitUntil([&] { return !pList->isVisible(); })) << "the list stayed open";
        EXPECT_TRUE(WaitUntil([&] { return m_pView->GetCurrentLayer() == kLayerBottom; }))
            << "current layer " << m_pView->GetCurrentLayer();
    }
}
