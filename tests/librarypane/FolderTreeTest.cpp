#include "librarypane/CFolderTreeCtrl.h"
#include "tests/librarypane/FolderFixture.h"

#include <QElapsedTimer>

namespace {

class FolderTree : public FolderFixture {
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        m_pTree = std::make_unique<CFolderTreeCtrl>();
        m_pTree->resize(300, 400);
    }
    void TearDown() override
    {
        m_pTree.reset();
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
    const struct {
        const char* user;
        QStringList roots;
    } cases[] = {
        {"std", {"Home", "Libraries"}},
        {".", {"Home", "Libraries"}},
        {"std/user", {"Home", "Libraries", "User Libraries"}},
        {"elsewhere", {"Home", "Libraries", "User Libraries"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        m_pTree->Populate(Path(QStringLiteral("std")), Path(QString::fromLatin1(c.user)));
        EXPECT_EQ(Roots(), c.roots);
    }
}

// A root matched a path when the two agreed over the shorter of them, so a root's own path
// selected its first child and an ancestor of a root matched it. A root now has to contain
// the path component by component and is itself selected for its own path.
TEST_F(FolderTree, SelectPathNeedsARootThatContainsThePath)
{
    const QString lib = Path(QStringLiteral("lib"));
    ASSERT_TRUE(QDir().mkpath(lib + QStringLiteral("/a")));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("library/b"))));
    ASSERT_TRUE(WriteTestLibrary(lib + QStringLiteral("/a/parts.vlb"), {}));
    m_pTree->Populate(lib, lib);

    EXPECT_TRUE(m_pTree->SelectPath(lib));
    EXPECT_EQ(m_pTree->currentItem(), m_pTree->topLevelItem(1));
    EXPECT_TRUE(m_pTree->SelectPath(lib + QStringLiteral("/a/parts.vlb")));
    EXPECT_EQ(m_pTree->GetSelectedSource().kind, kBrowserLibrary);
    EXPECT_EQ(m_pTree->currentItem()->parent()->parent(), m_pTree->topLevelItem(1));
    m_pTree->setCurrentItem(nullptr);
    EXPECT_FALSE(m_pTree->SelectPath(m_root));
    EXPECT_FALSE(m_pTree->SelectPath(Path(QStringLiteral("library/b"))));
    EXPECT_EQ(m_pTree->currentItem(), nullptr);

    // A stored path that no longer exists selects the deepest folder on it that does.
    EXPECT_TRUE(m_pTree->SelectPath(lib + QStringLiteral("/a/gone/passive.vlb")));
    EXPECT_EQ(SelectedPath(), lib + QStringLiteral("/a"));
}

TEST_F(FolderTree, ALinkBackIntoAnAncestorIsNeverEntered)
{
    const QString lib = Path(QStringLiteral("lib"));
    ASSERT_TRUE(QDir().mkpath(lib + QStringLiteral("/a/b")));
    ASSERT_TRUE(QFile::link(lib + QStringLiteral("/a"), lib + QStringLiteral("/a/b/up")));
    ASSERT_TRUE(QFile::link(lib, lib + QStringLiteral("/a/b/top")));
    m_pTree->Populate(lib, lib);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(m_pTree->SelectPath(lib + QStringLiteral("/a/b")));
    QTreeWidgetItem* pB = m_pTree->currentItem();
    pB->setExpanded(true);
    EXPECT_EQ(pB->childCount(), 0);
    EXPECT_FALSE(CFolderTreeCtrl::HasSubFolders(lib + QStringLiteral("/a/b"),
                                                FolderChainOf(lib + QStringLiteral("/a/b"))));
    EXPECT_FALSE(m_pTree->SelectPath(lib + QStringLiteral("/a/b/up/b/up")));
    m_pTree->RefreshChildren(nullptr);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(FolderTree, ACollapsedFolderOfTenThousandEntriesIsNeverListed)
{
    const QString big = Path(QStringLiteral("big"));
    ASSERT_TRUE(QDir().mkpath(big));
    for (int i = 0; i < 10000; ++i)
        ASSERT_TRUE(QFile(QStringLiteral("%1/f%2.txt").arg(big).arg(i)).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QDir().mkpath(big + QStringLiteral("/sub")));
    m_pTree->Populate(m_root, m_root);
    QTreeWidgetItem* pRoot = m_pTree->topLevelItem(1);
    pRoot->setExpanded(true);
    QTreeWidgetItem* pBig = m_pTree->ChildOf(pRoot, big);
    ASSERT_NE(pBig, nullptr);
    EXPECT_EQ(pBig->childCount(), 0);
    EXPECT_EQ(pBig->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    m_pTree->RefreshChildren(nullptr);
    EXPECT_EQ(pBig->childCount(), 0);
    EXPECT_FALSE(m_pTree->WatchedFolders().contains(big));
    pBig->setExpanded(true);
    EXPECT_EQ(pBig->childCount(), 1);
}

TEST_F(FolderTree, AFolderRenamedToATakenNameKeepsItsName)
{
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("one"))));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("two"))));
    m_pTree->Populate(m_root, m_root);
    ASSERT_TRUE(m_pTree->SelectPath(Path(QStringLiteral("one"))));
    QTreeWidgetItem* pOne = m_pTree->currentItem();
    m_pTree->OnEndLabelEdit(pOne, QStringLiteral("two"));
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Cannot rename one\nReason: File exists"));
    QCoreApplication::processEvents();
    EXPECT_NE(m_pTree->ChildOf(m_pTree->topLevelItem(1), Path(QStringLiteral("one"))), nullptr);
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("one"))).isDir());
}

TEST_F(FolderTree, TheSelectionIsStoredWhenTheTreeGoes)
{
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("keep"))));
    m_pTree->Populate(m_root, m_root);
    ASSERT_TRUE(m_pTree->SelectPath(Path(QStringLiteral("keep"))));
    m_pTree.reset();
    EXPECT_EQ(GetSettings().GetProfileString(QStringLiteral("Settings"),
                                             QStringLiteral("BrowserDirectory")),
              Path(QStringLiteral("keep")));
}

} // namespace
