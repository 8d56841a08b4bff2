#include "app/CPaletteDropButton.h"
#include "app/CSymbolPalette.h"
#include "tests/app/AppShellFixture.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/WaitUntil.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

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

} // namespace
