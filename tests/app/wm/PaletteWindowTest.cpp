#include "app/CPaletteDropButton.h"
#include "app/CSymbolPalette.h"
#include "tests/app/AppShellFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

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
        pScreen->grabWindow(0).save(QStringLiteral("/tmp/i42p/screen-dropped.png"));
        QTest::mousePress(pPalette, Qt::LeftButton, {}, QPoint(20, 4));
        QTest::mouseRelease(pPalette, Qt::LeftButton, {}, QPoint(220, 150));
        torn = true;
    });
    QTest::mouseClick(pButton, Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(torn);
    QTRY_VERIFY(!CPopupFrame::AnyLoopRunning());
    EXPECT_TRUE(pPalette->IsFloating());
    QTRY_VERIFY(pPalette->isVisible());
    EXPECT_EQ(pPalette->windowTitle(), QStringLiteral("Integrated Circuits"));
    // The window manager's frame adds a title bar above the client area, once it has framed
    // the window, which a loaded machine takes a while to do.
    for (int i = 0; i < 500 && pPalette->frameGeometry().height() <= pPalette->height(); ++i)
        QTest::qWait(10);
    EXPECT_GT(pPalette->frameGeometry().height(), pPalette->height());
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral("/tmp/i42p/screen-floating.png"));
}

} // namespace
