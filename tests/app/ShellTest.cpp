/*
 * Runs the whole application shell in-process, with real Qt widgets but scripted dialog answers,
 * and checks what the user would see and what ends up in the settings. The fixture builds an
 * application object and a shell around it, starts them, and takes them down again, so one test
 * can live through several program runs. Runs in one test are linked by the profile and the
 * temporary directory, and the profile is cleared before each test. Dialog answers have to be
 * queued before the action that asks. Widgets, menus and titles are mostly read after pending
 * events or idle work have run, because several updates happen there.
 */
#include "app/CAppShell.h"
#include "app/CChildFrame.h"
#include "app/CLayerComboBox.h"
#include "app/CMainFrame.h"
#include "app/COutputBar.h"
#include "app/COutputEdit.h"
#include "app/CTavopcbApp.h"
#include "app/CToolbarComboBox.h"
#include "app/CWorkspaceBar.h"
#include "app/CWorkspacePane.h"
#include "document/CTavopcbDoc.h"
#include "platform/CArchive.h"
#include "platform/CCommandManager.h"
#include "platform/CCommandRouter.h"
#include "platform/CDocTemplate.h"
#include "platform/CDocument.h"
#include "platform/CIdleScheduler.h"
#include "platform/CProfile.h"
#include "platform/CScriptedUiServices.h"
#include "platform/CScrollView.h"
#include "resources/CommandIds.h"
#include "tests/common/TestEnvironment.h"
#include "view/CTavopcbView.h"
#include "view/CTool.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QToolBar>
#include <QUrl>

#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

const QString kSettings = QStringLiteral("Settings");
// Section with the boards of the last session: Count, then the paths as File1, File2 and so on.
const QString kLastOpen = QStringLiteral("LastOpen");

// Stands in for the board document: the board file's first word, then a byte string.
class CStandInBoard : public CDocument {
public:
    QByteArray m_content;
    // When set, storing throws after the first word is already written, so a save breaks off
    // halfway and not before it began.
    bool m_failStore = false;

    // Both directions use the same order, word first and then the bytes. A file with another first
    // word is refused before m_content is touched by the read.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << std::uint16_t{0xA746};
            if (m_failStore)
                CArchive::ThrowError(CArchiveException::generic, "disk full");
            ar << m_content;
        } else {
            std::uint16_t magic = 0;
            ar >> magic;
            if (magic != 0xA746)
                CArchive::ThrowError(CArchiveException::generic, "not a board");
            ar >> m_content;
        }
    }
    void DeleteContents() override { m_content.clear(); }
};

// Stands in for the board view: records its hints, paints the background.
class CStandInView : public CScrollView {
public:
    // Hints in order of arrival, including those sent while the board was being opened. A test
    // that wants an exact list clears it first.
    std::vector<UpdateHint> m_hints;
    void OnUpdate(CViewBase*, UpdateHint hint, const UpdateArg&) override
    {
        m_hints.push_back(hint);
    }

protected:
    void OnDraw(QPainter& painter) override { painter.fillRect(viewport()->rect(), Qt::gray); }
};

// Workspace page with a preset answer to the idle question. It counts how often it was asked and
// keeps the flags of document changes, so tests can tell which pages had a turn.
class TestPane : public CWorkspacePane {
public:
    explicit TestPane(bool wantsMore) : m_wantsMore(wantsMore) {}
    void RecalcLayout() override {}
    // True means the page has more to do, which keeps the pages after it from being asked in the
    // same idle step.
    bool OnUpdatePane(int) override
    {
        ++m_calls;
        return m_wantsMore;
    }
    void OnDocumentChanged(int flag) override { m_changes.push_back(flag); }
    bool m_wantsMore;
    int m_calls = 0;
    std::vector<int> m_changes;
};

// Sends press and release straight to the widget, so keyboard focus plays no part. The events can
// live on the stack because sendEvent returns only after delivery. The final processEvents carries
// out commands that the key merely posted.
void PressKey(QWidget* pWidget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(pWidget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(pWidget, &release);
    QCoreApplication::processEvents();
}

// Fixture for one or more runs of the program. Start and Exit may alternate within a test, and
// TearDown cleans up whatever run is still alive, also when an assertion ended the test early.
class Shell : public testing::Test {
protected:
    void SetUp() override
    {
        // Settings outlive a run on purpose, so they must be wiped here or one test's options and
        // session list would steer the next.
        ClearTestSettings();
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { Stop(); }

    // Factories for the light document and view. The board is handed over in a unique_ptr, the
    // view as a plain pointer.
    static CDocumentKinds Kinds()
    {
        CDocumentKinds kinds;
        kinds.board = [] { return std::make_unique<CStandInBoard>(); };
        kinds.boardView = [] { return new CStandInView; };
        return kinds;
    }

    // Begins a run and gives the result of InitInstance. The application comes first because the
    // shell is built on a reference to it. After an earlier run call Exit first, so that the old
    // pair is gone before a new one is made.
    bool Start(const QStringList& arguments = {})
    {
        m_app = std::make_unique<CTavopcbApp>();
        // m_kinds is copied, not moved from, so a second Start in the same test gets the same
        // kinds.
        m_shell = std::make_unique<CAppShell>(*m_app, m_kinds ? *m_kinds : Kinds());
        const bool started = m_app->InitInstance(arguments);
        QCoreApplication::processEvents();
        return started;
    }
    // Closes the main window as the user would; true when it closed.
    bool CloseMainWindow()
    {
        const bool closed = Frame()->close();
        QCoreApplication::processEvents();
        return closed;
    }
    // Ends a run in the order of a real exit: close the window, ExitInstance, then destroy the
    // objects. A scripted answer is needed beforehand if a modified board will ask. The ASSERT
    // only leaves this function, so after a refused close the calling test goes on with the run
    // still alive.
    void Exit()
    {
        ASSERT_TRUE(CloseMainWindow());
        m_app->ExitInstance(0);
        Stop();
    }
    // Can be called twice: after Exit the pointers are null, so the call from TearDown does
    // nothing more to them. Documents are closed and pending events handled while both objects
    // still exist.
    void Stop()
    {
        if (m_app)
            m_app->GetDocManager().CloseAllDocuments();
        QCoreApplication::processEvents();
        // The shell refers to the application, so it has to go first.
        m_shell.reset();
        m_app.reset();
    }

    // Needs a started run, since m_shell is null before Start and after Exit.
    CMainFrame* Frame() const { return m_shell->GetMainFrame(); }
    std::vector<CDocument*> Boards() const
    {
        return m_app->GetDocTemplate(CTavopcbApp::kBoards)->GetDocuments();
    }
    // Unchecked cast, valid only when the run uses CStandInBoard. Tests with CTavopcbDoc go
    // through Boards() and a dynamic_cast. The tests count on the index following the order of
    // opening, and at() throws when it is out of range.
    CStandInBoard* Board(std::size_t i) const
    {
        return static_cast<CStandInBoard*>(Boards().at(i));
    }
    // Goes from the document's first view to the window around it, so the document must have a
    // view. Only the last cast is checked: a frame of another class gives null.
    CChildFrame* FrameOf(CDocument* pDocument) const
    {
        auto* pView = static_cast<CScrollView*>(pDocument->GetFirstView());
        return dynamic_cast<CChildFrame*>(static_cast<CChildFrameBase*>(pView->GetParentFrame()));
    }
    // Finds a submenu by its titles, separated by slashes and written with their ampersands. For
    // "&View/&Current Layer" it looks for "&View" in the menu bar, then for "&Current Layer" among
    // the actions of that menu. Null when a title is not found.
    QMenu* Menu(const QString& path) const
    {
        QWidget* pAt = Frame()->menuBar();
        QMenu* pMenu = nullptr;
        for (const QString& title : path.split(QLatin1Char('/'))) {
            // Reset at each level, otherwise a title that is not found would return the menu above
            // it.
            pMenu = nullptr;
            for (QAction* pAction : pAt->actions())
                if (pAction->menu() && pAction->text() == title)
                    pMenu = pAction->menu();
            if (!pMenu)
                return nullptr;
            pAt = pMenu;
        }
        return pMenu;
    }
    // Action texts as stored, so mnemonics and the shortcut after the tab are part of the
    // comparison. A separator becomes "-".
    static QStringList Texts(const QMenu* pMenu)
    {
        QStringList texts;
        for (const QAction* pAction : pMenu->actions())
            texts << (pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
        return texts;
    }
    // A board file with the content, written by a board of the program.
    QString SavedBoard(const QString& name, const QByteArray& content)
    {
        // A board on the stack is enough to write a file, so this can be called before Start.
        // Storing gives the same word and bytes that the program's own boards will read.
        CStandInBoard board;
        board.m_content = content;
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(board.OnSaveDocument(path));
        return path;
    }
    QByteArray FileBytes(const QString& path) const { return ReadTestFile(path); }

    QTemporaryDir m_dir;
    CScriptedUiServices m_ui;
    // Declared after m_ui so that it is destroyed first, while the services it points to still
    // exist.
    CUiServicesScope m_uiScope{&m_ui};
    std::unique_ptr<CTavopcbApp> m_app;
    std::optional<CDocumentKinds> m_kinds; // instead of Kinds()
    // Declared after m_app, so even plain member destruction removes the shell before the
    // application it refers to.
    std::unique_ptr<CAppShell> m_shell;
};

} // namespace

// With an empty profile this pins down the defaults: one untitled, unmodified board, the workspace
// bar shown and the output bar hidden.
TEST_F(Shell, AFreshStartShowsTheMainWindowWithOneEmptyBoardMaximised)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Frame()->isVisible());
    // Must hold before Board(0) is used, as at() would throw on an empty list.
    ASSERT_EQ(Boards().size(), 1u);
    EXPECT_EQ(Board(0)->GetTitle(), QStringLiteral("Untitled1"));
    EXPECT_FALSE(Board(0)->IsModified());
    EXPECT_TRUE(FrameOf(Board(0))->isMaximized());
    EXPECT_TRUE(Frame()->GetWorkspaceBar()->isVisible());
    EXPECT_FALSE(Frame()->GetOutputBar()->isVisible());
    EXPECT_TRUE(Menu(QStringLiteral("&Edit")) != nullptr); // the board window's menu

    const QStringList zoom = {"Best Fit", "50%", "75%", "100%", "200%", "400%"};
    QStringList items;
    for (int i = 0; i < Frame()->GetZoomCombo()->count(); ++i)
        items << Frame()->GetZoomCombo()->itemText(i);
    EXPECT_EQ(items, zoom);
    for (std::uint32_t pane : {33122u, 33104u, 33105u})
        EXPECT_NE(Frame()->GetStatusPane(pane), nullptr);
    // A picture for looking at; the result of save is ignored, so a failed write does not fail the
    // test.
    Frame()->grab().save(TestOutputPath(QStringLiteral("shell-start.png")));
}

// One board goes through save, close and reopen. Its content can only come back from the file,
// because the first document is gone by then.
TEST_F(Shell, ASavedAndClosedBoardReopensFromTheRecentFileList)
{
    ASSERT_TRUE(Start());
    Board(0)->m_content = "tracks";
    Board(0)->SetModifiedFlag();
    const QString path = m_dir.filePath(QStringLiteral("amp.pcb"));
    // The untitled board has no path, so saving asks for one. The answer has to be waiting, since
    // the dialog opens inside SendCommand.
    m_ui.AnswerNextFileDialog(path);
    ASSERT_TRUE(GetCommandRouter().SendCommand(kIdFileSave));
    EXPECT_EQ(Board(0)->GetTitle(), QStringLiteral("amp.pcb"));
    // The document's title is checked right after saving, the window's title only once idle work
    // has run.
    GetIdleScheduler().RunUntilIdle();
    EXPECT_EQ(FrameOf(Board(0))->windowTitle(), QStringLiteral("amp.pcb"));
    ASSERT_TRUE(GetCommandRouter().SendCommand(kIdFileClose));
    QCoreApplication::processEvents();
    GetIdleScheduler().RunUntilIdle();
    EXPECT_TRUE(Boards().empty());
    EXPECT_EQ(Menu(QStringLiteral("&Edit")), nullptr); // back to the short menu

    QMenu* pFile = Menu(QStringLiteral("&File"));
    ASSERT_NE(pFile, nullptr);
    // Gives the menu its chance to fill in the recent files without really popping it up.
    Q_EMIT pFile->aboutToShow();
    EXPECT_TRUE(Texts(pFile).contains(QStringLiteral("&1 ") + path));
    ASSERT_TRUE(GetCommandRouter().SendCommand(kIdFileMruFirst));
    ASSERT_EQ(Boards().size(), 1u);
    EXPECT_EQ(Board(0)->GetPathName(), path);
    EXPECT_EQ(Board(0)->m_content, QByteArray("tracks"));
    // Only one file is in the list, so its second entry must be disabled. With value_or(true) a
    // command that reports no state at all fails the check too.
    EXPECT_FALSE(GetCommandRouter().UpdateCommand(kIdFileMruFirst + 1).m_enabled.value_or(true));
}

// Three runs on one profile: the first records its boards, the second opens them again, the third
// starts with the option turned off.
TEST_F(Shell, WithTheReopenOptionTheLastSessionsBoardsOpenAtTheNextStart)
{
    const QString a = SavedBoard(QStringLiteral("a.pcb"), "A");
    const QString b = SavedBoard(QStringLiteral("b.pcb"), "B");
    ASSERT_TRUE(Start({a}));
    ASSERT_NE(m_app->OpenDocumentFile(b), nullptr);
    m_app->OnFileNew(); // untitled: never recorded
    Board(2)->SetModifiedFlag();
    // Answers the save question for the modified untitled board; without it Exit could not be
    // relied on to close the window.
    m_ui.AnswerNextMessage(MsgResult::No);
    Exit();
    // Three boards were open but only two have a path, so the count is 2 and the numbering has no
    // gap.
    EXPECT_EQ(CProfile::GetInt(kLastOpen, QStringLiteral("Count"), -1), 2);
    EXPECT_EQ(CProfile::GetString(kLastOpen, QStringLiteral("File1")), a);
    EXPECT_EQ(CProfile::GetString(kLastOpen, QStringLiteral("File2")), b);

    ASSERT_TRUE(Start());
    ASSERT_EQ(Boards().size(), 2u);
    EXPECT_EQ(Board(0)->GetPathName(), a);
    EXPECT_EQ(Board(1)->GetPathName(), b);
    // The list is emptied once it has been opened, and filled again at the next exit.
    EXPECT_EQ(CProfile::GetInt(kLastOpen, QStringLiteral("Count"), -1), 0);
    Exit();

    // Without the option the start makes one new board.
    CProfile::WriteInt(kSettings, QStringLiteral("Options"), 11);
    // The option is written between two runs because settings are read at the start. The run
    // before closed with a and b open, so a single board without a path shows that the session
    // list was not followed.
    ASSERT_TRUE(Start());
    ASSERT_EQ(Boards().size(), 1u);
    EXPECT_TRUE(Board(0)->GetPathName().isEmpty());
}

// Started with two boards the program opened the first alone and said nothing of the other.
// Fixture: a.pcb, a missing board and b.pcb named on the command line.
TEST_F(Shell, EveryBoardNamedOnTheCommandLineOpensAndOneMissingIsReported)
{
    const QString a = SavedBoard(QStringLiteral("a.pcb"), "A");
    const QString b = SavedBoard(QStringLiteral("b.pcb"), "B");
    // Three names give two boards and one message: the name that cannot be opened is passed over
    // and the one after it still opens, in the order given.
    ASSERT_TRUE(Start({a, m_dir.filePath(QStringLiteral("gone.pcb")), b}));
    ASSERT_EQ(Boards().size(), 2u);
    EXPECT_EQ(Board(0)->GetPathName(), a);
    EXPECT_EQ(Board(1)->GetPathName(), b);
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_TRUE(m_ui.LastMessage().contains(QStringLiteral("gone.pcb")))
        << m_ui.LastMessage().toStdString();
    Exit();
    // None of them opening ends the start, as one board that fails does.
    EXPECT_FALSE(Start({m_dir.filePath(QStringLiteral("gone.pcb"))}));
}

// The count in the profile is far too large, the entries have a gap and one key is malformed. Only
// the entries that exist may open, and the start must not step through two thousand million
// numbers to find them.
TEST_F(Shell, ADamagedSessionCountOpensOnlyTheEntriesPresent)
{
    const QString a = SavedBoard(QStringLiteral("a.pcb"), "A");
    const QString b = SavedBoard(QStringLiteral("b.pcb"), "B");
    CProfile::WriteInt(kLastOpen, QStringLiteral("Count"), 2147483647);
    // Entry 3 is written before entry 1, and 2 is left out. The boards must still come in order of
    // their numbers, a from File1 and then b from File3.
    CProfile::WriteString(kLastOpen, QStringLiteral("File3"), b);
    CProfile::WriteString(kLastOpen, QStringLiteral("File1"), a);
    CProfile::WriteString(kLastOpen, QStringLiteral("File01"), b); // not an entry of the list
    ASSERT_TRUE(Start());
    ASSERT_EQ(Boards().size(), 2u);
    EXPECT_EQ(Board(0)->GetPathName(), a);
    EXPECT_EQ(Board(1)->GetPathName(), b);
    // The damaged count is replaced by 0 as after a normal reopening, so it does not come back at
    // the next start.
    EXPECT_EQ(CProfile::GetInt(kLastOpen, QStringLiteral("Count"), -1), 0);
}

// The session list is written on the attempt to close, even when the user then cancels. Of the two
// open boards only a.pcb has a path, hence a count of 1.
TEST_F(Shell, CancellingTheCloseKeepsTheProgramAndRecordsTheBoardsOpenNow)
{
    const QString a = SavedBoard(QStringLiteral("a.pcb"), "A");
    ASSERT_TRUE(Start({a}));
    m_app->OnFileNew();
    Board(1)->SetModifiedFlag();
    m_ui.AnswerNextMessage(MsgResult::Cancel);
    EXPECT_FALSE(CloseMainWindow());
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_EQ(Boards().size(), 2u);
    EXPECT_EQ(CProfile::GetInt(kLastOpen, QStringLiteral("Count"), -1), 1);
    EXPECT_EQ(CProfile::GetString(kLastOpen, QStringLiteral("File1")), a);
}

// Closes the same board three times: cancelled, failing to save, and saved. The first two must
// leave the board open and the file on disk as it was.
TEST_F(Shell, ClosingAModifiedBoardAsksCancelKeepsItAndAFailedSaveKeepsTheOldFile)
{
    const QString path = SavedBoard(QStringLiteral("board.pcb"), "old");
    const QByteArray before = FileBytes(path);
    ASSERT_TRUE(Start({path}));
    // Good until the last close succeeds; the document is gone after that, so the pointer is not
    // used again.
    CStandInBoard* pBoard = Board(0);
    pBoard->m_content = "new";
    pBoard->SetModifiedFlag();

    m_ui.AnswerNextMessage(MsgResult::Cancel);
    EXPECT_FALSE(FrameOf(pBoard)->close());
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Save changes to board.pcb?"));
    EXPECT_EQ(m_ui.Messages().back().buttons, MsgButtons::YesNoCancel);
    ASSERT_EQ(Boards().size(), 1u);

    pBoard->m_failStore = true;
    m_ui.AnswerNextMessage(MsgResult::Yes);
    EXPECT_FALSE(FrameOf(pBoard)->close());
    // The text of the thrown exception, "disk full", ends up in the message with a full stop
    // added, below the path in the platform's notation.
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Failed to save document.\n%1\ndisk full.")
                                      .arg(QDir::toNativeSeparators(path)));
    ASSERT_EQ(Boards().size(), 1u);
    // A failed save must leave the board modified, or the next close would drop the changes
    // without asking.
    EXPECT_TRUE(pBoard->IsModified());
    // The first word had already been stored when the exception came, so equal bytes show that a
    // broken save does not reach the existing file.
    EXPECT_EQ(FileBytes(path), before);

    pBoard->m_failStore = false;
    m_ui.AnswerNextMessage(MsgResult::Yes);
    EXPECT_TRUE(FrameOf(pBoard)->close());
    QCoreApplication::processEvents();
    EXPECT_TRUE(Boards().empty());
    EXPECT_NE(FileBytes(path), before);
}

// Follows the text of the output window from the first message to the line limit, and checks that
// each message brings the bar into view.
TEST_F(Shell, OutputMessageShowsTheBarClearsOnFormFeedAndKeepsTheLast800Lines)
{
    ASSERT_TRUE(Start());
    COutputEdit* pEdit = Frame()->GetOutputBar()->GetEdit();
    m_app->OutputMessage(QStringLiteral("first\n"));
    EXPECT_TRUE(Frame()->GetOutputBar()->isVisible());
    // The form feed removes everything before it, here "first", and is not shown itself.
    m_app->OutputMessage(QStringLiteral("\fFormat : Protel\n"));
    EXPECT_EQ(pEdit->toPlainText(), QStringLiteral("Format : Protel\n"));

    for (int i = 1; i <= 900; ++i)
        m_app->OutputMessage(QStringLiteral("line %1\n").arg(i));
    EXPECT_EQ(pEdit->document()->blockCount(), 800);
    const QStringList lines = pEdit->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.front(), QStringLiteral("line 102"));
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("line 900"));
    // The cursor stays at the end even while old lines are being removed from the top.
    EXPECT_TRUE(pEdit->textCursor().atEnd());

    // The bar's own close hides it; the next message shows it again.
    Frame()->GetOutputBar()->close();
    EXPECT_FALSE(Frame()->GetOutputBar()->isVisible());
    m_app->OutputMessage(QStringLiteral("again\n"));
    EXPECT_TRUE(Frame()->GetOutputBar()->isVisible());
}

// Four runs: the first writes the settings, the second reads them, and the last two begin with a
// window placement altered by hand.
TEST_F(Shell, SettingsAreWrittenAtExitAndReadAtTheNextStart)
{
    ASSERT_TRUE(Start());
    m_app->SetUnits(2);
    // The default of -1 shows that nothing has been written yet.
    EXPECT_EQ(CProfile::GetInt(kSettings, QStringLiteral("Units"), -1), -1); // only at exit
    FrameOf(Board(0))->showNormal();
    ASSERT_TRUE(GetCommandRouter().SendCommand(32913)); // rulers off
    Frame()->setGeometry(40, 50, 900, 600);
    Frame()->GetWorkspaceBar()->hide();
    // Makes sure that no save question comes up during Exit, as no answer is scripted.
    Board(0)->SetModifiedFlag(false);
    Exit();

    EXPECT_EQ(CProfile::GetInt(kSettings, QStringLiteral("Units"), -1), 2);
    EXPECT_EQ(CProfile::GetInt(kSettings, QStringLiteral("ShowCmd"), -1), 1);
    EXPECT_EQ(CProfile::GetInt(kSettings, QStringLiteral("Rulers"), -1), 0);
    // The last four numbers are left, top, right and bottom, not width and height: 40 + 900 = 940
    // and 50 + 600 = 650.
    EXPECT_EQ(CProfile::GetString(kSettings, QStringLiteral("WindowPos")),
              QStringLiteral("0,1,-1,-1,-1,-1,40,50,940,650"));

    ASSERT_TRUE(Start());
    EXPECT_EQ(m_app->m_nUnits, 2);
    EXPECT_FALSE(CChildFrame::GetRulersShown());
    EXPECT_FALSE(FrameOf(Board(0))->isMaximized());
    EXPECT_EQ(Frame()->geometry(), QRect(40, 50, 900, 600));
    EXPECT_FALSE(Frame()->GetWorkspaceBar()->isVisible()); // the bar layout came back
    Exit();

    // A placement with nine numbers: shown as asked, with the default bar layout.
    CProfile::WriteString(kSettings, QStringLiteral("WindowPos"),
                          QStringLiteral("0,1,-1,-1,-1,-1,40,50,940"));
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame()->isVisible());
    // The run before ended with this bar hidden, so seeing it again shows that the saved layout
    // was not applied.
    EXPECT_TRUE(Frame()->GetWorkspaceBar()->isVisible());
    Exit();

    // A window left on a screen that is gone opens on the primary screen, its size kept.
    CProfile::WriteString(kSettings, QStringLiteral("WindowPos"),
                          QStringLiteral("0,1,-1,-1,-1,-1,5000,4000,5400,4300"));
    // The corners 5000,4000 and 5400,4300 describe a window of 400 by 300, which is the size
    // expected below at a new position.
    ASSERT_TRUE(Start());
    const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(primary.contains(Frame()->geometry()));
    EXPECT_EQ(Frame()->geometry().size(), QSize(400, 300));
}

// Checks the placement rule on made-up screens, without a window. A frame that touches any screen
// stays where it is; otherwise it moves to the primary area's top left corner, and is cut to fit
// if it is larger.
TEST(MainFramePlacement, AFrameOffEveryScreenMovesToThePrimaryOne)
{
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    // Lower than the first screen (1040 against 1080), so the oversized case shows that the result
    // is limited by this rectangle and not by the screen.
    const QRect primary(0, 0, 1920, 1040);
    struct Case {
        // 64 bits leave room for the difference of any two 32-bit edges. The second case overlaps
        // the second screen by 200 by 124 pixels, which is enough to stay. In the last case left
        // equals right, and the width of 0 is raised to 1.
        std::int64_t left, top, right, bottom;
        QRect expected;
    };
    const Case cases[] = {
        {100, 100, 900, 700, QRect(100, 100, 800, 600)},      // on the first screen
        {3000, 900, 3400, 1200, QRect(3000, 900, 400, 300)},  // partly on the second
        {-2000, 50, -1200, 650, QRect(0, 0, 800, 600)},       // a screen left of them, gone
        {4000, 0, 9000, 3000, QRect(0, 0, 1920, 1040)},       // too big for the primary
        {INT32_MIN, 0, INT32_MIN, 100, QRect(0, 0, 1, 100)}}; // damaged numbers
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        EXPECT_EQ(CMainFrame::PlaceOnScreens(c.left, c.top, c.right, c.bottom, screens, primary),
                  c.expected);
    }
}

// First the mapping from keys to slots by itself, then real key events through a board's view.
TEST_F(Shell, BoundFunctionKeysPostTheirCommandsAndOtherKeysPassOn)
{
    struct Slot {
        int key;
        bool ctrl, shift;
        int slot;
    };
    // The numbers follow from the key: plain F2 to F12 give key - 2, with Shift key + 9, with Ctrl
    // key + 22. So F12 gives 10, 21 and 34. Plain or shifted F1, Ctrl with Shift, and F13 have no
    // slot and give -1.
    const Slot slots[] = {{2, false, false, 0},  {12, false, false, 10}, {2, false, true, 11},
                          {12, false, true, 21}, {1, true, false, 23},   {5, true, false, 27},
                          {12, true, false, 34}, {1, false, false, -1},  {1, false, true, -1},
                          {5, true, true, -1},   {13, false, false, -1}};
    for (const Slot& s : slots)
        EXPECT_EQ(CTavopcbApp::FunctionKeySlot(s.key, s.ctrl, s.shift), s.slot)
            << "F" << s.key << " ctrl " << s.ctrl << " shift " << s.shift;

    // Slot 27 is Ctrl+F5, as 5 + 22 = 27. The binding is written before Start because the keys are
    // read from the settings there.
    CProfile::WriteInt(kSettings, QStringLiteral("Key27"), static_cast<int>(kIdFileNew));
    ASSERT_TRUE(Start());
    // Stays the target for the whole test, although the new boards open windows of their own.
    QWidget* pTarget = static_cast<CScrollView*>(Board(0)->GetFirstView());
    PressKey(pTarget, Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Boards().size(), 1u);
    PressKey(pTarget, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(Boards().size(), 2u);
    PressKey(pTarget, Qt::Key_F6, Qt::ControlModifier); // slot 28 holds nothing
    EXPECT_EQ(Boards().size(), 2u);
    // A held key: the auto-repeated key-downs repeat the command.
    for (int i = 0; i < 2; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F5, Qt::ControlModifier, QString(), true);
        QCoreApplication::sendEvent(pTarget, &repeat);
        QCoreApplication::processEvents();
    }
    // Two boards from before, plus one for each repeated key-down; no release event is needed in
    // between.
    EXPECT_EQ(Boards().size(), 4u);
}

// Triggers the menu item three times: unanswered, answered with a5, and unanswered again. The
// scripted services keep the layout each set-up began with, which is how the third shows that a5
// was remembered.
TEST_F(Shell, PrintSetupSetsUpThePageThatPrintingUses)
{
    ASSERT_TRUE(Start());
    QAction* pSetup = nullptr;
    for (QAction* pAction : Menu(QStringLiteral("&File"))->actions())
        if (pAction->text() == QStringLiteral("P&rint Setup..."))
            pSetup = pAction;
    ASSERT_TRUE(pSetup);
    // The menu item's enabled state is checked after idle work has run.
    GetIdleScheduler().RunUntilIdle();
    EXPECT_TRUE(pSetup->isEnabled());

    // Cancelled: nothing changes; accepted: the layout is kept and the next set-up starts
    // from it.
    EXPECT_FALSE(m_app->m_pageLayout.isValid());
    // No answer is queued, which counts as cancelling, so the stored layout stays invalid.
    pSetup->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(m_ui.PageSetups().size(), 1u);
    EXPECT_FALSE(m_app->m_pageLayout.isValid());
    const QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(7, 8, 9, 10),
                         QPageLayout::Millimeter);
    m_ui.AnswerNextPageSetup(a5);
    pSetup->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_app->m_pageLayout.isEquivalentTo(a5));
    pSetup->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(m_ui.PageSetups().size(), 3u);
    EXPECT_TRUE(m_ui.PageSetups().back().isEquivalentTo(a5));
}

// Fills the three menus from the same mask and compares their wording: single-letter keys,
// Ctrl+Alt keys after three group entries, and no keys at all.
TEST_F(Shell, LayerMenusListTheActiveBoardsLayers)
{
    ASSERT_TRUE(Start());
    QMenu* pCurrent = Menu(QStringLiteral("&View/&Current Layer"));
    QMenu* pVisible = Menu(QStringLiteral("&View/&Visible Layers"));
    QMenu* pSelectable = Menu(QStringLiteral("&View/Selecta&ble Layers"));
    ASSERT_TRUE(pCurrent && pVisible && pSelectable);
    // Bit n stands for layer n: 0xE is binary 1110, so layers 1 to 3 are in and layer 0, Holes, is
    // out.
    const std::uint32_t topBottomOverlay = 0xE;
    Frame()->FillLayerMenu(pCurrent, topBottomOverlay);
    Frame()->FillLayerMenu(pVisible, topBottomOverlay);
    Frame()->FillLayerMenu(pSelectable, topBottomOverlay);
    EXPECT_EQ(Texts(pCurrent), QStringList({"&Top\tT", "&Bottom\tB", "Top &Overlay\tO"}));
    EXPECT_EQ(Texts(pVisible),
              QStringList({"All Layers", "Conductor Layers", "Inner Layers", "-",
                           "&Top\tCtrl+Alt+T", "&Bottom\tCtrl+Alt+B", "Top &Overlay\tCtrl+Alt+O"}));
    EXPECT_EQ(Texts(pSelectable),
              QStringList({"All Visible Layers", "Visible Conductor Layers", "Visible Inner Layers",
                           "-", "&Top", "&Bottom", "Top &Overlay"}));
    // Still known as layer menus once refilled (even when a mask leaves them empty).
    Frame()->FillLayerMenu(pCurrent, 0);
    // Only bit 1 is set, so Top alone returns. Its key is the plain T again, so the menu is still
    // treated as the one for the current layer after having been empty.
    Frame()->FillLayerMenu(pCurrent, 0x2);
    EXPECT_EQ(Texts(pCurrent), QStringList({"&Top\tT"}));
}

// Index and layer number differ in this box, since layer 0 is left out: with the mask 0x7, layer 1
// is at index 0 and layer 2 at index 1.
TEST_F(Shell, LayerComboListsTheMaskAndLeavesTheUserAlone)
{
    ASSERT_TRUE(Start());
    CLayerComboBox* pCombo = Frame()->GetLayerCombo();
    ASSERT_NE(pCombo, nullptr);
    const COLORREF* pColours = m_app->m_screenColours;
    pCombo->Update(2, pColours, 0x7); // Holes are never listed
    ASSERT_EQ(pCombo->count(), 2);
    EXPECT_EQ(pCombo->itemText(0), QStringLiteral("Top"));
    EXPECT_EQ(pCombo->itemData(1).toInt(), 2);
    EXPECT_EQ(pCombo->currentIndex(), 1);
    EXPECT_EQ(pCombo->GetColour(1), pColours[1]);
    // -1 means no current layer: the box is disabled and shows no selection. A later valid layer
    // must enable it again.
    pCombo->Update(-1, pColours, 0x7);
    EXPECT_FALSE(pCombo->isEnabled());
    EXPECT_EQ(pCombo->currentIndex(), -1);
    pCombo->Update(1, pColours, 0x7);
    EXPECT_TRUE(pCombo->isEnabled());
    EXPECT_EQ(pCombo->currentIndex(), 0);
}

// The limits sit on the widget inside each bar, and apply to the width at the side and to the
// height at the bottom.
TEST_F(Shell, DockedBarsKeepTheirSizeBetween50And500PixelsFloatingOnesDoNot)
{
    ASSERT_TRUE(Start());
    CWorkspaceBar* pWorkspace = Frame()->GetWorkspaceBar();
    EXPECT_EQ(pWorkspace->widget()->minimumWidth(), 50);
    EXPECT_EQ(pWorkspace->widget()->maximumWidth(), 500);
    Frame()->addDockWidget(Qt::BottomDockWidgetArea, Frame()->GetOutputBar());
    Frame()->GetOutputBar()->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Frame()->GetOutputBar()->widget()->maximumHeight(), 500);
    pWorkspace->setFloating(true);
    QCoreApplication::processEvents();
    // Floating lifts the upper limit entirely; QWIDGETSIZE_MAX is Qt's value for no maximum.
    EXPECT_EQ(pWorkspace->widget()->maximumWidth(), QWIDGETSIZE_MAX);
    EXPECT_FALSE(Frame()->dockWidgetArea(pWorkspace) == Qt::TopDockWidgetArea);
    EXPECT_FALSE(pWorkspace->isAreaAllowed(Qt::TopDockWidgetArea));
    EXPECT_FALSE(Frame()->GetOutputBar()->isAreaAllowed(Qt::LeftDockWidgetArea));
}

// Opened from the keyboard the menu has no mouse position to go by, so it is placed 5 pixels
// inside the top left corner of the central area.
TEST_F(Shell, TheBarsMenuOpensFromTheKeyboardInsideTheClientArea)
{
    ASSERT_TRUE(Start());
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(-1, -1), QPoint(-1, -1));
    QCoreApplication::sendEvent(Frame(), &event);
    // The menu must be open without blocking, since sendEvent has already returned when it is
    // looked up here.
    auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(pMenu, nullptr);
    EXPECT_EQ(Texts(pMenu), QStringList({"Main Toolbar", "Drawing Toolbar", "Status Bar", "Rulers",
                                         "Workspace", "Output"}));
    EXPECT_EQ(pMenu->pos(),
              Frame()->mapToGlobal(Frame()->centralWidget()->geometry().topLeft() + QPoint(5, 5)));
    // The bars that are shown are checked.
    std::map<QString, bool> checked;
    for (const QAction* pAction : pMenu->actions())
        checked[pAction->text()] = pAction->isChecked();
    EXPECT_TRUE(checked[QStringLiteral("Workspace")]);
    // Looking up an absent text in the map would also give false; the comparison of the texts
    // above makes sure that the entry exists.
    EXPECT_FALSE(checked[QStringLiteral("Output")]);
    // A popup left open would still grab input in the tests that follow.
    pMenu->close();
}

// Three pages in the order Files, Netlist, DRC, where Netlist first asks for more time. Later
// parts cover document changes, the scheduler's stages and the keys typed in a page.
TEST_F(Shell, IdleWorkAsksThePagesInTabOrderUntilOneWantsMore)
{
    ASSERT_TRUE(Start());
    auto* pFiles = new TestPane(false);
    auto* pNetlist = new TestPane(true);
    auto* pDrc = new TestPane(false);
    CWorkspaceBar* pBar = Frame()->GetWorkspaceBar();
    pBar->AddPage(pFiles, QStringLiteral("Files"));
    // Without a Netlist page the call has no effect and is not kept for later: the page added next
    // ends up with flag 0 alone, never 5.
    m_app->UpdateNetlistPane(nullptr, 5); // no Netlist page yet
    pBar->AddNetlistPage(pNetlist);
    pBar->AddPage(pDrc, QStringLiteral("DRC"));
    EXPECT_EQ(pBar->GetNetlistPage(), pNetlist);
    EXPECT_TRUE(m_app->OnIdle(0));
    EXPECT_TRUE(m_app->OnIdle(1));
    EXPECT_EQ(pFiles->m_calls, 2);
    EXPECT_EQ(pNetlist->m_calls, 2);
    // Netlist wanted more in both steps, so the round ended there each time and DRC was not
    // reached.
    EXPECT_EQ(pDrc->m_calls, 0);
    pNetlist->m_wantsMore = false;
    EXPECT_FALSE(m_app->OnIdle(2));
    EXPECT_EQ(pDrc->m_calls, 1);

    m_app->UpdateNetlistPane(nullptr, 0);
    EXPECT_EQ(pNetlist->m_changes, std::vector<int>({0}));
    EXPECT_TRUE(pFiles->m_changes.empty());
    EXPECT_TRUE(pDrc->m_changes.empty());

    // The pages run in the scheduler's last stage: while a board's idle step wants more, they
    // wait.
    CIdleScheduler& idle = GetIdleScheduler();
    bool boardWantsMore = true;
    // The callback holds a reference to the local boardWantsMore, so the client has to be removed
    // before the test returns.
    const CIdleScheduler::ClientId board =
        idle.AddClient(CIdleScheduler::documents, [&](int) { return boardWantsMore; });
    const int filesCalls = pFiles->m_calls;
    EXPECT_TRUE(idle.OnIdle(0));
    EXPECT_EQ(pFiles->m_calls, filesCalls);
    boardWantsMore = false;
    EXPECT_FALSE(idle.OnIdle(1));
    EXPECT_EQ(pFiles->m_calls, filesCalls + 1);
    idle.RemoveClient(board);

    // True only when the page changes; selecting the page already in front gives false.
    EXPECT_TRUE(pBar->SelectPage(pDrc));
    EXPECT_FALSE(pBar->SelectPage(pDrc));
    // Escape and Return in a page's control neither close nor hide it.
    auto* pEdit = new QLineEdit(pDrc);
    pEdit->show();
    PressKey(pEdit, Qt::Key_Escape);
    PressKey(pEdit, Qt::Key_Return);
    EXPECT_TRUE(pDrc->isVisible());
    EXPECT_TRUE(pBar->isVisible());
}

TEST_F(Shell, DroppedFilesAndTheZoomOptionOnOpen)
{
    const QString path = SavedBoard(QStringLiteral("drop.pcb"), "D");
    ASSERT_TRUE(Start());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    Frame()->OpenDroppedFiles(data);
    ASSERT_EQ(Boards().size(), 2u);
    EXPECT_EQ(Board(1)->GetPathName(), path);
    // Options bit 2 (on by default): the views of an opened board are told to show it whole.
    const auto& hints = static_cast<CStandInView*>(Board(1)->GetFirstView())->m_hints;
    EXPECT_NE(std::find(hints.begin(), hints.end(), UpdateHint::ZoomAll), hints.end());

    // Opening it again gives the open board.
    EXPECT_EQ(m_app->OpenDocumentFile(path), Board(1));
    // Changed in the running program, so it applies to the next file opened without a restart.
    m_app->m_nOptions &= ~CTavopcbApp::kOptZoomToFitOnOpen;
    const QString other = SavedBoard(QStringLiteral("other.pcb"), "O");
    m_app->OpenDocumentFile(other);
    const auto& quiet = static_cast<CStandInView*>(Board(2)->GetFirstView())->m_hints;
    EXPECT_EQ(std::find(quiet.begin(), quiet.end(), UpdateHint::ZoomAll), quiet.end());
}

// A change of units must send the view exactly one hint, and the rulers' state is kept for all
// board windows together.
TEST_F(Shell, UnitsChangeTellsEveryBoardViewAndARulersToggleFollowsTheWindow)
{
    ASSERT_TRUE(Start());
    auto* pView = static_cast<CStandInView*>(Board(0)->GetFirstView());
    // Opening the board has already sent hints; without clearing them the exact comparison below
    // would fail.
    pView->m_hints.clear();
    m_app->SetUnits(1);
    EXPECT_EQ(pView->m_hints, std::vector<UpdateHint>({UpdateHint::UpdateRulers}));
    EXPECT_EQ(GetCommandRouter().UpdateCommand(32913).m_check.value_or(-1), 1);
    ASSERT_TRUE(GetCommandRouter().SendCommand(32820)); // hide rulers
    // -1 stands for a command that reports no check state, so 0 here really means unchecked.
    // Command 32820 changed the state that 32913 reports.
    EXPECT_EQ(GetCommandRouter().UpdateCommand(32913).m_check.value_or(-1), 0);
    m_app->OnFileNew();
    // A board opened afterwards must not bring the rulers back.
    EXPECT_FALSE(CChildFrame::GetRulersShown());
}

// Uses the real document and view, so layers, zoom and pointer position come from them. The run is
// put together by hand in the same order as in Start.
TEST_F(Shell, WithTheRealBoardTheLayerMenusAndZoomBoxFollowTheActiveView)
{
    m_app = std::make_unique<CTavopcbApp>();
    CDocumentKinds kinds;
    kinds.board = [] { return std::make_unique<CTavopcbDoc>(); };
    kinds.boardView = [] { return new CTavopcbView; };
    m_shell = std::make_unique<CAppShell>(*m_app, std::move(kinds));
    ASSERT_TRUE(m_app->InitInstance({}));
    QCoreApplication::processEvents();
    auto* pBoard = dynamic_cast<CTavopcbDoc*>(Boards().at(0));
    ASSERT_NE(pBoard, nullptr);
    pBoard->SetEnabledLayers(0xF); // Holes, Top, Bottom, Top Overlay

    QMenu* pCurrent = Menu(QStringLiteral("&View/&Current Layer"));
    ASSERT_NE(pCurrent, nullptr);
    // Here the mask comes from the active board, unlike the direct calls to FillLayerMenu. Holes
    // is enabled in 0xF and still not listed.
    Q_EMIT pCurrent->aboutToShow();
    EXPECT_EQ(Texts(pCurrent), QStringList({"&Top\tT", "&Bottom\tB", "Top &Overlay\tO"}));

    GetIdleScheduler().RunUntilIdle();
    EXPECT_TRUE(Frame()->GetZoomCombo()->isEnabled());
    EXPECT_TRUE(Frame()->GetZoomCombo()->currentText().endsWith(QLatin1Char('%')));
    Frame()->GetZoomCombo()->setEditText(QStringLiteral("200%"));
    // Typing alone does not set the zoom; Return does, so the signal is sent by hand. The text is
    // read again after idle work, when it must still be the typed value.
    Q_EMIT Frame()->GetZoomCombo()->lineEdit()->returnPressed();
    GetIdleScheduler().RunUntilIdle();
    EXPECT_EQ(Frame()->GetZoomCombo()->currentText(), QStringLiteral("200%"));

    // The pointer position of the active view reaches the first status pane.
    auto* pView = dynamic_cast<CTavopcbView*>(Frame()->GetActiveView());
    ASSERT_NE(pView, nullptr);
    QLabel* pPane = Frame()->GetStatusPane(33122);
    ASSERT_NE(pPane, nullptr);
    pView->ShowCursorPosition(QPoint(40, 30));
    EXPECT_TRUE(pPane->text().contains(QStringLiteral(" : "))) << pPane->text().toStdString();
    Frame()->grab().save(TestOutputPath(QStringLiteral("shell-board.png")));

    // A command that changes the document cancels the current tool first.
    struct CCountingTool : CTool {
        CCountingTool() : CTool(97) {}
        void OnCancel(CTavopcbView&) override { ++cancels; }
        int cancels = 0;
    } tool;
    // Makes the counting tool current by the number it was built with.
    CTool::SetCurrentToolId(97);
    // No file name is scripted and the result is ignored; only the cancelling that comes before
    // the import matters.
    GetCommandRouter().SendCommand(kIdImportNetlist);
    // The current tool is shared state that outlives the test, while tool is a local, so the
    // selection goes back before it is destroyed.
    CTool::SetCurrentToolId(CTool::kSelectTool);
    EXPECT_EQ(tool.cancels, 1);
}

namespace {

// Uses real boards to show the order of idle work: connectivity is rebuilt over two steps, and
// only the third reaches the pages.
TEST_F(Shell, IdleStepsRebuildEveryOpenBoardBeforeThePagesGetTheirTurn)
{
    m_app = std::make_unique<CTavopcbApp>();
    CDocumentKinds kinds;
    kinds.board = [] { return std::make_unique<CTavopcbDoc>(); };
    kinds.boardView = [] { return new CTavopcbView; };
    m_shell = std::make_unique<CAppShell>(*m_app, std::move(kinds));
    ASSERT_TRUE(m_app->InitInstance({}));
    QCoreApplication::processEvents();
    auto* pBoard = dynamic_cast<CTavopcbDoc*>(Boards().at(0));
    ASSERT_NE(pBoard, nullptr);
    auto* pPage = new TestPane(false);
    Frame()->GetWorkspaceBar()->AddPage(pPage, QStringLiteral("Files"));
    // Works off what the start left pending, until the page has been asked once or nothing more is
    // wanted. Otherwise that work would mix with the steps counted below.
    while (m_app->OnIdle(0) && pPage->m_calls == 0) {
    }
    pPage->m_calls = 0;

    pBoard->MarkConnectivityDirty();
    EXPECT_TRUE(m_app->OnIdle(0));
    EXPECT_TRUE(m_app->OnIdle(1));
    EXPECT_EQ(pPage->m_calls, 0);
    // The board is done, so the page is asked, and as it wants nothing more the whole idle work
    // ends.
    EXPECT_FALSE(m_app->OnIdle(2));
    EXPECT_EQ(pPage->m_calls, 1);
    EXPECT_FALSE(pBoard->IsConnectivityDirty());
}

// tavopcb /n<format> netlist.net: the netlist goes into the new board, reported in the
// output window, as the board's one undo step.
TEST_F(Shell, NetlistSwitchReadsTheNetlistIntoTheFirstBoard)
{
    // Only the board kind is replaced; the view remains the light one, which is enough as the test
    // reads the document directly.
    CDocumentKinds kinds = Kinds();
    kinds.board = [] { return std::make_unique<CTavopcbDoc>(); };
    // Has to be set before Start, which creates the shell with these kinds.
    m_kinds = std::move(kinds);
    const QString path = m_dir.filePath(QStringLiteral("start.net"));
    // One part, R1, and one net, GND, with a single pin: the source of the two counts of 1 checked
    // below.
    ASSERT_TRUE(WriteTestFile(path, "*PADS-PCB*\r\n*PART*\r\nR1 R_0805\r\n*SIGNAL* GND\r\n"
                                    "R1.1\r\n*END*\r\n"));
    // Library folders without the part: the import reports the footprint it could not place.
    for (const char* entry : {"userlib", "stdlib"})
        CProfile::WriteString(QStringLiteral("Directories"), QString::fromLatin1(entry),
                              m_dir.path());
    // The switch and the file are separate arguments. Format 3 is the one that the output names
    // PADS PCB.
    ASSERT_TRUE(Start({QStringLiteral("/n3"), path}));
    const auto docs = m_app->GetDocManager().GetDocuments();
    ASSERT_EQ(docs.size(), 1u);
    auto* pBoard = dynamic_cast<CTavopcbDoc*>(docs[0]);
    ASSERT_NE(pBoard, nullptr);
    ASSERT_EQ(pBoard->GetNets().size(), 1u);
    // R1 becomes a component although its footprint is not found; the lack is only reported.
    EXPECT_EQ(pBoard->GetComponents().size(), 1u);
    EXPECT_EQ(pBoard->GetHistory().GetUndoDescription(), QStringLiteral("netlist import"));
    EXPECT_TRUE(Frame()->GetOutputBar()->isVisible());
    // The whole text is compared, so the order counts too: format, file, success, and then the
    // footprint that was not found.
    EXPECT_EQ(Frame()->GetOutputBar()->GetEdit()->toPlainText(),
              QStringLiteral("Format : PADS PCB\nReading ") + path +
                  QStringLiteral(" ...\nSuccessfully read netlist.\n"
                                 "Component footprint R_0805 not found.\n"));
}

} // namespace
