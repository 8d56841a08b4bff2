/*
 * Runs a CFileListCtrl on its own over a temporary folder and checks the rows it shows: their
 * order, filtering, refreshing, renaming and tips. A test makes files or libraries, sets the sort
 * mode or filters, calls ShowFolder and then compares the row texts from top to bottom. Refresh is
 * handed the source already on show, so it reads the same place again, and its result tells
 * whether the rows changed. Row numbers hold only for the current fill, which is why many tests
 * look a row up by its text first.
 */
#include "librarypane/CFileListCtrl.h"
#include "tests/common/TestEnvironment.h"
#include "tests/librarypane/FolderFixture.h"

#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>

#include <sys/stat.h>

namespace {

class FileList : public FolderFixture {
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        m_pList = std::make_unique<CFileListCtrl>();
        m_pList->resize(300, 400);
    }
    void TearDown() override
    {
        // The list goes first, while the fixture's menu tracker and scripted services are still in
        // place.
        m_pList.reset();
        FolderFixture::TearDown();
    }
    void ShowRoot() { m_pList->ShowFolder({m_root, kBrowserFolder}); }

    std::unique_ptr<CFileListCtrl> m_pList;
};

TEST_F(FileList, SortByNameGroupsKindsAndComparesNamesUpperCased)
{
    ASSERT_TRUE(QDir(m_root).mkdir(QStringLiteral("zz")));
    for (const char* name : {"b.txt", "A.pcb", "a.vlb"})
        MakeFile(QString::fromLatin1(name));
    m_pList->SetSortMode(CFileListCtrl::kSortName);
    ShowRoot();
    // By name alone A.PCB would come before A.VLB and zz would be last. The folder leads and the
    // library follows because kinds are grouped before names are compared.
    EXPECT_EQ(ListTexts(*m_pList), (QStringList{"zz", "a.vlb", "A.pcb", "b.txt"}));

    // Library items by kind (pads, footprints, fragments), whatever the file order.
    std::vector<TestItem> items;
    items.push_back(FragmentItem("A"));
    items.push_back(PadItem("Z"));
    items.push_back(FootprintItem("M", 4));
    ASSERT_TRUE(WriteTestLibrary(Path(QStringLiteral("order.vlb")), std::move(items)));
    m_pList->ShowFolder({Path(QStringLiteral("order.vlb")), kBrowserLibrary});
    EXPECT_EQ(ListTexts(*m_pList), (QStringList{"Z", "M", "A"}));
    // The index is the item's place in the library file, not its row: Z was written second, so row
    // 0 has index 1, while A was written first and is shown last.
    EXPECT_EQ(m_pList->EntryAt(0)->index, 1);
    EXPECT_EQ(m_pList->EntryAt(2)->index, 0);
}

TEST_F(FileList, FiltersHideKindsAndNamesAndItemNamesMatchWhateverTheirCase)
{
    ASSERT_TRUE(QDir(m_root).mkdir(QStringLiteral("parts")));
    for (const char* name : {"res.vlb", "caps.VLB", "board.pcb", "notes.txt"})
        MakeFile(QString::fromLatin1(name));
    m_pList->SetFileFilter(ParseFileFilter(QStringLiteral("*.vlb")));
    // All bits of -1 are set already, so the OR leaves the value as it is and only names the
    // filter bit the test depends on.
    m_pList->SetKindMask(-1 | CFileListCtrl::kFileFilterOn);
    ShowRoot();
    EXPECT_EQ(ListTexts(*m_pList), (QStringList{"caps.VLB", "res.vlb"}));
    // A kind's bit is 1 shifted by the kind's value. Clearing the library bit hides the two names
    // the file filter let through, and that filter still hides the rest, so no row is left.
    m_pList->SetKindMask(m_pList->GetKindMask() & ~(1 << kBrowserLibrary));
    m_pList->Refresh(m_pList->GetSource());
    EXPECT_TRUE(ListTexts(*m_pList).isEmpty());

    // The item filter is upper-cased when set; lower-case names still match it.
    std::vector<TestItem> items;
    items.push_back(FootprintItem("res10", 2));
    items.push_back(FootprintItem("RES22", 2));
    items.push_back(FootprintItem("cap", 2));
    ASSERT_TRUE(WriteTestLibrary(Path(QStringLiteral("mixed.vlb")), std::move(items)));
    m_pList->SetKindMask(-1 | CFileListCtrl::kItemFilterOn);
    m_pList->SetItemFilter(ParseFileFilter(QStringLiteral("res*")).name);
    m_pList->ShowFolder({Path(QStringLiteral("mixed.vlb")), kBrowserLibrary});
    // This is neither the file order (res10, RES22, cap) nor the upper-cased order, where RES10
    // would come before RES22. Case is ignored for matching but still counts for the expected
    // order.
    EXPECT_EQ(ListTexts(*m_pList), (QStringList{"RES22", "res10"}));
}

TEST_F(FileList, RefreshInsertsAnotherProgramsFileInOrderAndKeepsSelectionAndScroll)
{
    // Thirty files with even numbers, f00 to f58. The padding to two digits makes text order equal
    // to number order, so row 20 is f40.txt and f57 has a gap to land in.
    for (int i = 0; i < 60; i += 2)
        MakeFile(QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0')));
    m_pList->SetSortMode(CFileListCtrl::kSortName);
    // The list is shown so that its rows are laid out and the scroll bar can have a range to
    // halve.
    m_pList->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pList.get()));
    ShowRoot();
    m_pList->item(20)->setSelected(true);
    const QString selected = m_pList->item(20)->text();
    m_pList->verticalScrollBar()->setValue(m_pList->verticalScrollBar()->maximum() / 2);
    const int scroll = m_pList->verticalScrollBar()->value();

    // A separate process makes the file, so the list learns of it only by reading the folder. The
    // exit code 0 also proves that touch could be started, as execute returns a negative value
    // otherwise.
    ASSERT_EQ(QProcess::execute(QStringLiteral("touch"), {Path(QStringLiteral("f57.txt"))}), 0);
    // With one file gone and one added the row count stays 30, so the scroll value can be compared
    // directly. The selected f40.txt moves from row 20 to row 19, so a selection kept by row
    // number would fail.
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("f00.txt"))));
    EXPECT_TRUE(m_pList->Refresh(m_pList->GetSource()));
    const QStringList texts = ListTexts(*m_pList);
    EXPECT_EQ(texts.indexOf(QStringLiteral("f57.txt")),
              texts.indexOf(QStringLiteral("f56.txt")) + 1);
    EXPECT_FALSE(texts.contains(QStringLiteral("f00.txt")));
    ASSERT_EQ(m_pList->SelectedRows().size(), 1u);
    EXPECT_EQ(m_pList->item(m_pList->SelectedRows().front())->text(), selected);
    EXPECT_EQ(m_pList->verticalScrollBar()->value(), scroll);
    // Nothing changed since the last refresh, so this one has to report false.
    EXPECT_FALSE(m_pList->Refresh(m_pList->GetSource()));
}

// A rename took the old path up to its last separator and appended the new text, so a name
// holding "/" or ".." moved the file into another folder. Such names are refused.
TEST_F(FileList, RenamesThatWouldLeaveTheFolderAreRefusedAndTheFileStays)
{
    // The list shows a folder of the fixture's own, so nothing else writes beside it.
    const QString work = Path(QStringLiteral("work"));
    // The folder a serves two of the names below: "a/b" would move the file into it, and "a" is
    // simply taken.
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/a")));
    ASSERT_TRUE(QFile(work + QStringLiteral("/part.txt")).open(QIODevice::WriteOnly));
    m_pList->ShowFolder({work, kBrowserFolder});
    const int row = ListTexts(*m_pList).indexOf(QStringLiteral("part.txt"));
    for (const char* name : {"../x", "a/b", "..", "a"}) {
        SCOPED_TRACE(name);
        // Without this a message left from the previous name could satisfy the check for this one.
        m_ui.ClearRecord();
        EXPECT_FALSE(m_pList->OnEndLabelEdit(row, QString::fromLatin1(name)));
        EXPECT_TRUE(
            m_ui.LastMessage().startsWith(QStringLiteral("Cannot rename part.txt\nReason: ")));
        EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("/part.txt")));
    }
    // A file moved by "../x" would appear here beside work, and one moved by "a/b" would appear in
    // the listing of a below.
    EXPECT_EQ(QDir(m_root).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"work"});
    EXPECT_EQ(QDir(work + QStringLiteral("/a")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList());
    // The refused names left the row where it was, so the same number serves for the rename that
    // is accepted.
    EXPECT_TRUE(m_pList->OnEndLabelEdit(row, QStringLiteral("renamed.txt")));
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("/renamed.txt")));
}

TEST_F(FileList, AnItemRenamedToATakenNameShowsTheClashAndKeepsItsLabel)
{
    std::vector<TestItem> items;
    items.push_back(FootprintItem("DIP8", 8));
    items.push_back(FootprintItem("DIP14", 14));
    const QString lib = Path(QStringLiteral("ics.vlb"));
    ASSERT_TRUE(WriteTestLibrary(lib, std::move(items)));
    // The whole file is compared afterwards, so even a rewrite with the same items but other bytes
    // would be noticed.
    const QByteArray before = ReadTestFile(lib);
    m_pList->ShowFolder({lib, kBrowserLibrary});
    m_pList->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pList.get()));
    const int row = ListTexts(*m_pList).indexOf(QStringLiteral("DIP8"));
    m_pList->item(row)->setSelected(true);
    ASSERT_TRUE(m_pList->EditSelectedLabel());
    auto* pEditor = m_pList->findChild<QLineEdit*>();
    ASSERT_NE(pEditor, nullptr);
    pEditor->setText(QStringLiteral("DIP14"));
    QTest::keyClick(pEditor, Qt::Key_Return);
    // The commit that follows Return can be queued, so pending events run before the message and
    // the label are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Error - an item named DIP14 already exists."));
    EXPECT_EQ(m_pList->item(row)->text(), QStringLiteral("DIP8"));
    EXPECT_EQ(ReadTestFile(lib), before);
}

// A folder of damaged libraries: one cut short, one whose first record has size 0, one with a
// bad record checksum, and a pipe named like a library. None of them hangs the list.
TEST_F(FileList, DamagedLibrariesFillRefreshAndShowTipsWithoutHanging)
{
    std::vector<TestItem> items;
    items.push_back(FootprintItem("DIP8", 8, "eight pins"));
    items.push_back(PadItem("P1"));
    const QString good = Path(QStringLiteral("good.vlb"));
    ASSERT_TRUE(WriteTestLibrary(good, std::move(items)));
    const QByteArray bytes = ReadTestFile(good);
    // The first record is taken to start 16 bytes plus the description's length into the file.
    // Both edits and the cut below count from here, so a change of the layout before the records
    // has to be followed here.
    const int firstRecord = 16 + static_cast<int>(CLibraryFile::NewLibraryDescription().size());
    QByteArray zero = bytes;
    // Four bytes replace four, so the offsets of what follows stay the same.
    zero.replace(firstRecord, 4, QByteArray(4, '\0'));
    QByteArray badSum = bytes;
    // Adding one gives a different byte whatever the old value was, because the cast wraps round.
    badSum[firstRecord + 8] = static_cast<char>(badSum[firstRecord + 8] + 1);
    ASSERT_TRUE(WriteTestFile(Path(QStringLiteral("cut.vlb")), bytes.left(firstRecord + 30)));
    // Ten bytes end even before the description begins.
    ASSERT_TRUE(WriteTestFile(Path(QStringLiteral("header.vlb")), bytes.left(10)));
    ASSERT_TRUE(WriteTestFile(Path(QStringLiteral("zero.vlb")), zero));
    ASSERT_TRUE(WriteTestFile(Path(QStringLiteral("badsum.vlb")), badSum));
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. The list
    // has to tell it from a library without such an open, so its kind is expected to be a plain
    // file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(QStringLiteral("pipe.vlb"))).constData(), 0600), 0);

    ShowRoot();
    // The tips are thrown away: what counts is that the loop ends.
    for (int row = 0; row < m_pList->count(); ++row)
        m_pList->OnGetInfoTip(row);
    const int pipe = ListTexts(*m_pList).indexOf(QStringLiteral("pipe.vlb"));
    EXPECT_EQ(m_pList->EntryAt(pipe)->kind, kBrowserFile);
    EXPECT_FALSE(m_pList->OnGetInfoTip(pipe).isEmpty());
    EXPECT_FALSE(m_pList->Refresh(m_pList->GetSource()));

    // The intact library comes last because the tip checks after the loop read its rows. P1 is row
    // 0 there although DIP8 was written first, since pads precede footprints.
    for (const char* name : {"cut.vlb", "zero.vlb", "badsum.vlb", "good.vlb"}) {
        SCOPED_TRACE(name);
        m_pList->ShowFolder({Path(QString::fromLatin1(name)), kBrowserLibrary});
        for (int row = 0; row < m_pList->count(); ++row)
            m_pList->OnGetInfoTip(row);
        m_pList->Refresh(m_pList->GetSource());
    }
    EXPECT_EQ(m_pList->OnGetInfoTip(0), QStringLiteral("a pad"));
    EXPECT_EQ(m_pList->OnGetInfoTip(1), QStringLiteral("eight pins"));

    // A library that cannot be read says so on refresh, not while filling.
    m_ui.ClearRecord();
    m_pList->ShowFolder({Path(QStringLiteral("header.vlb")), kBrowserLibrary});
    EXPECT_TRUE(m_ui.Messages().empty());
    m_pList->Refresh(m_pList->GetSource());
    EXPECT_EQ(m_ui.LastMessage(),
              QStringLiteral("Error - could not open the library %1 for reading.")
                  .arg(Path(QStringLiteral("header.vlb"))));
}

} // namespace
