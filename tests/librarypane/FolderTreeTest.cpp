/*
 * Checks a CFolderTreeCtrl over real folders: which roots it has, how it finds a path, which
 * folders it lists and watches, and what renaming and deleting do. Populate takes the standard and
 * the user library folder and builds the roots, SelectPath opens the way down to a path and makes
 * it current, and ChildOf looks up a child already in the tree. When both folders are the same
 * there is no separate user root, so the tests can take top-level item 1 as Libraries.
 */
#include "librarypane/CFolderTreeCtrl.h"
#include "platform/MountedVolumes.h"
#include "tests/librarypane/FolderFixture.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>

namespace {

class FolderTree : public FolderFixture {
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        // The machine's own disks would add roots of their own.
        SetVolumeLister([] { return std::vector<MountedVolume>{}; });
        m_pTree = std::make_unique<CFolderTreeCtrl>();
        m_pTree->resize(300, 400);
    }
    void TearDown() override
    {
        // Destroying the tree stores its selection in the settings, so it happens before the
        // lister and the fixture are undone.
        m_pTree.reset();
        SetVolumeLister({});
        FolderFixture::TearDown();
    }
    QStringList Roots() const
    {
        QStringList roots;
        for (int i = 0; i < m_pTree->topLevelItemCount(); ++i)
            roots.push_back(m_pTree->topLevelItem(i)->text(0));
        return roots;
    }
    QString SelectedPath() const { return m_pTree->GetSelectedSource().path; }

    std::unique_ptr<CFolderTreeCtrl> m_pTree;
};

TEST_F(FolderTree, UserLibrariesAreLeftOutWhenTheyAreOrHoldTheStandardFolder)
{
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("std/user"))));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("elsewhere"))));
    // The user folder is in turn the standard folder itself, its parent, a folder inside it and an
    // unrelated one. Only the first two would show the standard folder a second time.
    const struct {
        const char* user;
        QStringList roots;
    } cases[] = {
        {"std", {"Home", "Libraries", "File System"}},
        {".", {"Home", "Libraries", "File System"}},
        {"std/user", {"Home", "Libraries", "User Libraries", "File System"}},
        {"elsewhere", {"Home", "Libraries", "User Libraries", "File System"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // The same tree is filled again for each case, so Populate has to replace the old roots
        // rather than add to them. The case "." arrives as the root's path with "/." at its end
        // and must still be seen to hold std.
        m_pTree->Populate(Path(QStringLiteral("std")), Path(QString::fromLatin1(c.user)));
        EXPECT_EQ(Roots(), c.roots);
    }
}

// A root matched a path when the two agreed over the shorter of them, so a root's own path
// selected its first child and an ancestor of a root matched it. A root now has to contain
// the path component by component and is itself selected for its own path; the nearest root
// wins, and what no other root holds is reached through the file system.
TEST_F(FolderTree, SelectPathNeedsARootThatContainsThePath)
{
    const QString lib = Path(QStringLiteral("lib"));
    ASSERT_TRUE(QDir().mkpath(lib + QStringLiteral("/a")));
    // The name library begins with lib, so comparing plain text would place library/b under the
    // root lib. Comparing whole components does not.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("library/b"))));
    ASSERT_TRUE(WriteTestLibrary(lib + QStringLiteral("/a/parts.vlb"), {}));
    m_pTree->Populate(lib, lib);
    QTreeWidgetItem* pFileSystem = m_pTree->topLevelItem(2);
    ASSERT_EQ(pFileSystem->text(0), QStringLiteral("File System"));

    EXPECT_TRUE(m_pTree->SelectPath(lib));
    // The root item itself has to be current, not its first child.
    EXPECT_EQ(m_pTree->currentItem(), m_pTree->topLevelItem(1));
    EXPECT_TRUE(m_pTree->SelectPath(lib + QStringLiteral("/a/parts.vlb")));
    EXPECT_EQ(m_pTree->GetSelectedSource().kind, kBrowserLibrary);
    // The way up from parts.vlb is a, then the root, hence two parents.
    EXPECT_EQ(m_pTree->currentItem()->parent()->parent(), m_pTree->topLevelItem(1));
    // One path is the parent of the root lib, the other only resembles it. Expecting the file
    // system root relies on the temporary folder lying outside the home folder, since the nearest
    // root wins.
    for (const QString& outside : {m_root, Path(QStringLiteral("library/b"))}) {
        SCOPED_TRACE(outside.toStdString());
        // Clears what the previous selection left, so that only this call can make the checks
        // pass.
        m_pTree->setCurrentItem(nullptr);
        EXPECT_TRUE(m_pTree->SelectPath(outside));
        EXPECT_EQ(SelectedPath(), outside);
        QTreeWidgetItem* pRoot = m_pTree->currentItem();
        while (pRoot->parent())
            pRoot = pRoot->parent();
        EXPECT_EQ(pRoot, pFileSystem);
    }
    // A link back into a folder on the way is never entered: a path through it is not reached.
    ASSERT_TRUE(QFile::link(m_root, lib + QStringLiteral("/a/loop")));
    m_pTree->setCurrentItem(nullptr);
    EXPECT_FALSE(m_pTree->SelectPath(lib + QStringLiteral("/a/loop/lib")));
    EXPECT_EQ(m_pTree->currentItem(), nullptr);

    // A stored path that no longer exists selects the deepest folder on it that does.
    EXPECT_TRUE(m_pTree->SelectPath(lib + QStringLiteral("/a/gone/passive.vlb")));
    EXPECT_EQ(SelectedPath(), lib + QStringLiteral("/a"));
}

TEST_F(FolderTree, ALinkBackIntoAnAncestorIsNeverEntered)
{
    const QString lib = Path(QStringLiteral("lib"));
    ASSERT_TRUE(QDir().mkpath(lib + QStringLiteral("/a/b")));
    // Both links in b lead to folders above it: up to its parent a, and top to the root lib.
    // Followed, they would give an endless path such as a/b/up/b/up.
    ASSERT_TRUE(QFile::link(lib + QStringLiteral("/a"), lib + QStringLiteral("/a/b/up")));
    ASSERT_TRUE(QFile::link(lib, lib + QStringLiteral("/a/b/top")));
    m_pTree->Populate(lib, lib);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(m_pTree->SelectPath(lib + QStringLiteral("/a/b")));
    QTreeWidgetItem* pB = m_pTree->currentItem();
    pB->setExpanded(true);
    EXPECT_EQ(pB->childCount(), 0);
    // The second argument holds the folders on the way to this one. It lets the check recognise
    // both links as leading back, so b counts as having no subfolders.
    EXPECT_FALSE(CFolderTreeCtrl::HasSubFolders(lib + QStringLiteral("/a/b"),
                                                FolderChainOf(lib + QStringLiteral("/a/b"))));
    EXPECT_FALSE(m_pTree->SelectPath(lib + QStringLiteral("/a/b/up/b/up")));
    m_pTree->RefreshChildren(nullptr);
    // A wide limit that only a walk going round through the links should exceed.
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(FolderTree, ACollapsedFolderOfTenThousandEntriesIsNeverListed)
{
    const QString big = Path(QStringLiteral("big"));
    ASSERT_TRUE(QDir().mkpath(big));
    // The temporary QFile closes at the end of the statement, so the loop never holds more than
    // one file open.
    for (int i = 0; i < 10000; ++i)
        ASSERT_TRUE(QFile(QStringLiteral("%1/f%2.txt").arg(big).arg(i)).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QDir().mkpath(big + QStringLiteral("/sub")));
    m_pTree->Populate(m_root, m_root);
    QTreeWidgetItem* pRoot = m_pTree->topLevelItem(1);
    pRoot->setExpanded(true);
    QTreeWidgetItem* pBig = m_pTree->ChildOf(pRoot, big);
    ASSERT_NE(pBig, nullptr);
    EXPECT_EQ(pBig->childCount(), 0);
    // The folder shows an expander although it has no child items, so the user can open it before
    // anything in it has been listed.
    EXPECT_EQ(pBig->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    m_pTree->RefreshChildren(nullptr);
    EXPECT_EQ(pBig->childCount(), 0);
    EXPECT_FALSE(m_pTree->WatchedFolders().contains(big));
    pBig->setExpanded(true);
    // Opening it fills it at last, and only with folders: the ten thousand files are left out and
    // sub remains.
    EXPECT_EQ(pBig->childCount(), 1);
}

// Every folder ever opened or selected stayed watched, so a busy folder looked at once kept
// putting the pane's refresh off. The tree holds a/b (both open), c and d.
TEST_F(FolderTree, OnlyTheListedFolderAndTheOpenFoldersOnShowAreWatched)
{
    for (const char* folder : {"a/b/inner", "c", "d"})
        ASSERT_TRUE(QDir().mkpath(Path(QString::fromLatin1(folder))));
    m_pTree->Populate(m_root, m_root);
    // A set, because the order of the watches is not part of what is checked.
    const auto watched = [this] {
        const QStringList folders = m_pTree->WatchedFolders();
        return QSet<QString>(folders.begin(), folders.end());
    };
    ASSERT_TRUE(m_pTree->SelectPath(Path(QStringLiteral("a/b"))));
    m_pTree->currentItem()->setExpanded(true);
    ASSERT_TRUE(m_pTree->SelectPath(Path(QStringLiteral("c"))));
    // The root, a and a/b are open and on show, and c is watched because it is selected. The
    // folders d and a/b/inner are visible but neither open nor selected, so they are missing.
    EXPECT_EQ(watched(), (QSet<QString>{m_root, Path(QStringLiteral("a")),
                                        Path(QStringLiteral("a/b")), Path(QStringLiteral("c"))}));
    // Closing a hides a/b too; leaving c for d leaves c.
    QTreeWidgetItem* pRoot = m_pTree->topLevelItem(1);
    // Only a is closed. The item for b keeps its own open state, but it is no longer on show and
    // so loses its watch.
    m_pTree->ChildOf(pRoot, Path(QStringLiteral("a")))->setExpanded(false);
    EXPECT_EQ(watched(), (QSet<QString>{m_root, Path(QStringLiteral("c"))}));
    ASSERT_TRUE(m_pTree->SelectPath(Path(QStringLiteral("d"))));
    EXPECT_EQ(watched(), (QSet<QString>{m_root, Path(QStringLiteral("d"))}));
    pRoot->setExpanded(false);
    // The path is read back from the tree instead of being taken as d, so the check holds wherever
    // the selection is after the root closes.
    EXPECT_EQ(watched(), QSet<QString>{SelectedPath()});
}

// The listed folder lies lowest in a tree of more open folders than are watched: the root,
// many/ and seventy folders in it, each holding one.
TEST_F(FolderTree, WatchesAreBoundedAndTheListedFolderAndThoseAboveItKeepTheirs)
{
    for (int i = 0; i < 70; ++i)
        ASSERT_TRUE(
            QDir().mkpath(Path(QStringLiteral("many/f%1/sub").arg(i, 2, 10, QLatin1Char('0')))));
    m_pTree->Populate(m_root, m_root);
    ASSERT_TRUE(m_pTree->SelectPath(Path(QStringLiteral("many"))));
    QTreeWidgetItem* pMany = m_pTree->currentItem();
    pMany->setExpanded(true);
    ASSERT_EQ(pMany->childCount(), 70);
    // With the root and many this makes 72 open folders, and the listed sub is a 73rd to watch.
    for (int i = 0; i < pMany->childCount(); ++i)
        pMany->child(i)->setExpanded(true);
    // f69 is the last of the folders by name, so handing out watches from the top down would run
    // out before reaching it.
    ASSERT_TRUE(m_pTree->SelectPath(Path(QStringLiteral("many/f69/sub"))));
    const QStringList watched = m_pTree->WatchedFolders();
    EXPECT_EQ(watched.size(), CFolderTreeCtrl::kMaxWatches);
    for (const char* folder : {"many/f69/sub", "many/f69", "many"})
        EXPECT_TRUE(watched.contains(Path(QString::fromLatin1(folder)))) << folder;
    EXPECT_TRUE(watched.contains(m_root));
}

TEST_F(FolderTree, AFolderRenamedToATakenNameKeepsItsName)
{
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("one"))));
    // The target is an empty folder, which a POSIX rename may silently replace with another
    // folder. The clash therefore has to be found without waiting for the rename to fail.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("two"))));
    m_pTree->Populate(m_root, m_root);
    ASSERT_TRUE(m_pTree->SelectPath(Path(QStringLiteral("one"))));
    QTreeWidgetItem* pOne = m_pTree->currentItem();
    m_pTree->OnEndLabelEdit(pOne, QStringLiteral("two"));
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Cannot rename one\nReason: File exists"));
    QCoreApplication::processEvents();
    // The item is looked up again by its path, since the pending events just run may have changed
    // the tree.
    EXPECT_NE(m_pTree->ChildOf(m_pTree->topLevelItem(1), Path(QStringLiteral("one"))), nullptr);
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("one"))).isDir());
}

TEST_F(FolderTree, TheSelectionIsStoredWhenTheTreeGoes)
{
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("keep"))));
    m_pTree->Populate(m_root, m_root);
    ASSERT_TRUE(m_pTree->SelectPath(Path(QStringLiteral("keep"))));
    // Destroyed here so that the stored value can be read while the test runs; the reset in
    // TearDown then finds nothing left to do.
    m_pTree.reset();
    EXPECT_EQ(GetSettings().GetProfileString(QStringLiteral("Settings"),
                                             QStringLiteral("BrowserDirectory")),
              Path(QStringLiteral("keep")));
}

} // namespace

namespace {

// Unlike FolderTree it leaves the volume lister alone, so the machine's disks may add roots and a
// test here must not count them.
class FolderTreeKeys : public FolderFixture {};

TEST_F(FolderTreeKeys, DeleteRemovesAFolderAfterAskingAndRootsHaveNoMenu)
{
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("old/inner"))));
    CFolderTreeCtrl tree;
    tree.resize(300, 300);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    tree.Populate(m_root, m_root);
    QTreeWidgetItem* pRoot = tree.topLevelItem(1);
    // The point is in the viewport's coordinates, so the event goes to the viewport and not to the
    // tree.
    const QPoint rootAt = tree.visualItemRect(pRoot).center();
    QContextMenuEvent onRoot(QContextMenuEvent::Mouse, rootAt,
                             tree.viewport()->mapToGlobal(rootAt));
    QApplication::sendEvent(tree.viewport(), &onRoot);
    EXPECT_TRUE(MenuScript::Shown().isEmpty());
    // The right click still moves the selection to the root although no menu opens.
    EXPECT_EQ(tree.currentItem(), pRoot);

    ASSERT_TRUE(tree.SelectPath(Path(QStringLiteral("old"))));
    // Answers are queued before the key press, because the question is asked and answered inside
    // it. After No the folder stays selected, so the second Delete acts on it again.
    m_ui.AnswerNextMessage(MsgResult::No);
    QTest::keyClick(&tree, Qt::Key_Delete);
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("old"))).isDir());
    m_ui.AnswerNextMessage(MsgResult::Yes);
    QTest::keyClick(&tree, Qt::Key_Delete);
    // The folder was not empty, so its inner folder has to go with it.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("old"))));
    EXPECT_EQ(tree.ChildOf(pRoot, Path(QStringLiteral("old"))), nullptr);
}

} // namespace
