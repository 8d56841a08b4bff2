/*
 * Drives the whole library pane, with its tree, list, preview and dividers, through menus,
 * commands, drags and selections. ShowInPane points the pane at a folder or library and SelectRows
 * picks rows of its list. Menu choices, message answers and dialog input are scripted before the
 * action that asks for them. Many tests then compare the files on disk as well as the rows,
 * because the pane has to keep the two in step; the later ones leave that to the folder watch and
 * wait for the rows to follow.
 */
#include "dialogs/CDividerWnd.h"
#include "dialogs/CDlgFileFilter.h"
#include "dialogs/CDlgLibraryItemProps.h"
#include "dialogs/ui_CDlgFileFilter.h"
#include "librarypane/CPreviewWnd.h"
#include "tests/common/LimitedChild.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/WaitUntil.h"
#include "tests/librarypane/PaneFixture.h"

#include <QContextMenuEvent>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

namespace {

class LibraryBar : public PaneFixture {
protected:
    // A library of seven footprints P0..P6 in the pane.
    QString ShowSevenItems()
    {
        std::vector<TestItem> items;
        // Item Pn has n + 2 pads, so an item can be told by its pads. The names sort in the order
        // written, so at first row n is also record n.
        for (int i = 0; i < 7; ++i)
            items.push_back(
                FootprintItem(QStringLiteral("P%1").arg(i).toLatin1().constData(), 2 + i));
        const QString lib = Path(QStringLiteral("seven.vlb"));
        // An ASSERT cannot be used here, since it returns without a value and this function
        // returns a path.
        EXPECT_TRUE(WriteTestLibrary(lib, std::move(items)));
        ShowInPane(lib);
        return lib;
    }
    int ListHeight() const { return m_pBar->List().height(); }
    int TreeHeight() const { return m_pBar->Tree().height(); }
    int PreviewHeight() const { return m_pBar->Preview().height(); }
    // Drags the divider by dy pixels in small steps, as a hand would.
    void DragDivider(int id, int dy)
    {
        CDividerWnd& divider = m_pBar->Divider(id);
        const QPoint start(20, 3);
        QTest::mousePress(&divider, Qt::LeftButton, {}, start);
        // One step for about every four pixels. The added one keeps the count above zero for a
        // drag of 0, which would otherwise divide by zero below.
        const int steps = std::abs(dy) / 4 + 1;
        for (int i = 1; i <= steps; ++i) {
            // Each position is worked out from the start, not from the step before, so rounding
            // does not add up and the last step is exactly dy. The left button is given as held,
            // and no button as the cause, as in a real move.
            QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, dy * i / steps)),
                             divider.mapToGlobal(QPointF(start + QPoint(0, dy * i / steps))),
                             Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(&divider, &move);
        }
        QTest::mouseRelease(&divider, Qt::LeftButton, {}, start + QPoint(0, dy));
    }
};

TEST_F(LibraryBar, DividersKeepTheLeastHeightsAndAResizeKeepsTheShares)
{
    MakeFile(QStringLiteral("x.txt"));
    ShowInPane(m_root);
    const int available = m_pBar->height() - 2 * CDividerWnd::kThickness;
    // Shares are in thousandths and the division rounds down: 600 available pixels would give the
    // tree 199.
    EXPECT_EQ(TreeHeight(), available * 333 / 1000);
    // The drags go far beyond the pane, so each one ends at a limit: first the list's least
    // height, then the tree's, then the list's again from the other side.
    DragDivider(CLibraryBar::kTreeDividerId, 2000);
    EXPECT_EQ(ListHeight(), CLibraryBar::kMinOther);
    DragDivider(CLibraryBar::kTreeDividerId, -2000);
    EXPECT_EQ(TreeHeight(), CLibraryBar::kMinTree);
    DragDivider(CLibraryBar::kPreviewDividerId, -2000);
    EXPECT_EQ(ListHeight(), CLibraryBar::kMinOther);

    const int treeShare = m_pBar->GetTreeShare(), previewShare = m_pBar->GetPreviewShare();
    m_pBar->resize(260, 900);
    EXPECT_EQ(m_pBar->GetTreeShare(), treeShare);
    const int newAvailable = 900 - 2 * CDividerWnd::kThickness;
    EXPECT_EQ(TreeHeight(), newAvailable * treeShare / 1000);
    EXPECT_EQ(PreviewHeight(), newAvailable * previewShare / 1000);
    // The list takes what the other two leave, so the pixels lost in rounding go to it and the
    // three parts fill the pane exactly.
    EXPECT_EQ(ListHeight(), newAvailable - TreeHeight() - PreviewHeight());
}

TEST_F(LibraryBar, TheStoredLibraryIsSelectedAndItsItemsPreviewed)
{
    ShowSevenItems();
    EXPECT_EQ(m_pBar->Tree().GetSelectedSource().kind, kBrowserLibrary);
    EXPECT_EQ(m_pBar->List().count(), 7);
    SelectRows({3});
    EXPECT_EQ(m_pBar->Preview().GetCaption(), QStringLiteral("P3"));
    EXPECT_TRUE(m_pBar->Preview().GetPlaceButton()->isEnabled());
    // With two rows selected there is no single item to show, so the preview empties and Place is
    // disabled.
    SelectRows({2, 3});
    EXPECT_TRUE(m_pBar->Preview().GetObjects().empty());
    EXPECT_FALSE(m_pBar->Preview().GetPlaceButton()->isEnabled());
}

TEST_F(LibraryBar, PlaceNeedsOneItemAndABoardView)
{
    ShowSevenItems();
    // The view exists from here on, but the host does not name it yet, so the first attempt to
    // place must do nothing.
    ShowView();
    const std::size_t before = m_pDoc->GetObjects().size();
    SelectRows({1});
    m_pBar->PlaceSelectedItems();
    EXPECT_EQ(m_pDoc->GetObjects().size(), before);
    // Now the host has a view, and what stops the next attempt is the selection of two items.
    m_host.m_pView = m_pView.get();
    SelectRows({1, 2});
    m_pBar->PlaceSelectedItems();
    EXPECT_EQ(m_pDoc->GetObjects().size(), before);
    SelectRows({1});
    MenuScript::Choice() = QStringLiteral("Place");
    m_pBar->OnListRClick(QPoint(), 1);
    // One more object and not several: the footprint is placed as a whole, with its pads inside
    // it.
    EXPECT_EQ(m_pDoc->GetObjects().size(), before + 1);
    EXPECT_EQ(MenuScript::Shown().back(),
              (QStringList{"Place", "-", "Copy", "Delete", "-", "Properties"}));
}

TEST_F(LibraryBar, CopyPutsALibraryImageOfTheItemsOnTheClipboard)
{
    const QString lib = ShowSevenItems();
    SelectRows({1, 4});
    ASSERT_TRUE(m_pBar->CopyItemsToClipboard());
    const QMimeData* pData = m_ui.Clipboard();
    ASSERT_NE(pData, nullptr);
    ASSERT_TRUE(pData->hasFormat(CLibraryFile::ClipboardFormat()));
    // The clipboard holds the bytes of a complete library, so the usual library class can read
    // them from memory.
    CLibraryFile image;
    image.OpenMemory(pData->data(CLibraryFile::ClipboardFormat()));
    ASSERT_TRUE(image.ReadHeader());
    // The description of the image carries the path of the library the items were copied from.
    EXPECT_EQ(image.GetDescription(), lib.toLatin1());
    EXPECT_EQ(image.GetItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CLibraryItem item;
        // LoadItem returns the text of an error, which is empty on success.
        ASSERT_EQ(image.LoadItem(m_pDoc.get(), i, item), QString());
        EXPECT_EQ(item.m_name, i == 0 ? QByteArray("P1") : QByteArray("P4"));
        ASSERT_EQ(item.m_objects.size(), 1u);
        EXPECT_EQ(item.m_objects.front()->GetType(), 7);
    }
}

TEST_F(LibraryBar, DeletingTheItemsAtTwoAndFiveRemovesExactlyThose)
{
    const QString lib = ShowSevenItems();
    // Two rows apart, because removing one record moves the later ones down. If record 2 went
    // first and the old number 5 were used after it, P6 would be lost instead of P5.
    SelectRows({2, 5});
    m_ui.AnswerNextMessage(MsgResult::Ok);
    MenuScript::Choice() = QStringLiteral("Delete");
    m_pBar->OnListRClick(QPoint(), 2);
    EXPECT_EQ(LibraryNames(lib), (std::vector<QByteArray>{"P0", "P1", "P3", "P4", "P6"}));
    EXPECT_EQ(ListTexts(m_pBar->List()), (QStringList{"P0", "P1", "P3", "P4", "P6"}));
    // The refreshed list knows the new record indexes.
    EXPECT_EQ(m_pBar->List().EntryAt(4)->index, 4);
}

// Item Properties deleted the clashing item, then the edited one, and only then added the new
// record, so a failed write lost items. The three changes are now one rewrite.
TEST_F(LibraryBar, ItemPropertiesRenameWithReplaceIsOneRewrite)
{
    const QString lib = ShowSevenItems();
    // Takes the place of showing the dialog: it sets the new name and returns true as if
    // confirmed. It stays in place, so each later edit in this test asks for the name P5 as well.
    m_pBar->m_runDialog = [](QDialog& dialog) {
        static_cast<CDlgLibraryItemProps&>(dialog).m_name = QStringLiteral("P5");
        return true;
    };
    SelectRows({1});
    m_ui.AnswerNextMessage(MsgResult::Yes);
    m_pBar->EditItemProperties();
    EXPECT_EQ(m_ui.LastMessage(),
              QStringLiteral("The item P5 already exists in library seven.vlb.\n\nDo you want to "
                             "replace the item?"));
    // The old P5 and P1 are both gone and the renamed item stands at the end, because the new
    // record is appended.
    EXPECT_EQ(LibraryNames(lib), (std::vector<QByteArray>{"P0", "P2", "P3", "P4", "P6", "P5"}));
    // The item moved keeps its objects: P1 had three pads.
    CLibraryFile check;
    ASSERT_TRUE(check.Open(lib, CLibraryFile::kModeRead));
    CLibraryItem item;
    // Record 5 is the last one, where the renamed item now is.
    ASSERT_EQ(check.LoadItem(m_pDoc.get(), 5, item), QString());
    EXPECT_EQ(item.m_objects.size(), 1u);

    // Answering No changes nothing.
    const QByteArray before = ReadTestFile(lib);
    // Brings the rows in line with the rewritten file before one is picked by number. Row 0 is P0,
    // whose new name clashes with P5 again.
    m_pBar->RefreshList(true);
    SelectRows({0});
    m_ui.AnswerNextMessage(MsgResult::No);
    m_pBar->EditItemProperties();
    EXPECT_EQ(ReadTestFile(lib), before);

    // A write that fails part-way (the file-size limit of a full disk) keeps the bytes.
    limited::WithFileSizeLimit(static_cast<rlim_t>(before.size() / 2), [&] {
        SelectRows({0});
        m_ui.AnswerNextMessage(MsgResult::Yes);
        m_pBar->EditItemProperties();
        return true;
    });
    EXPECT_EQ(ReadTestFile(lib), before);
    // The failed rewrite is reported with the text for a library that could not be opened for
    // writing.
    EXPECT_EQ(m_ui.LastMessage(),
              QStringLiteral("Error - could not open the library %1 for writing.").arg(lib));
}

TEST_F(LibraryBar, NewFoldersAndLibrariesTakeTheNextFreeName)
{
    ASSERT_TRUE(QDir(m_root).mkdir(QStringLiteral("New Folder")));
    ASSERT_TRUE(QDir(m_root).mkdir(QStringLiteral("New Folder (2)")));
    ASSERT_TRUE(WriteTestLibrary(Path(QStringLiteral("New Library.vlb")), {}));
    ASSERT_TRUE(WriteTestLibrary(Path(QStringLiteral("Untitled.vlb")), {}));
    ShowInPane(m_root);
    ASSERT_EQ(m_pBar->Tree().GetSelectedSource().path, m_root);

    MenuScript::Choice() = QStringLiteral("New Folder");
    // Row -1 stands for a click on the empty part of the list, with no item under it.
    m_pBar->OnListRClick(QPoint(), -1);
    // The plain name and number 2 are taken, so the folder gets 3.
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("New Folder (3)"))).isDir());
    // The new folder is also selected and opened for renaming at once.
    EXPECT_TRUE(m_pBar->List().IsEditingLabel());
    ASSERT_EQ(m_pBar->List().SelectedRows().size(), 1u);
    EXPECT_EQ(m_pBar->List().item(m_pBar->List().SelectedRows().front())->text(),
              QStringLiteral("New Folder (3)"));
    EXPECT_EQ(MenuScript::Shown().back().front(), QStringLiteral("New Folder"));

    m_pBar->OnCommand(32946);
    // Each way of creating has its own pattern: folders put a space before the bracket, this
    // command does not, and the tree's command below adds the bare number to Untitled.
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("New Library(2).vlb"))));
    // The command only schedules the refresh, so the list need not show the new library yet.
    EXPECT_TRUE(m_pBar->IsRefreshPending());
    m_pBar->OnTreeCode(CBrowserMenuSink::kNewLibrary);
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("Untitled2.vlb"))));
    EXPECT_TRUE(ListTexts(m_pBar->List()).contains(QStringLiteral("Untitled2.vlb")));
}

// "Failed to create library file - %d.\n" was formatted and never shown.
TEST_F(LibraryBar, AFailedNewLibraryIsReportedInTheOutputWindow)
{
    ASSERT_TRUE(QDir(m_root).mkdir(QStringLiteral("gone")));
    ShowInPane(Path(QStringLiteral("gone")));
    // Removed without telling the pane, which still points at the folder when it is asked to
    // create a library in it.
    ASSERT_TRUE(QDir(Path(QStringLiteral("gone"))).removeRecursively());
    m_pBar->OnNewLibrary();
    EXPECT_EQ(m_ui.OutputMessages(), QStringList{"Failed to create library file - 256.\n"});
}

TEST_F(LibraryBar, MenusFollowWhatTheListShowsAndFiltersComeFromTheDialog)
{
    ASSERT_TRUE(WriteTestLibrary(Path(QStringLiteral("res.vlb")), {}));
    MakeFile(QStringLiteral("notes.txt"));
    ShowInPane(m_root);
    m_pBar->OnListRClick(QPoint(), -1);
    EXPECT_EQ(MenuScript::Shown().back(),
              (QStringList{"New Folder", "New Library", "-", "Filter Files", "Set Filter...", "-",
                           "Libraries", "Files", "Folders", "-", "Sort By"}));

    m_pBar->m_runDialog = [](QDialog& dialog) {
        static_cast<CDlgFileFilter&>(dialog).Form().filterEdit->setText(QStringLiteral("*.vlb"));
        // The text is typed into the form, so accept is called to let the dialog take it over as
        // it would on OK. Returning true alone would leave the typed text unread.
        dialog.accept();
        return true;
    };
    m_pBar->OnCommand(32936);
    // The extension is kept in upper case, which lets it match names however they are written.
    EXPECT_EQ(m_pBar->List().GetFileFilter().extension, QStringLiteral("VLB"));
    // Setting a filter in the dialog also puts it in force: notes.txt disappears without Filter
    // Files being chosen.
    EXPECT_EQ(ListTexts(m_pBar->List()), QStringList{"res.vlb"});

    ShowInPane(Path(QStringLiteral("res.vlb")));
    m_pBar->OnListRClick(QPoint(), -1);
    // A library's menu offers Paste and the kinds of items in place of the folder's entries for
    // new and visible files.
    EXPECT_EQ(MenuScript::Shown().back(),
              (QStringList{"Paste", "-", "Filter Items", "Set Filter...", "-", "Pads", "Footprints",
                           "Fragments"}));
    MenuScript::Choice() = QStringLiteral("Paste");
    EXPECT_EQ(m_pBar->OpenSelectedLibrary(nullptr, CLibraryFile::kModeRead), 1);
}

TEST_F(LibraryBar, AFileMadeByAnotherProgramAppearsAfterTheWatchWithTheSelectionKept)
{
    for (const char* name : {"a.txt", "c.txt", "e.txt"})
        MakeFile(QString::fromLatin1(name));
    ShowInPane(m_root);
    SelectRows({1});
    ASSERT_EQ(QProcess::execute(QStringLiteral("touch"), {Path(QStringLiteral("d.txt"))}), 0);
    // Nothing here asks for a refresh, so only the pane's watch on the folder can bring the file
    // in. The long limit allows for a slow machine and is not waited out on success.
    ASSERT_TRUE(WaitUntil(
        [&] { return ListTexts(m_pBar->List()).contains(QStringLiteral("d.txt")); }, 20000))
        << "the new file never appeared";
    EXPECT_EQ(ListTexts(m_pBar->List()), (QStringList{"a.txt", "c.txt", "d.txt", "e.txt"}));
    // d.txt comes after c.txt in the order, so the selected c.txt is still row 1.
    ASSERT_EQ(m_pBar->List().SelectedRows(), std::vector<int>{1});
}

// Every change in a watched folder started the refresh's delay again, so while one kept
// changing the page followed no change at all. Each case keeps an open folder busy (an entry
// made and removed every 50 ms, 60 times) while a file appears in the listed folder lib/parts
// and a folder in downloads/, open beside lib/; both are shown before the churn ends.
TEST_F(LibraryBar, ChangesAreShownWhileAWatchedFolderKeepsChanging)
{
    // The busy folder is first the listed one itself and then another open one, which reaches the
    // pane only through the tree.
    for (const char* busy : {"lib/parts", "downloads"}) {
        SCOPED_TRACE(busy);
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("lib/parts"))));
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("downloads"))));
        ShowInPane(Path(QStringLiteral("lib/parts")));
        CFolderTreeCtrl& tree = m_pBar->Tree();
        ASSERT_EQ(tree.GetSelectedSource().path, Path(QStringLiteral("lib/parts")));
        QTreeWidgetItem* pDownloads =
            tree.ChildOf(tree.currentItem()->parent()->parent(), Path(QStringLiteral("downloads")));
        ASSERT_NE(pDownloads, nullptr);
        // Opened so that it is watched and its new child can appear.
        pDownloads->setExpanded(true);

        const QString churned = QDir(Path(QString::fromLatin1(busy))).filePath("churn.tmp");
        int rounds = 0;
        QTimer churn;
        churn.setInterval(50);
        QObject::connect(&churn, &QTimer::timeout, [&] {
            // The temporary file object closes at the end of its statement, so the file is shut
            // before it is removed in the next one.
            QFile(churned).open(QIODevice::WriteOnly);
            QFile::remove(churned);
            ++rounds;
        });
        churn.start();
        MakeFile(QStringLiteral("lib/parts/new.txt"));
        ASSERT_TRUE(QDir().mkdir(Path(QStringLiteral("downloads/new"))));
        // Both the list and the tree must have caught up; one of them alone is not enough.
        const auto shown = [&] {
            return ListTexts(m_pBar->List()).contains(QStringLiteral("new.txt")) &&
                   tree.ChildOf(pDownloads, Path(QStringLiteral("downloads/new")));
        };
        // The wait ends on success or after 60 rounds, about three seconds of churn. The limit of
        // 60000 is only a stop in case the timer does not run.
        ASSERT_TRUE(WaitUntil([&] { return shown() || rounds >= 60; }, 60000));
        churn.stop();
        EXPECT_TRUE(shown()) << "not shown after " << rounds << " rounds";
        // The second pass uses the same names, and making downloads/new again would fail if it
        // still existed.
        ASSERT_TRUE(QFile::remove(Path(QStringLiteral("lib/parts/new.txt"))));
        ASSERT_TRUE(QDir().rmdir(Path(QStringLiteral("downloads/new"))));
    }
}

} // namespace

namespace {

class LibraryBarMenus : public PaneFixture {
protected:
    void RightClick(int row)
    {
        CFileListCtrl& list = m_pBar->List();
        const QPoint at = list.visualItemRect(list.item(row)).center();
        // A real context menu event goes to the viewport, so the way from the click to the row is
        // tested too, which a direct call of OnListRClick would skip.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &event);
    }
};

TEST_F(LibraryBarMenus, FilesOpenWithTheDesktopAndGoToTheTrashAfterAsking)
{
    MakeFile(QStringLiteral("notes.txt"));
    MakeFile(QStringLiteral("keep.txt"));
    ShowInPane(m_root);
    const int row = ListTexts(m_pBar->List()).indexOf(QStringLiteral("notes.txt"));
    MenuScript::Choice() = QStringLiteral("Open");
    RightClick(row);
    EXPECT_EQ(MenuScript::Shown().back(), (QStringList{"Open", "-", "New Folder", "New Library",
                                                       "Rename Item", "-", "Delete"}));
    // The scripted services record the path, so the test can check what would be opened.
    EXPECT_EQ(m_ui.OpenedWithDefaultProgram(), QStringList{Path(QStringLiteral("notes.txt"))});

    MenuScript::Choice() = QStringLiteral("Delete");
    m_ui.AnswerNextMessage(MsgResult::No);
    // Neither opening the file nor answering No changes the list, so the same row number still
    // means notes.txt.
    RightClick(row);
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("notes.txt"))));
    m_ui.AnswerNextMessage(MsgResult::Yes);
    RightClick(row);
    EXPECT_EQ(m_ui.LastMessage(),
              QStringLiteral("Are you sure you want to move \"notes.txt\" to the trash?"));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("notes.txt"))));
    EXPECT_EQ(ListTexts(m_pBar->List()), QStringList{"keep.txt"});
    // In the trash of the user's data folder, which need not exist beforehand, and nowhere
    // else.
    const QString trash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
    EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("/files/notes.txt")));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("files/notes.txt"))));
}

} // namespace
