#include "app/CPaletteDropButton.h"
#include "app/CSymbButton.h"
#include "app/CSymbolPalette.h"
#include "model/cPad.h"
#include "platform/CProfile.h"
#include "tests/app/AppShellFixture.h"
#include "tests/app/wm/RealInput.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/WaitUntil.h"
#include "view/CPasteTool.h"
#include "view/CTool.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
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

// The program whose Pads palette is a copy of the shipped one in a folder of the test's own,
// which is also the library folder: the palette saves its changes there.
class PaletteInUse : public AppShellFixture {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("Pads.sbc"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAVO_BUILD_DIR "/Libraries/Pads.sbc"), m_path));
        ClearTestSettings();
        CProfile::WriteString(QStringLiteral("Settings"),
                              CSymbolPalette::SettingName(kIdPalettePads), m_path);
        for (const char* key : {"stdlib", "userlib"})
            CProfile::WriteString(QStringLiteral("Directories"), QString::fromLatin1(key),
                                  m_dir.path());
        ASSERT_NO_FATAL_FAILURE(Launch());
    }
    // Starts the program on the settings as they are, as the next start does.
    void Launch()
    {
        m_app = std::make_unique<CTavopcbApp>();
        CDocumentKinds kinds = BoardKinds();
        m_shell = std::make_unique<CAppShell>(*m_app, std::move(kinds));
        ASSERT_TRUE(m_app->InitInstance({}));
        ASSERT_NO_FATAL_FAILURE(DismissSplash());
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    }
    // Closes the main window as its close box does, and starts the program again.
    void Restart()
    {
        ASSERT_TRUE(Frame()->close());
        AppShellFixture::TearDown();
        ASSERT_NO_FATAL_FAILURE(Launch());
    }
    CSymbolPalette* Pads() const { return Frame()->GetPalette(0); }
    // Right-clicks the item through the X server and clicks the entry of its menu the same
    // way; false when no menu with the entry opened.
    static bool ChooseFromItemMenu(CSymbButton* pItem, const QString& entry)
    {
        bool chosen = false;
        bool done = false;
        // Looks for the menu from the event loop, which the menu's own loop goes on running.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!pMenu || done)
                return;
            done = true;
            for (QAction* pAction : pMenu->actions())
                if (pAction->text() == entry && pAction->isEnabled()) {
                    chosen = true;
                    RealClick(pMenu, pMenu->actionGeometry(pAction).center());
                    return;
                }
            pMenu->close();
        });
        watch.start(10);
        RealClick(pItem, pItem->rect().center(), 3);
        return WaitUntil([&] { return done && !QApplication::activePopupWidget(); }) && chosen;
    }

    QTemporaryDir m_dir;
    QString m_path;
};

// A torn-off palette was not shown after the program was closed and started again.
// Fixture: the Pads palette torn off by its grip, the program closed and started again.
TEST_F(PaletteInUse, ATornOffPaletteFloatsWhereItWasAfterARestart)
{
    CSymbolPalette* pPalette = Pads();
    bool torn = false;
    QTimer::singleShot(200, [&] {
        QTest::mousePress(pPalette, Qt::LeftButton, {}, QPoint(20, 4));
        QTest::mouseRelease(pPalette, Qt::LeftButton, {}, QPoint(320, 250));
        torn = true;
    });
    QTest::mouseClick(Frame()->GetPaletteButton(0), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(WaitUntil([&] { return torn && !CPopupFrame::AnyLoopRunning(); }));
    ASSERT_TRUE(WaitUntil([&] { return pPalette->isVisible() && pPalette->IsFloating(); }));
    // Where the window manager put it, once it has framed it.
    QPoint at;
    ASSERT_TRUE(WaitUntil([&] {
        const QPoint now = pPalette->pos();
        const bool settled = now == at && pPalette->windowHandle()->frameMargins().top() > 0;
        at = now;
        return settled;
    }));

    ASSERT_NO_FATAL_FAILURE(Restart());
    pPalette = Pads();
    EXPECT_TRUE(pPalette->IsFloating());
    EXPECT_TRUE(WaitUntil([&] { return pPalette->isVisible(); })) << "not shown after the restart";
    EXPECT_TRUE(WaitUntil([&] { return pPalette->pos() == at; }))
        << pPalette->x() << "," << pPalette->y() << " not " << at.x() << "," << at.y();
    EXPECT_EQ(pPalette->windowTitle(), QStringLiteral("Pads"));
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        TestOutputPath(QStringLiteral("palette-after-restart.png")));

    // Hidden when the program closes, it stays hidden at the next start.
    pPalette->hide();
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_FALSE(Pads()->isVisible());
    EXPECT_FALSE(Pads()->IsFloating());
}

// One item of a palette could not be removed: its menu offers nothing that empties it.
// Fixture: the Pads palette floating, its first item holding a pad.
TEST_F(PaletteInUse, RemoveEmptiesOneItemAndTheFileKeepsTheOthers)
{
    CSymbolPalette* pPalette = Pads();
    ASSERT_FALSE(pPalette->Item(0)->GetObjects().empty());
    ASSERT_FALSE(pPalette->Item(1)->GetObjects().empty());
    const QString second = pPalette->Item(1)->GetDescription();
    pPalette->SetFloating();
    pPalette->move(Frame()->geometry().center());
    pPalette->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pPalette));
    ASSERT_TRUE(ChooseFromItemMenu(pPalette->Item(0), QStringLiteral("&Remove")));
    EXPECT_TRUE(pPalette->Item(0)->GetObjects().empty());
    EXPECT_TRUE(pPalette->Item(0)->GetDescription().isEmpty());
    // The file is saved at once, the other items as they were.
    CSymbolPalette reread;
    ASSERT_TRUE(reread.LoadFile(m_path));
    EXPECT_TRUE(reread.Item(0)->GetObjects().empty());
    EXPECT_FALSE(reread.Item(1)->GetObjects().empty());
    EXPECT_EQ(reread.Item(1)->GetDescription(), second);
    // An empty item offers nothing to remove.
    EXPECT_FALSE(ChooseFromItemMenu(pPalette->Item(0), QStringLiteral("&Remove")));
}

} // namespace
