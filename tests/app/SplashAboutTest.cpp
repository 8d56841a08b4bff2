/*
 * Runs the program's shell in-process to check how long the splash window lives and how the About
 * dialog and its link behave. The splash tests start the program themselves with chosen arguments,
 * then follow the splash through the static CSplashWnd::Current(), which gives null once it is
 * gone. The About tests let the fixture start the program, read the dialog from inside its modal
 * loop, then drive a second, modeless one with pointer moves and a click.
 */
#include "app/CAboutDlg.h"
#include "app/CHyperLink.h"
#include "app/CSplashWnd.h"
#include "platform/CCommandRouter.h"
#include "platform/CScriptedUiServices.h"
#include "resources/CStringTable.h"
#include "tests/app/AppShellFixture.h"
#include "tests/common/CaseName.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/WaitUntil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Records the mouse presses a widget receives.
class PressSpy : public QObject {
public:
    int presses = 0;

protected:
    // Returning false lets the event go on to the widget, so the spy counts presses without
    // changing what they do.
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

class Splash : public AppShellFixture {
protected:
    // A failed ASSERT here only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test as well.
    void StartWith(const QStringList& arguments)
    {
        ClearTestSettings();
        m_app = std::make_unique<CTavopcbApp>();
        m_shell = std::make_unique<CAppShell>(*m_app, BoardKinds());
        ASSERT_TRUE(m_app->InitInstance(arguments));
        QCoreApplication::processEvents();
    }
};

TEST_F(Splash, ANormalStartShowsItAndAClickHidesItWhileReachingItsWindow)
{
    ASSERT_NO_FATAL_FAILURE(StartWith({}));
    CSplashWnd* pSplash = CSplashWnd::Current();
    ASSERT_NE(pSplash, nullptr);
    EXPECT_TRUE(pSplash->isVisible());
    pSplash->grab().save(TestOutputPath(QStringLiteral("tavo-splash.png")));

    QWidget* pView = Frame()->GetActiveView();
    ASSERT_NE(pView, nullptr);
    // A scroll area gets its mouse events on its viewport, so both the spy and the click go there.
    QWidget* pTarget = static_cast<QAbstractScrollArea*>(pView)->viewport();
    PressSpy spy;
    pTarget->installEventFilter(&spy);
    QTest::mouseClick(pTarget, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    // Exactly one press: 0 would mean that hiding the splash swallowed the click, 2 that it was
    // delivered twice.
    EXPECT_EQ(spy.presses, 1);
    pTarget->removeEventFilter(&spy);
}

TEST_F(Splash, ItGoesByItselfAfterItsTime)
{
    // The clock starts before the program does, so a slow start can only lengthen the measured
    // time and cannot break the lower bound below.
    QElapsedTimer sinceStart;
    sinceStart.start();
    ASSERT_NO_FATAL_FAILURE(StartWith({}));
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    ASSERT_TRUE(
        WaitUntil([] { return CSplashWnd::Current() == nullptr; }, CSplashWnd::kTimeoutMs + 10000))
        << "the splash is still shown after " << sinceStart.elapsed() << " ms";
    // Its timer may fire a twentieth early, as Qt's coarse timers do.
    EXPECT_GE(sinceStart.elapsed(), CSplashWnd::kTimeoutMs * 19 / 20);
}

// A start for automation or for embedding, named by its option.
struct AutomatedStart {
    const char* name;
    const char* option;
};

class SplashAutomated : public Splash, public testing::WithParamInterface<AutomatedStart> {
protected:
    // The splash switch is static and outlasts the program object, so it is turned on again for
    // the tests that follow in the same process.
    void TearDown() override
    {
        Splash::TearDown();
        CSplashWnd::EnableSplashScreen(true);
    }
};

TEST_P(SplashAutomated, AnAutomationStartShowsNoSplashNoWindowAndNoBoard)
{
    ASSERT_NO_FATAL_FAILURE(StartWith({QString::fromLatin1(GetParam().option)}));
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_FALSE(Frame()->isVisible());
    EXPECT_TRUE(m_app->GetDocManager().GetDocuments().empty());
    EXPECT_TRUE(m_app->IsRunAutomated());
}

INSTANTIATE_TEST_SUITE_P(Splash, SplashAutomated,
                         testing::Values(AutomatedStart{"Automation", "-Automation"},
                                         AutomatedStart{"Embedding", "-Embedding"}),
                         CaseName());

class About : public AppShellFixture {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start(BoardKinds())); }
    CScriptedUiServices m_ui;
    // Declared after m_ui, so it is destroyed first and never refers to a dead object.
    CUiServicesScope m_uiScope{&m_ui};
};

TEST_F(About, TheCommandShowsTheVersionAndTheLinkTurnsBlueUnderThePointer)
{
    QString version;
    // Queued before the command because SendCommand does not return until the modal dialog closes;
    // the timer fires inside the dialog's loop, copies the text and accepts. If no About dialog is
    // active, version stays empty.
    QTimer::singleShot(0, [&version] {
        auto* pDlg = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        if (!pDlg)
            return;
        version = pDlg->VersionText();
        pDlg->grab().save(TestOutputPath(QStringLiteral("tavo-about.png")));
        pDlg->accept();
    });
    ASSERT_TRUE(GetCommandRouter().SendCommand(57664));
    EXPECT_EQ(version, CStringTable::Load(101));
    // Guards the comparison above, which would also pass if both strings were empty.
    EXPECT_FALSE(version.isEmpty());

    CAboutDlg dlg(Frame());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    CHyperLink* pLink = dlg.Link();
    EXPECT_FALSE(pLink->IsHovered());
    // Moves through the dialog's window, as the pointer does.
    QCursor::setPos(pLink->mapToGlobal(pLink->rect().center()));
    QTest::mouseMove(dlg.windowHandle(), pLink->mapTo(&dlg, pLink->rect().center()));
    EXPECT_TRUE(pLink->IsHovered());
    QImage hovered = pLink->grab().toImage();
    bool blue = false;
    // One pixel of the exact colour is enough, since smoothed letter edges may be blended with the
    // background.
    for (int y = 0; y < hovered.height() && !blue; ++y)
        for (int x = 0; x < hovered.width() && !blue; ++x)
            blue = QColor(hovered.pixel(x, y)) == CHyperLink::kHoverColour;
    EXPECT_TRUE(blue);

    QCursor::setPos(dlg.mapToGlobal(QPoint(2, 2)));
    QTest::mouseMove(dlg.windowHandle(), QPoint(2, 2));
    EXPECT_TRUE(WaitUntil([&] { return !pLink->IsHovered(); }))
        << "the link stays hovered with the pointer off it";

    QTest::mouseClick(pLink, Qt::LeftButton);
    // Comparing the whole list also proves that the click opened the target once and nothing else.
    EXPECT_EQ(m_ui.OpenedWithDefaultProgram(), QStringList{CAboutDlg::LinkTarget()});
}

} // namespace
