#include "app/CFilesPane.h"
#include "app/CLibraryFoldersHost.h"
#include "app/COutputBar.h"
#include "app/COutputEdit.h"
#include "app/CWorkspaceBar.h"
#include "librarypane/CFileListCtrl.h"
#include "librarypane/CFolderTreeCtrl.h"
#include "librarypane/CLibraryBar.h"
#include "librarypane/CPreviewWnd.h"
#include "platform/CProfile.h"
#include "platform/MountedVolumes.h"
#include "tests/app/AppShellFixture.h"
#include "tests/common/TestEnvironment.h"

#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The program with the shipped standard library as its standard libraries folder.
QStringList ListTextsOf(const QListWidget& list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts.push_back(list.item(row)->text());
    return texts;
}

class FilesPage : public AppShellFixture {
protected:
    void SetUp() override
    {
        ClearTestSettings();
        // The machine's own disks would add roots of their own.
        SetVolumeLister([] { return std::vector<MountedVolume>{}; });
        ASSERT_TRUE(QFileInfo::exists(Standard() + QStringLiteral("/standard.vlb")));
        ASSERT_TRUE(m_user.isValid());
        GetSettings().WriteProfileString(QStringLiteral("Directories"), QStringLiteral("stdlib"),
                                         Standard());
        GetSettings().WriteProfileString(QStringLiteral("Directories"), QStringLiteral("userlib"),
                                         Standard());
        m_app = std::make_unique<CTavopcbApp>();
        m_shell = std::make_unique<CAppShell>(*m_app, BoardKinds());
        ASSERT_TRUE(m_app->InitInstance({}));
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        AppShellFixture::TearDown();
        SetVolumeLister({});
    }
    static QString Standard() { return QStringLiteral(TAVO_BUILD_DIR "/Libraries"); }
    CWorkspaceBar& Bar() const { return *Frame()->GetWorkspaceBar(); }
    CLibraryBar& Pane() const { return Bar().GetFilesPage()->GetLibraryBar(); }
    QStringList Roots() const
    {
        QStringList roots;
        for (int i = 0; i < Pane().Tree().topLevelItemCount(); ++i)
            roots.push_back(Pane().Tree().topLevelItem(i)->text(0));
        return roots;
    }

    QTemporaryDir m_user;
};

// A settings file that names a library folder which is gone (a clone removed, a build folder
// moved): the program uses its default and says so once in the output window, however often
// the folder is looked up (the Files page at start, its rebuilt tree). The window opens with
// it: the layout the last run left, with the output window hidden, was restored after the
// message and hid it again. Fixture: a run ending with that layout, then the start.
TEST_F(FilesPage, ALibraryFolderThatIsGoneIsSaidOnceInTheOutputWindow)
{
    ASSERT_FALSE(Frame()->GetOutputBar()->isVisible());
    Frame()->SaveWindowPlacement();
    AppShellFixture::TearDown();
    const QString gone = m_user.filePath(QStringLiteral("clone/build/Libraries"));
    CProfile::WriteString(QStringLiteral("Directories"), QStringLiteral("stdlib"), gone);
    m_app = std::make_unique<CTavopcbApp>();
    m_shell = std::make_unique<CAppShell>(*m_app, BoardKinds());
    ASSERT_TRUE(m_app->InitInstance({}));
    QCoreApplication::processEvents();
    m_app->RefreshFolderTree();
    QCoreApplication::processEvents();
    const QString text = Frame()->GetOutputBar()->GetEdit()->toPlainText();
    EXPECT_EQ(text.count(QStringLiteral("The library folder %1 does not exist; using ").arg(gone)),
              1)
        << text.toStdString();
    EXPECT_TRUE(Frame()->GetOutputBar()->isVisible());
}

TEST_F(FilesPage, TheFirstTabBrowsesTheStandardLibraryAndPlacesIntoTheActiveBoard)
{
    EXPECT_EQ(Bar().GetTabControl()->tabText(0), QStringLiteral("Files"));
    EXPECT_EQ(Bar().GetPages().front(), Bar().GetFilesPage());
    // A fresh install names a library the program does not ship: its folder is selected.
    EXPECT_EQ(Pane().Tree().GetSelectedSource().path, Standard());
    EXPECT_TRUE(ListTextsOf(Pane().List()).contains(QStringLiteral("standard.vlb")));

    Bar().hide();
    m_app->ShowPathInFiles(Standard() + QStringLiteral("/standard.vlb"));
    EXPECT_TRUE(Bar().isVisible());
    EXPECT_EQ(Pane().Tree().GetSelectedSource().kind, kBrowserLibrary);
    ASSERT_GT(Pane().List().count(), 3);
    Pane().List().item(3)->setSelected(true);
    EXPECT_FALSE(Pane().Preview().GetObjects().empty());
    EXPECT_EQ(m_app->OpenSelectedLibrary(nullptr, 0), 1);

    CTavopcbDoc* pBoard = FirstBoard();
    const std::size_t before = pBoard->GetObjects().size();
    Pane().PlaceSelectedItems();
    EXPECT_EQ(pBoard->GetObjects().size(), before + 1);

    Frame()->resize(1100, 760);
    Bar().GetFilesPage()->resize(Bar().GetFilesPage()->width(), 640);
    QCoreApplication::processEvents();
    const QString shot = TestOutputPath(QStringLiteral("tavo-files-page.png"));
    EXPECT_TRUE(Bar().grab().save(shot));
}

TEST_F(FilesPage, TheFoldersDialogsHostRebuildsTheTree)
{
    EXPECT_EQ(Roots(), (QStringList{"Home", "Libraries", "File System"}));
    GetSettings().WriteProfileString(QStringLiteral("Directories"), QStringLiteral("userlib"),
                                     m_user.path());
    CLibraryFoldersHost().RefreshFolderTree();
    EXPECT_EQ(Roots(), (QStringList{"Home", "Libraries", "User Libraries", "File System"}));
    // The selection survives the rebuild.
    EXPECT_EQ(Pane().Tree().GetSelectedSource().path, Standard());

    m_app->RefreshSelectedFolder();
    EXPECT_TRUE(Pane().IsRefreshPending());
}

} // namespace
