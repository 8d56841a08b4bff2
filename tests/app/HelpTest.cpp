/*
 * Sends help commands to a started application shell and checks which page they ask for. Fixture
 * tests run against scripted UI services, which record the requested pages and messages instead of
 * opening windows. ClearRecord empties that record, so a test looping over several commands calls
 * it before each one. Two tests put the Qt services in front for their own scope, because they
 * need a real help window: one reads its text, the other runs the event loop until the program
 * exits.
 */
#include "app/CMainFrame.h"
#include "app/HelpTopics.h"
#include "platform/CCommandRouter.h"
#include "platform/CHelpWindow.h"
#include "platform/CQtUiServices.h"
#include "platform/CScriptedUiServices.h"
#include "resources/CommandIds.h"
#include "tests/app/AppShellFixture.h"
#include "tests/common/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The help pages as the build installs them beside the program.
const QString kBuiltHelp = QStringLiteral(TAVO_BUILD_DIR "/help");

// The scope is declared after the services it refers to, so it is built after them and destroyed
// before them.
class Help : public AppShellFixture {
protected:
    void SetUp() override
    {
        // A fatal failure inside Start also ends SetUp here, so m_app is not used after a failed
        // start.
        ASSERT_NO_FATAL_FAILURE(Start(BoardKinds()));
        m_app->SetHelpFolder(kBuiltHelp);
    }
    QString Page(const QString& name) const { return QDir(kBuiltHelp).filePath(name); }

    CScriptedUiServices m_ui;
    CUiServicesScope m_uiScope{&m_ui};
};

TEST_F(Help, EachCommandOpensItsPage)
{
    struct Case {
        std::uint32_t id;
        QString shown;
    };
    const Case cases[] = {
        {57666, Page(kHelpContents)},
        {57667, Page(kHelpContents)},
        {57671, Page(kHelpContents)},
        {33123, QStringLiteral("search:") + Page(kHelpContents)},
        {33199, Page(kHelpTutorial)},
        // F1 in a board window: the board window's page.
        {57670, Page(QStringLiteral("board.htm"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        m_ui.ClearRecord();
        ASSERT_TRUE(GetCommandRouter().SendCommand(c.id));
        // Comparing with a one-element list also fails if the command asks for help twice.
        EXPECT_EQ(m_ui.HelpShown(), QStringList{c.shown});
        EXPECT_TRUE(m_ui.Messages().empty());
        // Takes what follows the last colon, so the "search:" prefix is dropped and only the
        // page's path is tested; a name without a colon is used whole.
        EXPECT_TRUE(QFileInfo::exists(c.shown.section(QLatin1Char(':'), -1)));
    }
}

TEST_F(Help, ContextIdsMapToThePagesOfTheirMenusAndWindows)
{
    EXPECT_EQ(HelpPageForContext(kHelpCommandBase + 32809), QStringLiteral("placing.htm"));
    EXPECT_EQ(HelpPageForContext(kHelpCommandBase + 57603), QStringLiteral("files.htm"));
    EXPECT_EQ(HelpPageForContext(kHelpResourceBase + 311), QStringLiteral("footprints.htm"));
    EXPECT_EQ(HelpPageForContext(kHelpResourceBase + 128), kHelpContents);
    EXPECT_EQ(HelpPageForContext(kHelpCommandBase + 1), kHelpContents);
    // Every page a context leads to is installed.
    for (const char* page :
         {"placing.htm", "files.htm", "footprints.htm", "board.htm", "editing.htm", "viewing.htm",
          "tools.htm", "libraries.htm", "help.htm", "workspace.htm"})
        EXPECT_TRUE(QFileInfo::exists(Page(QString::fromLatin1(page)))) << page;
}

TEST_F(Help, ContextHelpShowsThePageOfTheClickedWindowAndEscLeavesIt)
{
    ASSERT_TRUE(GetCommandRouter().SendCommand(57669));
    ASSERT_TRUE(Frame()->InContextHelp());
    QWidget* pView = Frame()->GetActiveView();
    ASSERT_NE(pView, nullptr);
    // Clicks on the board view itself, so the page expected is the same board.htm that command
    // 57670 gives.
    QTest::mouseClick(pView, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(Frame()->InContextHelp());
    EXPECT_EQ(m_ui.HelpShown(), QStringList{Page(QStringLiteral("board.htm"))});

    ASSERT_TRUE(GetCommandRouter().SendCommand(57669));
    QTest::keyClick(pView, Qt::Key_Escape);
    EXPECT_FALSE(Frame()->InContextHelp());
    // The record was not cleared after the first round, so a size of 1 means that Escape added no
    // page to the one from the click.
    EXPECT_EQ(m_ui.HelpShown().size(), 1);
}

TEST_F(Help, AMissingHelpFolderSaysSoExceptForTheTutorial)
{
    QTemporaryDir empty;
    // The folder named "none" is never created inside the new temporary one, so every page looked
    // up there is missing.
    m_app->SetHelpFolder(empty.filePath(QStringLiteral("none")));
    for (const std::uint32_t id : {57666u, 57670u, 33123u}) {
        SCOPED_TRACE(id);
        m_ui.ClearRecord();
        ASSERT_TRUE(GetCommandRouter().SendCommand(id));
        EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Failed to launch help."));
    }
    m_ui.ClearRecord();
    ASSERT_TRUE(GetCommandRouter().SendCommand(33199));
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST(HelpWindow, ShowsPagesAndFindsThePagesHoldingEveryWord)
{
    CHelpWindow window;
    EXPECT_FALSE(window.ShowPage(QDir(kBuiltHelp).filePath(QStringLiteral("missing.htm"))));
    ASSERT_TRUE(window.ShowPage(QDir(kBuiltHelp).filePath(kHelpTutorial)));
    // Only the file name is compared, so the form in which the window keeps the folder does not
    // matter.
    EXPECT_EQ(QFileInfo(window.CurrentPage()).fileName(), kHelpTutorial);
    const QStringList found = CHelpWindow::Search(kBuiltHelp, QStringLiteral("RULER guide"));
    EXPECT_TRUE(found.contains(QStringLiteral("board.htm")));
    EXPECT_FALSE(found.contains(QStringLiteral("tutorial.htm")));
    window.resize(600, 400);
    window.grab().save(TestOutputPath(QStringLiteral("tavo-help.png")));
}

// The tutorial said an imported netlist's footprints were placed beside the board; they are
// placed on it, in columns from its top-left corner. Fixture: Help > Tutorial, read as shown.
TEST_F(Help, TheTutorialSaysWhereAnImportedNetlistPutsItsFootprints)
{
    // Takes the place of the fixture's scripted services, which would only record the request and
    // leave no window to read.
    CQtUiServices services;
    const CUiServicesScope scope(&services);
    ASSERT_TRUE(GetCommandRouter().SendCommand(33199));
    QTextBrowser* pBrowser = nullptr;
    // pBrowser stays null if no top-level window is a help window, which the assertion below
    // reports.
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        if (auto* pHelp = qobject_cast<CHelpWindow*>(pWindow))
            pBrowser = pHelp->findChild<QTextBrowser*>();
    ASSERT_NE(pBrowser, nullptr);
    // simplified() turns each run of white space, line breaks included, into one space, so the
    // phrase is found however the text is wrapped.
    const QString text = pBrowser->toPlainText().simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("are placed on the board from its top-left corner")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("beside the board")));
}

// File > Exit ends the program although the help window is still open: the help window
// kept the event loop running after the main window had closed.
TEST_F(Help, ExitWithTheHelpWindowOpenEndsTheProgram)
{
    CQtUiServices services;
    const CUiServicesScope scope(&services);
    ASSERT_TRUE(services.ShowHelp(Page(QStringLiteral("index.htm")), false));
    Frame()->show();
    bool timedOut = false;
    // A zero timer fires only once an event loop runs, so the command arrives inside exec() below,
    // as a user's would.
    QTimer::singleShot(0, [] { GetCommandRouter().SendCommand(kIdAppExit); });
    // Without this timer a program that fails to exit would hang the test run; after 10 seconds it
    // sets the flag, hides the windows and quits the loop, so the test fails instead.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        for (QWidget* pWindow : QApplication::topLevelWidgets())
            pWindow->hide();
        QCoreApplication::quit();
    });
    watchdog.start(10000);
    QApplication::exec();
    EXPECT_FALSE(timedOut) << "the program went on running after File > Exit";
    EXPECT_FALSE(Frame()->isVisible());
}

} // namespace
