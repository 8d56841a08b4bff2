/*
 * Drives the framework's windows, menus, toolbars and dialogs through real Qt widgets. The fixture
 * joins a router, an application target, a main frame and a document manager; the view, document,
 * child frame, main frame and application each log their own name, so the log shows who handled a
 * command. Nested event loops, as of a dialog or a pop-up menu, block the test, which therefore
 * queues a zero timer beforehand to act from inside them. The tests outside the fixture cover the
 * Qt services, toolbar icons and scroll limits.
 */
#include "platform/CCommandManager.h"
#include "platform/CCommandRouter.h"
#include "platform/CDocManager.h"
#include "platform/CFrameWindows.h"
#include "platform/CIdleScheduler.h"
#include "platform/CQtUiServices.h"
#include "platform/CScriptedUiServices.h"
#include "platform/CScrollView.h"
#include "platform/CWidgetIdleGuard.h"
#include "resources/CommandData.h"
#include "resources/CommandIcons.h"
#include "tests/common/TestEnvironment.h"
#include "tests/platform/TestDocuments.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

namespace {

// Points to the running fixture's log and is null at other times, when LogStep does nothing. A
// global lets the handlers log without knowing the fixture.
std::vector<std::string>* g_pLog = nullptr;

void LogStep(const std::string& s)
{
    if (g_pLog)
        g_pLog->push_back(s);
}

// A view and document that handle a command and name themselves in the log.
class CLoggingView : public CScrollView {
public:
    CLoggingView()
    {
        OnCommand(40001, [] { LogStep("view"); });
        OnUpdateCommand(40003, [this](CCmdUI& ui) {
            ui.SetCheck(m_checked ? 1 : 0);
            ui.SetText(m_checked ? QStringLiteral("Un&lock") : QStringLiteral("&Lock"));
        });
        // Does nothing, but has to be there: a command without a handler counts as disabled,
        // whatever its update handler sets.
        OnCommand(40003, [] {});
    }
    void OnUpdate(CViewBase*, UpdateHint, const UpdateArg&) override {}
    bool m_checked = false;

protected:
    void OnDraw(QPainter&) override {}
};

// The ids overlap in steps. All five targets handle 40001; 40002 starts at the document, 40004 at
// the child frame, 40005 at the main frame, and 40006 is left to the application. Sent in turn,
// each should stop at a different target.
class CLoggingDoc : public CTestDoc {
public:
    CLoggingDoc()
    {
        OnCommand(40001, [] { LogStep("doc"); });
        OnCommand(40002, [] { LogStep("doc"); });
    }
};

class CLoggingFrame : public CChildFrameBase {
public:
    CLoggingFrame()
    {
        OnCommand(40001, [] { LogStep("child"); });
        OnCommand(40002, [] { LogStep("child"); });
        OnCommand(40004, [] { LogStep("child"); });
    }
};

class CLoggingMain : public CMainFrameBase {
public:
    CLoggingMain()
    {
        for (std::uint32_t id : {40001u, 40002u, 40004u, 40005u})
            OnCommand(id, [] { LogStep("main"); });
    }
};

class CLoggingApp : public CCmdTarget {
public:
    CLoggingApp()
    {
        for (std::uint32_t id : {40001u, 40005u, 40006u})
            OnCommand(id, [] { LogStep("app"); });
    }
};

class FrameworkUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pLog = &m_log;
        m_main.InstallRoute(m_router, &m_app);
        m_pTemplate = m_manager.AddDocTemplate(std::make_unique<CDocTemplate>(
            129, QStringLiteral("\nUntitled\nTest\nTest Files (*.tbd)\n.tbd\n"),
            [] { return std::make_unique<CLoggingDoc>(); },
            m_main.ChildFrameFactory<CLoggingFrame, CLoggingView>()));
        m_main.resize(800, 600);
        m_main.show();
    }
    void TearDown() override
    {
        // Closes the documents while the main frame, the scripted UI and the log are all still
        // there; the log pointer is dropped only after that, before the member it points to is
        // destroyed.
        m_manager.CloseAllDocuments();
        g_pLog = nullptr;
    }

    // Destroyed from the bottom up: the manager goes before the main frame, whose child frames its
    // template creates, and the main frame before the router and the application target it was
    // connected to.
    std::vector<std::string> m_log;
    CScriptedUiServices m_ui;
    CUiServicesScope m_scope{&m_ui};
    CCommandRouter m_router;
    CLoggingApp m_app;
    CLoggingMain m_main;
    CDocManager m_manager;
    CDocTemplate* m_pTemplate = nullptr;
};

} // namespace

// An event handler short of memory (a mouse edit, a dialog's button) let the error into
// Qt's event loop, which ends the program. The event is abandoned with the message, once
// while it is shown, and none for a picture that cannot be drawn, which would come back at
// every repaint.
TEST_F(FrameworkUiTest, AnEventHandlerShortOfMemoryIsAbandonedWithAMessage)
{
    class CHungry : public QWidget {
    public:
        bool event(QEvent* pEvent) override
        {
            // Two kinds of event fail, because they are to be treated differently: the user event
            // must give a message, the paint event must not.
            if (pEvent->type() == QEvent::User || pEvent->type() == QEvent::Paint)
                throw std::bad_alloc();
            return QWidget::event(pEvent);
        }
    } hungry;
    QEvent user(QEvent::User);
    // The exception must not reach this line. The event counts as handled, so sendEvent returns
    // true.
    EXPECT_TRUE(QCoreApplication::sendEvent(&hungry, &user));
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Out of memory.\nThe last action was abandoned."));
    hungry.resize(50, 50);
    // grab paints the widget, which throws again, yet it returns a picture and the message count
    // stays at one.
    EXPECT_FALSE(hungry.grab().isNull());
    EXPECT_EQ(m_ui.Messages().size(), 1u);
}

TEST_F(FrameworkUiTest, CommandsFollowActiveViewDocumentChildMainApplication)
{
    CCommandManager commands(m_router);
    // No document open: the route starts at the main frame.
    commands.Action(40001)->trigger();
    ASSERT_NE(m_pTemplate->OpenDocumentFile(QString()), nullptr);
    ASSERT_NE(m_main.GetActiveView(), nullptr);
    for (std::uint32_t id : {40001u, 40002u, 40004u, 40005u, 40006u})
        commands.Action(id)->trigger();
    // The leading "main" comes from the trigger before a document was open; the other five entries
    // belong to the five ids in order. 40001 now goes to the view, although the main frame handles
    // it too.
    EXPECT_EQ(m_log, (std::vector<std::string>{"main", "view", "doc", "child", "main", "app"}));
}

TEST_F(FrameworkUiTest, ViewOfTheActiveChildFrameIsFirst)
{
    CDocument* pFirst = m_pTemplate->OpenDocumentFile(QString());
    CDocument* pSecond = m_pTemplate->OpenDocumentFile(QString());
    ASSERT_TRUE(pFirst && pSecond);
    // The document opened last has the active frame, so activating the first one's frame below is
    // a real change.
    EXPECT_EQ(m_main.GetActiveView()->GetDocument(), pSecond);
    auto* pFirstFrame = static_cast<CChildFrameBase*>(
        static_cast<CLoggingView*>(pFirst->GetFirstView())->GetParentFrame());
    m_main.MdiArea()->setActiveSubWindow(pFirstFrame);
    // Entry 0 is the active view and entry 1 its document.
    EXPECT_EQ(m_router.CurrentRoute().at(1), pFirst);
}

TEST_F(FrameworkUiTest, UpdateHandlersSetEnableCheckAndTextWhenTheMenuOpens)
{
    CCommandManager commands(m_router);
    QMenu menu;
    commands.AttachMenu(&menu);
    for (std::uint32_t id : {40001u, 40003u, 40099u})
        menu.addAction(commands.Action(id));
    ASSERT_NE(m_pTemplate->OpenDocumentFile(QString()), nullptr);
    auto* pView = static_cast<CLoggingView*>(m_main.GetActiveView());
    pView->m_checked = true;

    // Emitting the signal stands in for opening the menu, which would block the test; AttachMenu
    // has tied the update of the items to it.
    Q_EMIT menu.aboutToShow();
    EXPECT_TRUE(commands.Action(40001)->isEnabled());
    EXPECT_TRUE(commands.Action(40003)->isChecked());
    EXPECT_EQ(commands.Action(40003)->text(), QStringLiteral("Un&lock"));
    EXPECT_FALSE(commands.Action(40099)->isEnabled()) << "nothing handles 40099";

    pView->m_checked = false;
    // The second opening shows that state is asked for each time: the check and the text both go
    // back.
    Q_EMIT menu.aboutToShow();
    EXPECT_FALSE(commands.Action(40003)->isChecked());
    EXPECT_EQ(commands.Action(40003)->text(), QStringLiteral("&Lock"));

    // One action per id, with its texts and keys from the tables.
    EXPECT_EQ(commands.Action(40001), commands.Action(40001));
    EXPECT_EQ(CCommandManager::IdOf(commands.Action(40003)), 40003u);
    EXPECT_EQ(commands.Action(57643)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
}

TEST_F(FrameworkUiTest, ToolbarsAndStatusPanesFollowAtIdle)
{
    CIdleScheduler idle; // outlives the manager attached to it
    CCommandManager commands(m_router);
    QToolBar bar(&m_main);
    m_main.addToolBar(&bar);
    bar.addAction(commands.Action(40004));
    bar.addAction(commands.Action(40001));
    commands.WatchAtIdle(&bar);
    QLabel pane(&m_main);
    commands.AddStatusPane(33104, &pane);
    commands.AttachToIdle(idle);

    // Switched off by hand first, so that finding it enabled proves the idle run updated it. No
    // document is open, so the main frame's handler is the one that enables it.
    commands.Action(40004)->setEnabled(false);
    bar.show();
    idle.RunUntilIdle();
    EXPECT_TRUE(commands.Action(40004)->isEnabled());
    EXPECT_FALSE(pane.isEnabled()) << "a pane nobody fills is disabled";
}

TEST_F(FrameworkUiTest, IdleWorkWaitsWhileAModalDialogOrPopupRuns)
{
    for (const bool popup : {false, true}) {
        SCOPED_TRACE(popup ? "popup menu" : "modal dialog");
        CIdleScheduler idle;
        InstallWidgetIdleGuard(idle);
        int calls = 0;
        // Returning false says there is no more work, which is why the count later stays at 1 over
        // several rounds of events.
        idle.AddClient(CIdleScheduler::documents, [&](int) {
            ++calls;
            return false;
        });
        // Starts at -1 so that a timer that never fired cannot pass for a count of 0.
        int callsInside = -1;
        QDialog dialog(&m_main);
        QMenu menu(&m_main);
        menu.addAction(QStringLiteral("item"));
        // Queued before exec, which does not return until the dialog or menu closes. The timer
        // fires inside that nested loop, asks for idle work, gives it twenty rounds to run, notes
        // the count and only then closes the loop.
        QTimer::singleShot(0, &m_main, [&] {
            idle.Kick();
            for (int i = 0; i < 20; ++i)
                QApplication::processEvents();
            callsInside = calls;
            if (popup)
                menu.close();
            else
                dialog.accept();
        });
        if (popup)
            menu.exec(QPoint(10, 10));
        else
            dialog.exec();
        EXPECT_EQ(callsInside, 0);
        // Input after the loop (here a kick) lets the waiting work run.
        idle.Kick();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(FrameworkUiTest, ContextMenuCommandIsPostedMenuCommandIsSent)
{
    CCommandManager commands(m_router);
    QMenu menu(&m_main);
    menu.addAction(commands.Action(40005));
    // Starts at a value the log cannot reach here, so 0 afterwards proves that the timer ran and
    // found the log empty.
    size_t loggedInMenu = 99;
    QTimer::singleShot(0, &m_main, [&] {
        commands.Action(40005)->trigger(); // the user's choice
        loggedInMenu = m_log.size();
        menu.close();
    });
    // Returns once the menu has closed. A command chosen inside is posted, so it runs neither
    // within the menu's loop nor before this call returns.
    commands.TrackPopupMenu(menu, QPoint(10, 10));
    EXPECT_EQ(loggedInMenu, 0u);
    EXPECT_TRUE(m_log.empty()) << "runs once the menu's loop has ended";
    QApplication::processEvents();
    EXPECT_EQ(m_log, (std::vector<std::string>{"main"}));

    // Outside a pop-up the same action sends its command at once: the second entry is there
    // without events being processed.
    commands.Action(40005)->trigger();
    EXPECT_EQ(m_log.size(), 2u);
}

TEST_F(FrameworkUiTest, MessageBoxAnswerReachesTheCaller)
{
    // The scripted services: the answer given beforehand comes back.
    m_ui.AnswerNextMessage(MsgResult::No);
    EXPECT_EQ(GetUiServices().MessageBox(QStringLiteral("Save changes to a.tbd?"),
                                         MsgButtons::YesNoCancel),
              MsgResult::No);
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Save changes to a.tbd?"));

    // The real one: a click on the box's No button.
    CQtUiServices qtServices;
    CUiServices& qt = qtServices;
    QString shown;
    // The real box blocks in a loop of its own, so the click has to be queued before it opens.
    QTimer::singleShot(0, [&] {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(pBox, nullptr);
        shown = pBox->text();
        pBox->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(qt.MessageBox(QStringLiteral("One or more objects are locked.\nUnlock?"),
                            MsgButtons::YesNo, MsgIcon::Question),
              MsgResult::No);
    EXPECT_EQ(shown, QStringLiteral("One or more objects are locked.\nUnlock?"));
}

TEST(QtUiServices, FiltersBecomeQtNameFilters)
{
    // The list alternates names and patterns and ends with two bars. A name that already shows its
    // pattern does not get it twice, and *.* turns into *, since as a plain wildcard *.* would
    // require a dot in the file name.
    EXPECT_EQ(
        CQtUiServices::QtNameFilters(
            QStringLiteral("Tavo PCB Files (*.pcb)|*.pcb|All Files (*.*)|*.*||")),
        (QStringList{QStringLiteral("Tavo PCB Files (*.pcb)"), QStringLiteral("All Files (*)")}));
    // A name without a pattern gets it in brackets, with the semicolons turned into spaces.
    EXPECT_EQ(CQtUiServices::QtNameFilters(QStringLiteral("Netlists|*.net;*.NET||")),
              (QStringList{QStringLiteral("Netlists (*.net *.NET)")}));
    EXPECT_TRUE(CQtUiServices::QtNameFilters(QString()).isEmpty());
}

TEST_F(FrameworkUiTest, ClosingTheLastWindowAsksAndCancelKeepsTheDocument)
{
    CDocument* pDoc = m_pTemplate->OpenDocumentFile(QString());
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetModifiedFlag();
    CChildFrameBase* pFrame = m_main.GetActiveChildFrame();
    m_ui.AnswerNextMessage(MsgResult::Cancel);
    // close returns false when the window refuses, so the answer Cancel has travelled from the
    // document's question to the frame. Document and frame are both intact, and the next close
    // asks again.
    EXPECT_FALSE(pFrame->close());
    EXPECT_EQ(m_pTemplate->GetDocumentCount(), 1u);
    m_ui.AnswerNextMessage(MsgResult::No);
    EXPECT_TRUE(pFrame->close());
    EXPECT_EQ(m_pTemplate->GetDocumentCount(), 0u);
    EXPECT_EQ(m_ui.Messages().size(), 2u);
}

TEST(CommandIcons, EveryPlainToolbarButtonHasAPicture)
{
    // Buttons that the main frame replaces by controls or drop buttons with pictures of
    // their own.
    const std::vector<std::uint32_t> controls{57643, 57644, 32771, 32790, 32779,
                                              32780, 32781, 32782, 57669};
    // Room for 26 pictures of 16 pixels, each in a cell of 18 with a margin of one, so they start
    // at x = 1, 19, 37 and so on. Further pictures would fall outside the strip but would still be
    // checked.
    QImage strip(18 * 26, 18, QImage::Format_ARGB32);
    strip.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter painter(&strip);
    int x = 1;
    for (const ToolbarData& bar : Toolbars()) {
        for (std::uint32_t id : bar.buttons) {
            // An id of 0 names no command, so there is no picture to ask for.
            if (id == 0 || std::find(controls.begin(), controls.end(), id) != controls.end())
                continue;
            SCOPED_TRACE(id);
            const QIcon icon = CommandIcon(id);
            ASSERT_FALSE(icon.isNull());
            painter.drawPixmap(x, 1, icon.pixmap(16, 16));
            x += 18;
        }
    }
    // Drawing has to be finished before the image is saved.
    painter.end();
    // For a look at them: build/command-icons.png.
    strip.save(TestOutputPath(QStringLiteral("command-icons.png")));
}

TEST(QtUiServices, StatusPromptAndWaitCursor)
{
    QStatusBar bar;
    CQtUiServices qtServices;
    CUiServices& services = qtServices;
    qtServices.SetStatusBar(&bar);
    services.SetStatusPromptId(267);
    EXPECT_EQ(bar.currentMessage(), QStringLiteral("Click the left mouse button to add object. "
                                                   "Press Esc or right click to cancel."));
    services.SetStatusPrompt(QString());
    EXPECT_EQ(bar.currentMessage(), QStringLiteral("For Help, press F1"));

    {
        // Makes the Qt services the current ones for this block, so that CWaitCursor reaches the
        // real cursor.
        CUiServicesScope scope(&services);
        CWaitCursor outer;
        {
            CWaitCursor inner;
            ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        }
        // Qt stacks override cursors, so the end of the inner wait must take off no more than its
        // own.
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr) << "still inside the outer wait";
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

namespace {
class CBlankView : public CScrollView {
public:
    void OnUpdate(CViewBase*, UpdateHint, const UpdateArg&) override {}

protected:
    void OnDraw(QPainter&) override {}
};
} // namespace

TEST(ScrollView, ScrollRangeIsTheTotalLessTheWindow)
{
    CBlankView view;
    // Frame and scroll bars would take pixels from the visible area; without them it is exactly
    // the 200 by 100 of the widget, and the sums below come out even.
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(200, 100);
    view.show();
    view.SetScrollSizes(QSize(1000, 80));
    view.ScrollToPosition(QPoint(5000, 30));
    // Clamped to what can be shown: 1000 - 200 across, nothing down (80 fits into 100).
    EXPECT_EQ(view.GetScrollPosition(), QPoint(800, 0));
    view.resize(500, 100);
    // The wider window lowers the limit to 1000 - 500 = 500, so the old position of 800 is pulled
    // back without a new scroll request.
    EXPECT_EQ(view.GetScrollPosition(), QPoint(500, 0));
}

TEST_F(FrameworkUiTest, MenusAreBuiltFromTheirTables)
{
    CCommandManager commands(m_router);
    // Each entry is a depth, a command id and a text. Id 0 with a text opens a pop-up whose items
    // follow one level deeper; id 0 without a text is a separator. "One" at depth 2 goes into
    // Recent, and "E&xit" at depth 1 returns to File. "orphan" asks for depth 2 while only Edit at
    // depth 0 is open.
    const MenuEntry entries[] = {
        {0, 0, "&File"},     {1, 40001, "&Open\tCtrl+O"}, {1, 0, nullptr},
        {1, 0, "&Recent"},   {2, 40002, "One"},           {1, 40004, "E&xit"},
        {0, 0, "&Edit"},     {2, 40005, "orphan"}, // deeper than any open pop-up: skipped
        {1, 40099, "&Undo"},
    };
    QMenu root;
    const std::vector<QMenu*> popups = commands.BuildMenu(entries, &root);
    ASSERT_EQ(popups.size(), 2u);
    const QList<QAction*> file = popups[0]->actions();
    // Open, the separator, Recent and Exit; "One" counts in Recent's own menu.
    ASSERT_EQ(file.size(), 4);
    EXPECT_EQ(file[0], commands.Action(40001));
    // The table's text, with its tab and key, replaces the action's own; the action itself is the
    // one shared by id.
    EXPECT_EQ(file[0]->text(), QStringLiteral("&Open\tCtrl+O"));
    EXPECT_TRUE(file[1]->isSeparator());
    ASSERT_NE(file[2]->menu(), nullptr);
    EXPECT_EQ(file[2]->menu()->actions().value(0), commands.Action(40002));
    EXPECT_EQ(popups[1]->actions(), QList<QAction*>{commands.Action(40099)});

    // The pop-ups update their items when they open.
    Q_EMIT popups[1]->aboutToShow();
    // Nothing handles 40099, so the update on opening disables it, which shows that BuildMenu
    // attached the pop-up by itself.
    EXPECT_FALSE(commands.Action(40099)->isEnabled());

    const MenuData* pBars = FindMenu(233);
    ASSERT_NE(pBars, nullptr);
    QMenu bars;
    // The same builder on one of the program's own tables: its first pop-up must come out with six
    // entries, separators included.
    EXPECT_EQ(commands.BuildMenu(pBars->entries, &bars).at(0)->actions().size(), 6);
}
