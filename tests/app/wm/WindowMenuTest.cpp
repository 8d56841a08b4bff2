#include "app/CChildFrame.h"
#include "dialogs/CSelectWindowDlg.h"
#include "platform/CCommandManager.h"
#include "platform/CDocTemplate.h"
#include "platform/CIdleScheduler.h"
#include "tests/app/ToolShellFixture.h"
#include "tests/app/wm/WhenModal.h"

#include <QAction>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

namespace {

// Two boards saved as files and open in their windows, driven through the menus with Alt and
// the underlined letters as the user does.
class WindowMenu : public ToolShellFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ToolShellFixture::SetUp());
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_pDoc->DoSave(m_dir.filePath(QStringLiteral("first.pcb"))));
        Key(Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(Boards().size(), 2u);
        m_pSecond = Boards()[1];
        ASSERT_TRUE(m_pSecond->DoSave(m_dir.filePath(QStringLiteral("second.pcb"))));
        ASSERT_EQ(ActiveWindow(), WindowOf(m_pSecond));
    }
    std::vector<CDocument*> Boards() const
    {
        return m_app->GetDocTemplate(CTavopcbApp::kBoards)->GetDocuments();
    }
    QMdiSubWindow* ActiveWindow() const { return Frame()->MdiArea()->activeSubWindow(); }
    QMdiSubWindow* WindowOf(const CDocument* pDocument) const
    {
        for (QMdiSubWindow* pWindow : Frame()->MdiArea()->subWindowList()) {
            const auto* pFrame = dynamic_cast<const CChildFrameBase*>(pWindow);
            if (pFrame && pFrame->GetActiveDocument() == pDocument)
                return pWindow;
        }
        return nullptr;
    }
    // Opens the menu of the bar with Alt and its letter, from the focused widget.
    QMenu* OpenMenu(Qt::Key letter)
    {
        Key(letter, Qt::AltModifier);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    // A key to the menu that is open, as the keyboard sends it there.
    static void MenuKey(Qt::Key key)
    {
        QWidget* pPopup = QApplication::activePopupWidget();
        ASSERT_NE(pPopup, nullptr) << "no menu is open";
        QTest::keyClick(pPopup, key);
        QCoreApplication::processEvents();
    }
    static void CloseMenus()
    {
        for (int i = 0; i < 4 && QApplication::activePopupWidget(); ++i)
            QApplication::activePopupWidget()->close();
        QCoreApplication::processEvents();
    }
    // The items of the Window menu after Tile: the numbered list of windows.
    static QList<QAction*> WindowList(const QMenu* pMenu)
    {
        QList<QAction*> items;
        bool after = false;
        for (QAction* pAction : pMenu->actions()) {
            if (after && !pAction->isSeparator())
                items.push_back(pAction);
            after = after || CCommandManager::IdOf(pAction) == 57651;
        }
        return items;
    }
    static bool Maximised(const QMdiSubWindow* pWindow)
    {
        return (pWindow->windowState() & Qt::WindowMaximized) != 0;
    }

    QTemporaryDir m_dir;
    CDocument* m_pSecond = nullptr;
};

} // namespace

// Choosing the open first board from the recent files left the second board's window active.
// Fixture: two boards saved and open, the second one active and first in the recent files.
TEST_F(WindowMenu, ARecentFileThatIsOpenActivatesItsWindow)
{
    QMenu* pFile = OpenMenu(Qt::Key_F);
    ASSERT_NE(pFile, nullptr);
    MenuKey(Qt::Key_2);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(Boards().size(), 2u);
    EXPECT_EQ(ActiveWindow(), WindowOf(m_pDoc));
    EXPECT_EQ(Frame()->GetActiveView(), m_pView);
}

// The Window menu listed no windows. Fixture: two boards open, the second one active.
TEST_F(WindowMenu, TheWindowMenuListsTheOpenWindowsAndChecksTheActiveOne)
{
    QMenu* pWindow = OpenMenu(Qt::Key_W);
    ASSERT_NE(pWindow, nullptr);
    QList<QAction*> items = WindowList(pWindow);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("&1 first.pcb"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("&2 second.pcb"));
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_TRUE(items[1]->isChecked());
    MenuKey(Qt::Key_1);
    EXPECT_EQ(ActiveWindow(), WindowOf(m_pDoc));

    pWindow = OpenMenu(Qt::Key_W);
    ASSERT_NE(pWindow, nullptr);
    items = WindowList(pWindow);
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[1]->isChecked());
    CloseMenus();
}

// Closing the footprint editor with File > Close left the board it returned to, and every
// board window after it, normal-sized. Fixture: two boards open maximised, the footprint U1 of
// the first one in the editor, closed from the File or the Window menu.
class WindowMenuEditor : public WindowMenu, public testing::WithParamInterface<Qt::Key> {};

TEST_P(WindowMenuEditor, ClosingTheFootprintEditorLeavesTheBoardsMaximised)
{
    ASSERT_NE(OpenMenu(Qt::Key_W), nullptr);
    MenuKey(Qt::Key_1);
    ASSERT_EQ(ActiveWindow(), WindowOf(m_pDoc));
    ASSERT_TRUE(Maximised(WindowOf(m_pDoc)));
    Click(PinAt(m_pU1, 1));
    ASSERT_EQ(m_pView->GetDominantObject(), m_pU1);
    Frame()->Commands().Action(33086)->trigger(); // Edit Footprint
    QCoreApplication::processEvents();
    GetIdleScheduler().RunUntilIdle();
    ASSERT_EQ(m_app->GetDocTemplate(CTavopcbApp::kFootprints)->GetDocuments().size(), 1u);
    QMdiSubWindow* pEditor = ActiveWindow();
    ASSERT_NE(pEditor, WindowOf(m_pDoc));
    ASSERT_NE(pEditor, WindowOf(m_pSecond));
    ASSERT_TRUE(Maximised(pEditor));

    ASSERT_NE(OpenMenu(GetParam()), nullptr);
    MenuKey(Qt::Key_C);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_app->GetDocTemplate(CTavopcbApp::kFootprints)->GetDocuments().empty());
    EXPECT_EQ(ActiveWindow(), WindowOf(m_pDoc));
    EXPECT_TRUE(Maximised(WindowOf(m_pDoc)));
    EXPECT_EQ(CChildFrame::GetShowCommand(), CChildFrame::kShowMaximized);
    // The next board shows maximised too.
    ASSERT_NE(OpenMenu(Qt::Key_W), nullptr);
    MenuKey(Qt::Key_2);
    EXPECT_EQ(ActiveWindow(), WindowOf(m_pSecond));
    EXPECT_TRUE(Maximised(WindowOf(m_pSecond)));
}

std::string MenuName(const testing::TestParamInfo<Qt::Key>& menu)
{
    return menu.param == Qt::Key_F ? "fileMenu" : "windowMenu";
}

INSTANTIATE_TEST_SUITE_P(WindowMenu, WindowMenuEditor, testing::Values(Qt::Key_F, Qt::Key_W),
                         MenuName);

// With more than nine windows the menu listed the first nine only: the later ones could not be
// reached and the active one, when among them, was not shown checked. Fixture: the two saved
// boards and nine new ones, the last one active.
TEST_F(WindowMenu, MoreWindowsReachesEveryWindowAndTheActiveOneIsAlwaysListedChecked)
{
    for (int i = 0; i < 9; ++i)
        Key(Qt::Key_N, Qt::ControlModifier);
    const std::vector<CDocument*> boards = Boards();
    ASSERT_EQ(boards.size(), 11u);
    ASSERT_EQ(ActiveWindow(), WindowOf(boards[10]));

    QMenu* pWindow = OpenMenu(Qt::Key_W);
    ASSERT_NE(pWindow, nullptr);
    QList<QAction*> items = WindowList(pWindow);
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items[0]->text(), QStringLiteral("&1 first.pcb"));
    EXPECT_EQ(items[8]->text(), QStringLiteral("&9 ") + WindowOf(boards[10])->windowTitle());
    EXPECT_TRUE(items[8]->isChecked());
    EXPECT_EQ(items[9]->text(), QStringLiteral("&More Windows..."));

    // The list shows all eleven with the active one chosen; Up and Enter take the one before.
    WhenModal<CSelectWindowDlg>([](CSelectWindowDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Window"));
        EXPECT_EQ(dialog.GetList()->count(), 11);
        EXPECT_EQ(dialog.Chosen(), 10);
        QTest::keyClick(dialog.GetList(), Qt::Key_Up);
        QTest::keyClick(dialog.GetList(), Qt::Key_Return);
    });
    MenuKey(Qt::Key_M);
    EXPECT_EQ(ActiveWindow(), WindowOf(boards[9]));

    pWindow = OpenMenu(Qt::Key_W);
    ASSERT_NE(pWindow, nullptr);
    items = WindowList(pWindow);
    ASSERT_EQ(items.size(), 10);
    EXPECT_EQ(items[8]->text(), QStringLiteral("&9 ") + WindowOf(boards[9])->windowTitle());
    EXPECT_TRUE(items[8]->isChecked());
    MenuKey(Qt::Key_1);
    EXPECT_EQ(ActiveWindow(), WindowOf(m_pDoc));
}
