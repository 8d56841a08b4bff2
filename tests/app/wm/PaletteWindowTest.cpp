#include "app/CPaletteDropButton.h"
#include "app/CSymbButton.h"
#include "app/CSymbolPalette.h"
#include "model/cPad.h"
#include "tests/app/AppShellFixture.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/WaitUntil.h"
#include "view/CPasteTool.h"
#include "view/CTool.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <memory>

namespace {

class PaletteWindow : public AppShellFixture {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_NO_FATAL_FAILURE(Start(BoardKinds()));
        Frame()->resize(1024, 768);
        Frame()->show();
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    }
};

// Torn off by its grip under a window manager, the palette becomes a tool window with a title
// bar showing the file's base name, where the release left it, and stays after the drop-down.
TEST_F(PaletteWindow, ATornOffPaletteFloatsWithItsTitleBar)
{
    CPaletteDropButton* pButton = Frame()->GetPaletteButton(3);
    CSymbolPalette* pPalette = Frame()->GetPalette(3);
    ASSERT_TRUE(
        pPalette->LoadFile(QStringLiteral(TAVO_BUILD_DIR "/Libraries/Integrated Circuits.sbc")));
    pPalette->UpdateThumbnails();
    bool torn = false;
    QTimer::singleShot(200, [&] {
        QScreen* pScreen = QGuiApplication::primaryScreen();
        pScreen->grabWindow(0).save(TestOutputPath(QStringLiteral("screen-dropped.png")));
        QTest::mousePress(pPalette, Qt::LeftButton, {}, QPoint(20, 4));
        QTest::mouseRelease(pPalette, Qt::LeftButton, {}, QPoint(220, 150));
        torn = true;
    });
    QTest::mouseClick(pButton, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(WaitUntil([&] { return torn; })) << "the drop-down never ran";
    ASSERT_TRUE(WaitUntil([] { return !CPopupFrame::AnyLoopRunning(); }))
        << "the drop-down did not end when the palette was torn off";
    EXPECT_TRUE(pPalette->IsFloating());
    ASSERT_TRUE(WaitUntil([&] { return pPalette->isVisible(); }))
        << "the torn-off palette is not shown";
    EXPECT_EQ(pPalette->windowTitle(), QStringLiteral("Integrated Circuits"));
    // The window manager's frame adds a title bar above the client area once it has framed
    // the window, which a loaded machine takes a while to do. The window's own margins are
    // asked for: the widget keeps those it saw before the frame came while it does not move.
    QWindow* pWindow = pPalette->windowHandle();
    ASSERT_NE(pWindow, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return pWindow->frameMargins().top() > 0; }, 20000))
        << "no title bar: frame margin " << pWindow->frameMargins().top();
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        TestOutputPath(QStringLiteral("screen-floating.png")));
}

// A copy floating from a palette stopped following the pointer at board y 0 (75 mm on a new
// board, whose origin lies 75 mm lower) while x followed, and at x 0 likewise. Fixture: a new
// board zoomed out so that the window shows beyond it, a 20 mm pad placed from the Pads palette.
TEST_F(PaletteWindow, AFloatingCopyFollowsThePointerBeyondTheBoardOnEverySide)
{
    CPaletteDropButton* pButton = Frame()->GetPaletteButton(0);
    CSymbolPalette* pPalette = Frame()->GetPalette(0);
    ASSERT_TRUE(pButton && pPalette);
    ASSERT_TRUE(pPalette->LoadFile(QStringLiteral(TAVO_BUILD_DIR "/Libraries/Pads.sbc")));
    auto pPad = std::make_unique<cPad>();
    pPad->SetPadKind(cPad::kThroughHole);
    pPad->SetLayer(1);
    pPad->SetBox({-10000, -10000, 10000, 10000});
    pPad->SetHoleSize(1000, 1000);
    CSymbButton::ObjectList objects;
    objects.push_back(std::move(pPad));
    pPalette->Item(0)->SetObjects(std::move(objects));
    pPalette->UpdateThumbnails();
    auto* pView = dynamic_cast<CTavopcbView*>(Frame()->GetActiveView());
    ASSERT_NE(pView, nullptr);
    pView->SetZoom(0.4);
    bool clicked = false;
    QTimer::singleShot(50, [&] {
        QTest::mouseClick(pPalette->Item(0), Qt::LeftButton, {}, QPoint(15, 15));
        clicked = true;
    });
    QTest::mouseClick(pButton, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(WaitUntil([&] { return clicked; })) << "the drop-down never ran";
    ASSERT_TRUE(WaitUntil([&] { return !pPalette->isVisible(); }))
        << "the palette stayed open after its item was clicked";
    ASSERT_EQ(CTool::GetCurrentToolId(), CPasteTool::kId);
    ASSERT_EQ(pView->GetSelection().size(), 1u);
    const cPCBObject* pFloating = pView->GetSelection().front();
    // The window's edges lie beyond the board: the board spans x 5..105 mm and y -75..-5 mm,
    // the scroll area is 5 mm wider on every side and the window shows more on the right and
    // at the bottom.
    const QRect window = pView->viewport()->rect().adjusted(3, 3, -3, -3);
    const QPoint targets[] = {{window.center().x(), window.top()},
                              {window.left(), window.center().y()},
                              window.topLeft(),
                              {window.right(), window.center().y()},
                              {window.center().x(), window.bottom()}};
    for (const QPoint& at : targets) {
        const CPoint target = pView->DeviceToBoard(CPoint{at.x(), at.y()});
        SCOPED_TRACE(testing::Message() << target.x << ", " << target.y);
        QMouseEvent move(QEvent::MouseMove, QPointF(at),
                         pView->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(pView->viewport(), &move);
        const CRect r = pFloating->GetBoundingRect().Normalized();
        const CPoint centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // Within a grid step and a pixel of the pointer: the pad's anchor snaps to the grid.
        EXPECT_LE(std::abs(centre.x - target.x), 3000);
        EXPECT_LE(std::abs(centre.y - target.y), 3000);
    }
    QTest::keyClick(pView, Qt::Key_Escape);
}

} // namespace
