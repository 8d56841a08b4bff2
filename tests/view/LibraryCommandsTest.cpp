/*
 * Runs the board view's library commands against real library files in a temporary directory. The
 * fixture installs a scripted view UI and shell, then shows a board holding a footprint, a free
 * pad in a net and a track. A test queues its dialog answers first, calls the command, and then
 * reads the library files back and looks at what the shell recorded. The previous UI and shell are
 * put back before the base fixture is torn down.
 */
#include "document/CTavopcbDoc.h"
#include "library/CLibraryFile.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPad.h"
#include "model/cTrack.h"
#include "platform/CCmdUI.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/TestEnvironment.h"
#include "tests/view/BoardViewFixture.h"
#include "view/IViewShell.h"
#include "view/IViewUi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The item dialog answers with a name and type; the search answers with the results set.
class LibraryUi : public IViewUi {
public:
    bool RunPrintOptions(CTavopcbView&) override { return false; }
    bool RunLibraryItem(CTavopcbView&, LibraryItemRequest& request) override
    {
        m_shownObjects = request.objects.size();
        if (!m_accept)
            return false;
        request.name = m_name;
        request.description = QStringLiteral("from the board");
        // The first test expects an item stored with this type to read back as kLibraryFragment.
        request.type = 2;
        request.replacesExisting = m_replace;
        return true;
    }
    bool RunLibrarySearch(CTavopcbView&, std::vector<LibrarySearchResult>& results) override
    {
        // An empty result set acts as a cancelled search.
        results = m_results;
        return !results.empty();
    }
    QString ExpandPathMacros(const QString& text) override { return text; }

    bool m_accept = true;
    bool m_replace = false;
    QString m_name = QStringLiteral("PART");
    std::size_t m_shownObjects = 0;
    std::vector<LibrarySearchResult> m_results;
};

// The Files page as the view's shell sees it: one selected library.
class LibraryShell : public IViewShell {
public:
    void SetUnits(std::int32_t) override {}
    void SetTrackWidth(std::int32_t) override {}
    void SetTrackType(std::int32_t) override {}
    void ShowLayersPage() override {}
    void UpdateLayerCombo(std::int32_t, const COLORREF*, std::uint32_t) override {}
    std::int32_t GetLayerComboLayer() const override { return -1; }
    void ShowFilesPage() override { ++m_filesShown; }
    void ShowPathInFiles(const QString& path) override { m_shownPaths.push_back(path); }
    void RefreshLibraryFiles() override { ++m_refreshes; }
    // A null pLibrary only asks whether a library is selected: the result is then 1 without
    // opening anything. With a library object the result follows its Open, and without a selection
    // it is 0.
    int OpenSelectedLibrary(CLibraryFile* pLibrary, std::uint32_t mode) override
    {
        // Counted before the selection is checked, so that a refused call shows up as well.
        ++m_opens;
        if (m_selected.isEmpty())
            return 0;
        return !pLibrary || pLibrary->Open(m_selected, mode) ? 1 : 0;
    }
    QString SelectedLibraryPath() const override { return m_selected; }

    QString m_selected;
    QStringList m_shownPaths;
    int m_filesShown = 0;
    int m_refreshes = 0;
    int m_opens = 0;
};

// Lists the item names in file order by reading headers until none is left. A file that can't be
// opened gives an empty list, so the caller's comparison fails on it.
std::vector<QByteArray> Names(const QString& path)
{
    std::vector<QByteArray> names;
    CLibraryFile lib;
    if (!lib.Open(path, CLibraryFile::kModeRead))
        return names;
    CLibraryItemHeader header;
    while (lib.ReadItemHeader(header, true))
        names.push_back(header.m_name);
    return names;
}

class LibraryCommands : public BoardViewFixture {
protected:
    void SetUp() override
    {
        NewDocument();
        // The previous UI and shell are kept for TearDown, because the setters replace a setting
        // that outlives this fixture.
        m_pPreviousUi = SetViewUi(&m_viewUi);
        m_pPreviousShell = SetViewShell(&m_shell);
        // A footprint of two pads joined by a track to a free pad, all in one net.
        auto pNet = std::make_unique<cNet>(QStringLiteral("GND"));
        // Taken before the move below empties the unique_ptr; from then on the document owns the
        // net and this pointer only refers to it.
        m_pNet = pNet.get();
        m_pDoc->AddNet(std::move(pNet));
        auto pFootprint = std::make_unique<cFootPrint>();
        for (int i = 0; i < 2; ++i) {
            auto pPad = std::make_unique<cPad>();
            pPad->SetLayer(0);
            pPad->SetBox({i * 2540, 0, i * 2540 + 1600, 1600});
            pFootprint->AddChild(std::move(pPad));
        }
        pFootprint->RecalcBounds();
        auto pFree = std::make_unique<cPad>();
        pFree->SetLayer(0);
        pFree->SetBox({20000, 0, 21600, 1600});
        pFree->SetNet(m_pNet);
        // The link is made from both sides: the pad names its net and the net lists the pad.
        m_pNet->AddPad(pFree.get());
        m_pPad = pFree.get();
        auto pTrack = std::make_unique<cTrack>();
        pTrack->SetLayer(1);
        // The track runs between pad centres: 800 is the middle of the first pad's 0 to 1600, and
        // 20800 the middle of the free pad's 20000 to 21600.
        pTrack->AddPoint({800, 800}, nullptr);
        pTrack->AddPoint({20800, 800}, nullptr);
        CTavopcbDoc::OwnedObjects objects;
        objects.push_back(std::move(pFootprint));
        objects.push_back(std::move(pFree));
        objects.push_back(std::move(pTrack));
        m_pDoc->AddObjects(std::move(objects), 0);
        ShowView();
    }
    void TearDown() override
    {
        // The scripted objects are members of this fixture, so they must be unregistered before
        // they are destroyed, or the view code would keep pointers to them.
        SetViewShell(m_pPreviousShell);
        SetViewUi(m_pPreviousUi);
        BoardViewFixture::TearDown();
    }
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    void SelectPad() { m_pView->SetSelection({m_pPad}); }
    // Runs the update handler as a menu would and returns what it set. The fields can stay unset,
    // so the tests pass value_or the answer that would fail the check: true where a disabled
    // command is expected.
    CCmdUI Update(std::uint32_t id)
    {
        CCmdUI ui(id);
        m_pView->FindUpdate(id)->handler(ui);
        return ui;
    }

    QTemporaryDir m_dir;
    CScriptedUiServices m_ui;
    // Declared after m_ui and therefore destroyed before it, so the scope ends while the services
    // it refers to still exist.
    CUiServicesScope m_uiScope{&m_ui};
    LibraryUi m_viewUi;
    LibraryShell m_shell;
    IViewUi* m_pPreviousUi = nullptr;
    IViewShell* m_pPreviousShell = nullptr;
    cNet* m_pNet = nullptr;
    cPad* m_pPad = nullptr;
};

TEST_F(LibraryCommands, AddToANewLibraryStoresThePadWithoutItsNetAndLeavesTheBoard)
{
    SelectPad();
    // Compared after the command, to show that storing the pad without its net changed only the
    // copy.
    const QByteArray before = m_pDoc->StoreToBytes();
    const QString lib = Path("new.vlb");
    // The answer has to be waiting before the command runs, since the command asks for the file
    // while it runs.
    m_ui.AnswerNextFileDialog(lib);
    m_pView->OnAddToLibrary();
    EXPECT_EQ(m_ui.FileDialogs().back().title, QStringLiteral("Select Library"));
    EXPECT_EQ(Names(lib), std::vector<QByteArray>{"PART"});
    CLibraryFile check;
    ASSERT_TRUE(check.Open(lib, CLibraryFile::kModeRead));
    EXPECT_EQ(check.GetDescription(), CLibraryFile::NewLibraryDescription());
    // A separate document, so a net on the loaded pad could only have come from the library file.
    // It is declared before the item and so outlives the objects loaded for it.
    CTavopcbDoc other;
    CLibraryItem item;
    ASSERT_EQ(check.LoadItem(&other, 0, item), QString());
    ASSERT_EQ(item.m_objects.size(), 1u);
    EXPECT_EQ(static_cast<cPad*>(item.m_objects.front().get())->GetNet(), nullptr);
    EXPECT_EQ(item.m_type, kLibraryFragment);
    EXPECT_EQ(m_pPad->GetNet(), m_pNet);
    EXPECT_EQ(m_pDoc->StoreToBytes(), before);
    EXPECT_EQ(m_shell.m_refreshes, 1);
}

TEST_F(LibraryCommands, NothingSelectedOrAnExistingNewLibraryLeavesEverythingAlone)
{
    m_ui.AnswerNextFileDialog(Path("empty.vlb"));
    m_pView->OnAddToLibrary();
    EXPECT_EQ(m_ui.LastMessage(),
              QStringLiteral("There are no suitable items to add to the library."));
    EXPECT_FALSE(Update(32774).m_enabled.value_or(true));

    const QString existing = Path("taken.vlb");
    // Content that is no library makes any overwriting visible in the byte comparison below.
    ASSERT_TRUE(WriteTestFile(existing, "not a library"));
    m_ui.AnswerNextFileDialog(existing);
    m_pView->OnLibraryNew();
    EXPECT_EQ(m_ui.LastMessage(),
              QStringLiteral("Error - Could not create library %1.").arg(existing));
    EXPECT_EQ(ReadTestFile(existing), QByteArray("not a library"));
    EXPECT_TRUE(m_shell.m_shownPaths.isEmpty());

    m_ui.AnswerNextFileDialog(Path("fresh.vlb"));
    m_pView->OnLibraryNew();
    // The same command works with a free name, and only this successful call has shown a path in
    // the Files page.
    EXPECT_EQ(m_shell.m_shownPaths, QStringList{Path("fresh.vlb")});
}

// The update of "Add to <library>" opened the library read-write at every menu update; the
// file system is asked instead, with the same result.
TEST_F(LibraryCommands, AddToTheSelectedLibraryFollowsItsWritability)
{
    const QString lib = Path("passive.vlb");
    {
        // The block ends the library object's life before the commands work on the same path.
        CLibraryFile created;
        ASSERT_EQ(created.Create(lib), 0);
    }
    SelectPad();
    // A selected pad isn't enough: no library is selected in the shell yet. The last check of this
    // test covers the opposite case.
    EXPECT_FALSE(Update(32773).m_enabled.value_or(true));
    m_shell.m_selected = lib;
    const int opens = m_shell.m_opens;
    CCmdUI writable = Update(32773);
    EXPECT_TRUE(writable.m_enabled.value_or(false));
    EXPECT_EQ(writable.m_text.value_or(QString()), QStringLiteral("Add to passive.vlb..."));
    // The update reached its answer without asking the shell to open the library.
    EXPECT_EQ(m_shell.m_opens, opens);
    m_pView->OnAddToCurrentLibrary();
    EXPECT_EQ(Names(lib), std::vector<QByteArray>{"PART"});

    // Run as the superuser, a read-only file still opens for writing: only test the text
    // where the permission holds.
    QFile::setPermissions(lib, QFileDevice::ReadOwner);
    if (!QFileInfo(lib).isWritable()) {
        CCmdUI readOnly = Update(32773);
        EXPECT_FALSE(readOnly.m_enabled.value_or(true));
        EXPECT_EQ(readOnly.m_text.value_or(QString()), QStringLiteral("Add to.."));
    }
    // With writing allowed again, the disabled command below can only be due to the empty
    // selection.
    QFile::setPermissions(lib, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_pView->SetSelection({});
    EXPECT_FALSE(Update(32773).m_enabled.value_or(true));
}

TEST_F(LibraryCommands, SearchResultsComeInOneUndoStepAndStaleOnesAreReported)
{
    // Two libraries, three results; the second library is edited after the search.
    m_pView->SetSelection({m_pPad});
    for (const char* name : {"A", "B"}) {
        m_viewUi.m_name = QString::fromLatin1(name);
        m_ui.AnswerNextFileDialog(Path("one.vlb"));
        m_pView->OnAddToLibrary();
    }
    m_viewUi.m_name = QStringLiteral("C");
    m_ui.AnswerNextFileDialog(Path("two.vlb"));
    m_pView->OnAddToLibrary();
    ASSERT_EQ(Names(Path("one.vlb")), (std::vector<QByteArray>{"A", "B"}));
    // Each result holds the path, the name and the index the item had at search time: A at 0 and B
    // at 1 in one library, C at 0 in the other.
    m_viewUi.m_results = {
        {Path("one.vlb"), "A", 0}, {Path("one.vlb"), "B", 1}, {Path("two.vlb"), "C", 0}};
    const std::size_t before = m_pDoc->GetObjects().size();
    m_pView->OnLibrarySearch();
    EXPECT_EQ(m_pDoc->GetObjects().size(), before + 3);
    EXPECT_EQ(m_pView->GetSelection().size(), 3u);
    // A single undo takes out all three objects, which proves that they came in as one step.
    m_pDoc->GetHistory().Undo();
    EXPECT_EQ(m_pDoc->GetObjects().size(), before);

    // A moves to the end and is then replaced by Z, so B now stands at index 0; C is deleted.
    {
        // Both libraries go out of scope before the search command reads the files again.
        CLibraryFile one;
        ASSERT_TRUE(one.Open(Path("one.vlb"), CLibraryFile::kModeReadWrite));
        ASSERT_EQ(
            one.ModifyItem(0, CLibraryItemHeader("A", "", 0), CLibraryFile::kModifyDescription), 1);
        CLibraryItemHeader h("Z", "", kLibraryPad);
        // After the change above the order is B, A, so index 1 is A and Z takes its place.
        ASSERT_TRUE(one.ReplaceItems(h, CLibraryFile::MakeItemData({m_pPad}), {1}));
        CLibraryFile two;
        ASSERT_TRUE(two.Open(Path("two.vlb"), CLibraryFile::kModeReadWrite));
        ASSERT_TRUE(two.DeleteItem(0));
    }
    ASSERT_EQ(Names(Path("one.vlb")), (std::vector<QByteArray>{"B", "Z"}));
    // The scripted search still gives the old indices. Taken by index alone, A at 0 would bring in
    // B and B at 1 would bring in Z, so the names have to be checked too.
    m_pView->OnLibrarySearch();
    // C is the last of the three results, so its message is the one left standing after A's.
    EXPECT_EQ(
        m_ui.LastMessage(),
        QStringLiteral("Error - The item C is no longer in library %1.").arg(Path("two.vlb")));
    // B is found again by its name; A is gone and reported; nothing else comes in.
    EXPECT_EQ(m_pDoc->GetObjects().size(), before + 1);
}

} // namespace
