#include "app/CFilesPane.h"
#include "app/CLibraryFoldersHost.h"
#include "app/CWorkspaceBar.h"
#include "dialogs/CDlgLibraryItemProps.h"
#include "dialogs/CDlgSearchLibraries.h"
#include "dialogs/CViewDialogs.h"
#include "library/CLibraryFile.h"
#include "librarypane/CFileListCtrl.h"
#include "librarypane/CFolderTreeCtrl.h"
#include "librarypane/CLibraryBar.h"
#include "librarypane/CPreviewWnd.h"
#include "platform/CCommandRouter.h"
#include "platform/CQtUiServices.h"
#include "platform/MountedVolumes.h"
#include "resources/CommandIds.h"
#include "tests/app/ToolShellFixture.h"
#include "tests/app/wm/RealInput.h"
#include "tests/app/wm/WhenModal.h"
#include "tests/common/CaseName.h"
#include "tests/common/TestEnvironment.h"
#include "view/IViewUi.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <array>
#include <functional>

namespace {

constexpr std::uint32_t kIdLibrarySearch = 32788;
constexpr std::uint32_t kIdLibraryListItems = 33099;

// A file dialog answered as the user does: the path typed into its name field, then Enter.
void TypePathAndEnter(QFileDialog& dialog, const QString& path)
{
    auto* pEdit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!pEdit) {
        ADD_FAILURE() << "the file dialog has no name field";
        dialog.reject();
        return;
    }
    pEdit->setFocus();
    pEdit->selectAll();
    QTest::keyClicks(pEdit, path);
    QTest::keyClick(pEdit, Qt::Key_Return);
}

QTreeWidgetItem* ChildNamed(QTreeWidgetItem* pItem, const QString& name)
{
    for (int i = 0; pItem && i < pItem->childCount(); ++i)
        if (pItem->child(i)->text(0) == name)
            return pItem->child(i);
    return nullptr;
}

// The program with its board window and its Files page under the window manager: the
// standard libraries folder holds parts/ (a library mylib.vlb of a pad, a footprint and a
// fragment, a text file and a folder), and one mounted volume outside the home folder holds
// usb/chips.vlb.
class FilesPageInUse : public ToolShellFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_libs.isValid() && m_volume.isValid());
        SetVolumeLister([this] {
            return std::vector<MountedVolume>{{m_volume.path(), QStringLiteral("USBSTICK")}};
        });
        ASSERT_NO_FATAL_FAILURE(ToolShellFixture::SetUp());
        ASSERT_TRUE(QDir().mkpath(Libs("parts/old")));
        ASSERT_TRUE(QDir().mkpath(m_volume.filePath(QStringLiteral("usb"))));
        ASSERT_TRUE(WriteTestFile(Libs("parts/notes.txt"), "notes\n"));
        ASSERT_TRUE(WriteLibrary(Libs("parts/mylib.vlb"), {"P1", "DIP8", "F1"}));
        ASSERT_TRUE(
            WriteLibrary(m_volume.filePath(QStringLiteral("usb/chips.vlb")), {"", "SOIC14", ""}));
        for (const char* key : {"stdlib", "userlib"})
            GetSettings().WriteProfileString(QStringLiteral("Directories"),
                                             QString::fromLatin1(key), m_libs.path());
        CLibraryFoldersHost().RefreshFolderTree();
        // The program's own dialogs, as it runs them.
        m_viewDialogs.SetFoldersHost(&m_foldersHost);
        m_pPreviousViewUi = SetViewUi(&m_viewDialogs);
        Frame()->GetWorkspaceBar()->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        ToolShellFixture::TearDown();
        SetViewUi(m_pPreviousViewUi);
        SetVolumeLister({});
    }
    QString Libs(const char* name) const { return m_libs.filePath(QString::fromLatin1(name)); }
    CLibraryBar& Pane() const
    {
        return Frame()->GetWorkspaceBar()->GetFilesPage()->GetLibraryBar();
    }
    CFolderTreeCtrl& Tree() const { return Pane().Tree(); }
    CFileListCtrl& List() const { return Pane().List(); }

    // A library of a pad, a footprint and a fragment under the names; empty names are left
    // out.
    static bool WriteLibrary(const QString& path, std::array<const char*, 3> names)
    {
        CLibraryFile lib;
        if (lib.Create(path) != 0)
            return false;
        std::vector<std::unique_ptr<cPCBObject>> pad, footprint, fragment;
        pad.push_back(MakePad(cPad::kThroughHole, PadShape::kRound, 0, 0, 2000, 2000, 900));
        auto pFootprint = std::make_unique<cFootPrint>();
        for (int pin = 0; pin < 4; ++pin)
            pFootprint->AddChild(
                MakePad(cPad::kThroughHole, PadShape::kRound, pin * 2540, 0, 1600, 1600, 800));
        pFootprint->RecalcBounds();
        footprint.push_back(std::move(pFootprint));
        fragment.push_back(MakePad(cPad::kThroughHole, PadShape::kRound, 0, 0, 1500, 1500, 700));
        fragment.push_back(MakePad(cPad::kThroughHole, PadShape::kRound, 8000, 0, 1500, 1500, 700));
        const std::pair<std::int32_t, std::vector<std::unique_ptr<cPCBObject>>*> items[] = {
            {kLibraryPad, &pad}, {kLibraryFootprint, &footprint}, {kLibraryFragment, &fragment}};
        for (std::size_t i = 0; i < 3; ++i) {
            if (!*names[i])
                continue;
            std::vector<const cPCBObject*> objects;
            for (const auto& pObject : *items[i].second)
                objects.push_back(pObject.get());
            CLibraryItemHeader header(names[i], "a test item", items[i].first);
            if (!lib.AddItemFromMemFile(header, CLibraryFile::MakeItemData(objects)))
                return false;
        }
        return true;
    }

    QStringList ListTexts() const
    {
        QStringList texts;
        for (int row = 0; row < List().count(); ++row)
            texts.push_back(List().item(row)->text());
        return texts;
    }
    int RowOf(const QString& text) const
    {
        for (int row = 0; row < List().count(); ++row)
            if (List().item(row)->text() == text)
                return row;
        return -1;
    }
    // True when the list shows the entry and it is the one selected entry.
    bool ShowsSelected(const QString& text) const
    {
        const int row = RowOf(text);
        return row >= 0 && List().SelectedRows() == std::vector<int>{row} &&
               List().currentRow() == row;
    }
    void ClickRow(const QString& text)
    {
        const int row = RowOf(text);
        ASSERT_GE(row, 0) << text.toStdString();
        List().scrollToItem(List().item(row));
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {},
                          List().visualItemRect(List().item(row)).center());
        ASSERT_TRUE(ShowsSelected(text)) << text.toStdString();
    }
    // F2 on the selected entry, the name typed into the editor, Enter.
    void RenameSelected(const QString& name)
    {
        List().setFocus();
        QTest::keyClick(&List(), Qt::Key_F2);
        ASSERT_TRUE(List().IsEditingLabel());
        TypeIntoEditor(name);
    }
    static void TypeIntoEditor(const QString& name)
    {
        auto* pEditor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(pEditor, nullptr) << "the label editor has no focus";
        pEditor->selectAll();
        QTest::keyClicks(pEditor, name);
        QTest::keyClick(pEditor, Qt::Key_Return);
    }
    // The tree's selection is the path and its parent is open.
    void ExpectTreeOn(const QString& path) const
    {
        QTreeWidgetItem* pItem = Tree().currentItem();
        ASSERT_NE(pItem, nullptr);
        EXPECT_EQ(Tree().GetSelectedSource().path, path);
        ASSERT_NE(pItem->parent(), nullptr);
        EXPECT_TRUE(pItem->parent()->isExpanded());
        EXPECT_TRUE(pItem->isSelected());
    }

    QTemporaryDir m_libs;
    QTemporaryDir m_volume;
    // The real file dialogs, answered as the user does.
    CQtUiServices m_ui;
    CUiServicesScope m_uiScope{&m_ui};
    CLibraryFoldersHost m_foldersHost;
    CViewDialogs m_viewDialogs;
    IViewUi* m_pPreviousViewUi = nullptr;
};

struct RenameCase {
    const char* name;
    const char* shown; // the folder or library the list shows
    const char* entry; // the entry renamed; none: a new folder made from the list
    const char* renamed;
};

class RenameInTheList : public FilesPageInUse, public testing::WithParamInterface<RenameCase> {};

// The refresh after a rename ran inside the entry's own setData and deleted that entry, which
// setData then wrote into (a heap use-after-free). Each case renames with F2, typing and Enter.
TEST_P(RenameInTheList, ShowsTheNewNameSelected)
{
    const RenameCase& c = GetParam();
    const QString shown = Libs(c.shown);
    ASSERT_TRUE(Pane().ShowPath(shown));
    if (c.entry) {
        ClickRow(QString::fromLatin1(c.entry));
        ASSERT_NO_FATAL_FAILURE(RenameSelected(QString::fromLatin1(c.renamed)));
    } else {
        Pane().OnNewFolder();
        ASSERT_TRUE(List().IsEditingLabel());
        ASSERT_NO_FATAL_FAILURE(TypeIntoEditor(QString::fromLatin1(c.renamed)));
    }
    const QString renamed = QString::fromLatin1(c.renamed);
    EXPECT_TRUE(WaitUntil([&] { return !List().IsEditingLabel() && ShowsSelected(renamed); }))
        << ListTexts().join(QLatin1Char(',')).toStdString();
    ExpectTreeOn(shown);
    if (Tree().GetSelectedSource().kind == kBrowserLibrary) {
        CLibraryFile lib;
        CLibraryItemHeader header;
        ASSERT_TRUE(lib.Open(shown, CLibraryFile::kModeRead) && lib.ReadHeader());
        EXPECT_GE(lib.FindItem(header, renamed.toLatin1()), 0);
    } else {
        EXPECT_TRUE(QFileInfo::exists(QDir(shown).filePath(renamed)));
        if (c.entry) {
            EXPECT_FALSE(QFileInfo::exists(QDir(shown).filePath(QString::fromLatin1(c.entry))));
        }
    }
    // The pane's own refresh after the rename keeps it so.
    EXPECT_TRUE(WaitUntil([&] { return !Pane().IsRefreshPending(); }));
    EXPECT_TRUE(ShowsSelected(renamed));
}

INSTANTIATE_TEST_SUITE_P(FilesPage, RenameInTheList,
                         testing::Values(RenameCase{"file", "parts", "notes.txt", "readme.txt"},
                                         RenameCase{"folder", "parts", "old", "older"},
                                         RenameCase{"newFolder", "parts", nullptr, "fresh"},
                                         RenameCase{"libraryItem", "parts/mylib.vlb", "DIP8",
                                                    "DIP14"}),
                         CaseName());

// A click on the preview pane left the list's name editor open, the new name neither kept nor
// dropped. Fixture: DIP8 of mylib.vlb renamed with F2 and DIP14 typed, then a real click on
// the preview's picture.
TEST_F(FilesPageInUse, AClickOnThePreviewEndsARenameAndKeepsTheName)
{
    const QString library = Libs("parts/mylib.vlb");
    ASSERT_TRUE(Pane().ShowPath(library));
    ClickRow(QStringLiteral("DIP8"));
    List().setFocus();
    QTest::keyClick(&List(), Qt::Key_F2);
    ASSERT_TRUE(List().IsEditingLabel());
    auto* pEditor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(pEditor, nullptr);
    pEditor->selectAll();
    QTest::keyClicks(pEditor, QStringLiteral("DIP14"));
    auto* pPreview = Pane().findChild<CPreviewWnd*>();
    ASSERT_NE(pPreview, nullptr);
    RealClick(pPreview, pPreview->PictureRect().center());
    EXPECT_TRUE(WaitUntil([&] { return !List().IsEditingLabel(); })) << "the name is still edited";
    EXPECT_TRUE(WaitUntil([&] { return ShowsSelected(QStringLiteral("DIP14")); }))
        << ListTexts().join(QLatin1Char(',')).toStdString();
    CLibraryFile lib;
    CLibraryItemHeader header;
    ASSERT_TRUE(lib.Open(library, CLibraryFile::kModeRead) && lib.ReadHeader());
    EXPECT_GE(lib.FindItem(header, QByteArrayLiteral("DIP14")), 0);
}

// Every refresh took the tree's children out and put them back, which moved the selection up
// to the parent and closed open folders. The library selected here lies two levels down.
TEST_F(FilesPageInUse, ASelectionTwoLevelsDownSurvivesAddToLibraryAndChangesFromElsewhere)
{
    const QString library = Libs("parts/mylib.vlb");
    ASSERT_TRUE(Pane().ShowPath(library));
    ExpectTreeOn(library);

    // A footprint and a track far from the origin go to the selected library.
    cFootPrint* pFar = AddTwoPadFootprint(*m_pDoc, "U9", 400000, -300000);
    auto pTrack = std::make_unique<cTrack>();
    pTrack->SetLayer(kLayerTop);
    pTrack->SetWidth(500);
    pTrack->AddPoint({395000, -305000}, nullptr);
    pTrack->AddPoint({405000, -290000}, nullptr);
    cPCBObject* pFarTrack = m_pDoc->AddObject(std::move(pTrack), CTavopcbDoc::kSetDocument);
    m_pView->SetSelection({pFar, pFarTrack});
    WhenModal<CDlgLibraryItemProps>([](CDlgLibraryItemProps& dialog) {
        auto* pName = dialog.findChild<QLineEdit*>(QStringLiteral("nameEdit"));
        ASSERT_NE(pName, nullptr);
        pName->setFocus();
        pName->selectAll();
        QTest::keyClicks(pName, QStringLiteral("FAR"));
        QTest::keyClick(pName, Qt::Key_Return);
    });
    EXPECT_TRUE(GetCommandRouter().SendCommand(kIdAddToSelectedLibrary));
    EXPECT_TRUE(WaitUntil([&] { return RowOf(QStringLiteral("FAR")) >= 0; }));
    ExpectTreeOn(library);

    // Its preview draws inside the picture.
    ClickRow(QStringLiteral("FAR"));
    CPreviewWnd& preview = Pane().Preview();
    ASSERT_FALSE(preview.GetObjects().empty());
    const QImage image = preview.grab().toImage();
    const QRect picture = preview.PictureRect();
    QRect drawn;
    for (int y = picture.top(); y <= picture.bottom(); ++y)
        for (int x = picture.left(); x <= picture.right(); ++x)
            if (image.pixel(x, y) != qRgb(0x80, 0x80, 0x80))
                drawn = drawn.united(QRect(x, y, 1, 1));
    EXPECT_GT(std::max(double(drawn.width()) / picture.width(),
                       double(drawn.height()) / picture.height()),
              0.9);
    image.save(QStringLiteral("%1/wm-files-far-preview.png").arg(TAVO_BUILD_DIR));

    // Another program adds a folder beside the library and writes into the library's folder.
    ASSERT_TRUE(WaitUntil([&] { return !Pane().IsRefreshPending(); }));
    ASSERT_TRUE(QDir().mkdir(Libs("parts/made-elsewhere")));
    ASSERT_TRUE(WriteTestFile(Libs("parts/todo.txt"), "todo\n"));
    EXPECT_TRUE(WaitUntil([&] { return Pane().IsRefreshPending(); }))
        << "the watcher never saw the change";
    EXPECT_TRUE(WaitUntil([&] { return !Pane().IsRefreshPending(); }, 8000));
    ExpectTreeOn(library);
    EXPECT_NE(ChildNamed(Tree().currentItem()->parent(), QStringLiteral("made-elsewhere")),
              nullptr);
    EXPECT_TRUE(ShowsSelected(QStringLiteral("FAR")));

    // The library's folder renamed in the tree stays open with the library under its new
    // path, and the list follows it.
    QTreeWidgetItem* pParts = Tree().currentItem()->parent();
    Tree().scrollToItem(pParts);
    QCoreApplication::processEvents();
    QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {},
                      Tree().visualItemRect(pParts).center());
    ASSERT_EQ(Tree().currentItem(), pParts);
    Tree().setFocus();
    QTest::keyClick(&Tree(), Qt::Key_F2);
    ASSERT_NO_FATAL_FAILURE(TypeIntoEditor(QStringLiteral("boards")));
    EXPECT_TRUE(WaitUntil([&] { return List().GetSource().path == Libs("boards"); }));
    EXPECT_EQ(Tree().currentItem(), pParts);
    EXPECT_EQ(pParts->text(0), QStringLiteral("boards"));
    EXPECT_TRUE(pParts->isExpanded());
    QTreeWidgetItem* pMoved = ChildNamed(pParts, QStringLiteral("mylib.vlb"));
    ASSERT_NE(pMoved, nullptr);
    EXPECT_EQ(Tree().SourceOf(pMoved).path, Libs("boards/mylib.vlb"));
    EXPECT_GE(RowOf(QStringLiteral("mylib.vlb")), 0);
}

// The watcher's refresh 1.5 s after New Folder in the tree took the children out and put them
// back, which ended the rename being typed. The new folder lies two levels down.
TEST_F(FilesPageInUse, NewFolderInTheTreeStaysInRenameModeThroughTheWatchersRefresh)
{
    ASSERT_TRUE(Pane().ShowPath(Libs("parts")));
    QTreeWidgetItem* pParts = Tree().currentItem();
    Tree().setFocus();
    Pane().OnTreeCode(CBrowserMenuSink::kNewFolder);
    ASSERT_TRUE(Tree().IsEditingLabel());
    EXPECT_EQ(Tree().GetSelectedSource().path, Libs("parts/New Folder"));
    EXPECT_TRUE(WaitUntil([&] { return Pane().IsRefreshPending(); }))
        << "the watcher never saw the new folder";
    EXPECT_TRUE(WaitUntil([&] { return !Pane().IsRefreshPending(); }, 8000));
    ASSERT_TRUE(Tree().IsEditingLabel());
    ASSERT_NO_FATAL_FAILURE(TypeIntoEditor(QStringLiteral("gerbers")));
    EXPECT_TRUE(WaitUntil([&] { return Tree().currentItem()->text(0) == "gerbers"; }));
    EXPECT_EQ(Tree().currentItem()->parent(), pParts);
    EXPECT_EQ(Tree().GetSelectedSource().path, Libs("parts/gerbers"));
    EXPECT_TRUE(QFileInfo(Libs("parts/gerbers")).isDir());
}

// The tree reached only the home folder and the library folders, so a library on a USB stick
// could be searched but not browsed or listed. The volume here lies outside the home folder.
TEST_F(FilesPageInUse, ALibraryOnAMountedVolumeIsBrowsedListedAndSearched)
{
    const QString chips = m_volume.filePath(QStringLiteral("usb/chips.vlb"));
    QTreeWidgetItem* pVolume = nullptr;
    for (int i = 0; i < Tree().topLevelItemCount(); ++i)
        if (Tree().topLevelItem(i)->text(0) == QStringLiteral("USBSTICK"))
            pVolume = Tree().topLevelItem(i);
    ASSERT_NE(pVolume, nullptr);

    // Browsed: clicks and the Right key open the volume down to the library.
    const auto clickAndOpen = [&](QTreeWidgetItem* pItem) {
        Tree().scrollToItem(pItem);
        QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {},
                          Tree().visualItemRect(pItem).center());
        EXPECT_EQ(Tree().currentItem(), pItem);
        QTest::keyClick(&Tree(), Qt::Key_Right);
    };
    clickAndOpen(pVolume);
    QTreeWidgetItem* pUsb = ChildNamed(pVolume, QStringLiteral("usb"));
    ASSERT_NE(pUsb, nullptr);
    clickAndOpen(pUsb);
    QTreeWidgetItem* pChips = ChildNamed(pUsb, QStringLiteral("chips.vlb"));
    ASSERT_NE(pChips, nullptr);
    clickAndOpen(pChips);
    EXPECT_EQ(ListTexts(), QStringList{QStringLiteral("SOIC14")});

    // Listed: Library > List Items... with the file typed into the file dialog.
    ASSERT_TRUE(Pane().ShowPath(Libs("parts")));
    WhenModal<QFileDialog>([&](QFileDialog& dialog) { TypePathAndEnter(dialog, chips); });
    EXPECT_TRUE(GetCommandRouter().SendCommand(kIdLibraryListItems));
    EXPECT_EQ(Tree().GetSelectedSource().path, chips);
    EXPECT_EQ(ListTexts(), QStringList{QStringLiteral("SOIC14")});

    // Searched: Browse.. picks the library file, Find Now finds its item, Close adds it.
    const std::size_t before = m_pDoc->GetObjects().size();
    WhenModal<CDlgSearchLibraries>([&](CDlgSearchLibraries& dialog) {
        WhenModal<QFileDialog>([&](QFileDialog& browse) {
            EXPECT_EQ(browse.windowTitle(), QStringLiteral("Select Folder or Library"));
            TypePathAndEnter(browse, chips);
        });
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("browseButton")),
                          Qt::LeftButton);
        auto* pLookIn = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
        EXPECT_EQ(pLookIn->currentText(), chips);
        auto* pResults = dialog.findChild<QTreeWidget*>(QStringLiteral("resultList"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("findNowButton")),
                          Qt::LeftButton);
        EXPECT_TRUE(WaitUntil([&] { return pResults->topLevelItemCount() == 1; }));
        if (QTreeWidgetItem* pRow = pResults->topLevelItem(0)) {
            EXPECT_EQ(pRow->text(0), QStringLiteral("SOIC14"));
            QTest::mouseClick(pResults->viewport(), Qt::LeftButton, {},
                              pResults->visualItemRect(pRow).center());
        }
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("closeButton")),
                          Qt::LeftButton);
    });
    EXPECT_TRUE(GetCommandRouter().SendCommand(kIdLibrarySearch));
    EXPECT_EQ(m_pDoc->GetObjects().size(), before + 1);
}

} // namespace
