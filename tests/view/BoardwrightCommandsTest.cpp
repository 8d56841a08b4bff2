/*
 * Drives the view's two Boardwright import commands, one for a design and one for a library, from
 * synthetic input to the resulting boards, library files and messages. Free functions build the
 * bytes with BoardwrightWriter; the fixture writes them into a temporary folder, queues the file
 * dialog answers and calls the handler found in the view's command table. Answers have to be
 * queued before the command is sent, since the handler asks for them while it runs. The tests then
 * check the recorded dialogs and messages against the documents and files that exist afterwards.
 */
#include "document/CTavopcbDoc.h"
#include "library/CLibraryFile.h"
#include "library/CLibraryItem.h"
#include "model/CAppSettings.h"
#include "model/cFootPrint.h"
#include "platform/CDocManager.h"
#include "platform/CDocTemplate.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/TestEnvironment.h"
#include "tests/interchange/BoardwrightWriter.h"
#include "view/CTavopcbView.h"
#include "view/IViewUi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Both ids are looked up through FindCommand, so they have to match the view's command table; an
// id it lacks fails in Send.
constexpr std::uint32_t kIdImportBoardwrightDesign = 32811;
constexpr std::uint32_t kIdImportBoardwrightLibrary = 32812;

// The library folders behind the path macros.
class CFoldersUi : public IViewUi {
public:
    // Both folders are read at each expansion, so a test can change one while it runs and the next
    // proposal follows it.
    QString m_standard;
    QString m_user;
    bool RunPrintOptions(CTavopcbView&) override { return false; }
    QString ExpandPathMacros(const QString& text) override
    {
        QString out = text;
        out.replace(QStringLiteral("$(StdLibDir)"), m_standard);
        out.replace(QStringLiteral("$(UserLibDir)"), m_user);
        return out;
    }
};

// One through-hole component with an outline, as a design or a library holds it.
int Component(BoardwrightWriter& w, const char* id)
{
    BoardwrightWriter::Component c;
    c.id = id;
    // The callback returns 3 for the two pads and the rectangle it has written; the number has to
    // change with those calls.
    w.ComponentObject(c, [&] {
        w.Pad("CPad", 0, 0, 8, 1);
        w.Pad("CPad", 25.4f, 0, 8, 1);
        w.Rectangle({-10, -10, 35, 10}, 2, 0);
        return 3;
    });
    return 1;
}

// The count comes before the components, and the ids alternate by index: three components are
// DIP14, DIP8, DIP14, so the third repeats an id.
QByteArray ObjectList(int components)
{
    BoardwrightWriter w;
    w.Count(static_cast<std::uint16_t>(components));
    for (int i = 0; i < components; ++i)
        Component(w, i % 2 ? "DIP8" : "DIP14");
    return w.Bytes();
}

// The net data, with a count of 0, follows the object list directly, so half of these bytes is no
// complete design.
QByteArray DesignBytes()
{
    BoardwrightWriter nets;
    nets.Count(0).W(106).F(0).F(0);
    return ObjectList(2) + nets.Bytes();
}

// A board from the board template with a view on it, as the program has.
class BoardwrightCommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ClearTestSettings();
        m_pBoards = m_manager.AddDocTemplate(std::make_unique<CDocTemplate>(
            128, QStringLiteral("\nUntitled\nBoard\nBoard Files (*.pcb)\n.pcb\nBoard\nBoard"),
            [] { return std::make_unique<CTavopcbDoc>(); }, CDocTemplate::FrameFactory{}));
        // An empty path makes the template create a new board. The template keeps the document, so
        // m_pDoc is only borrowed.
        m_pDoc = dynamic_cast<CTavopcbDoc*>(m_pBoards->OpenDocumentFile(QString()));
        ASSERT_TRUE(m_pDoc);
        m_pView = std::make_unique<CTavopcbView>();
        m_pDoc->AddView(m_pView.get());
        m_folders.m_standard = m_dir.filePath(QStringLiteral("std"));
        m_folders.m_user = m_dir.filePath(QStringLiteral("user"));
        // The standard folder has to exist, because ProposedLibraryPath turns to the user folder
        // when it does not.
        QDir().mkpath(m_folders.m_standard);
        QDir().mkpath(m_folders.m_user);
        m_pPreviousUi = SetViewUi(&m_folders);
    }
    void TearDown() override
    {
        // The previous interface goes back first, as m_folders dies with the fixture. The view is
        // detached before it is destroyed, so the document never holds a dangling view, and only
        // then are the boards closed, imported ones included.
        SetViewUi(m_pPreviousUi);
        m_pDoc->RemoveView(m_pView.get());
        m_pView.reset();
        m_pBoards->CloseAllDocuments();
        m_pBoards->DeleteClosedDocuments();
    }
    // Runs the view's command as the menu does.
    void Send(std::uint32_t id)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, but it does keep
        // the null entry from being used.
        const auto* pEntry = m_pView->FindCommand(id);
        ASSERT_NE(pEntry, nullptr);
        pEntry->handler(id);
    }
    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(WriteTestFile(path, bytes));
        return path;
    }
    void RunLibraryImport(const QString& source, const QString& target)
    {
        // The answers are used in the order queued: the first dialog picks the source, the second
        // the library to write.
        m_ui.AnswerNextFileDialog({true, {source}, 1});
        m_ui.AnswerNextFileDialog({true, {target}, 1});
        Send(kIdImportBoardwrightLibrary);
    }

    // Members are destroyed in reverse order, so the folder outlives everything that may use files
    // in it, and m_scope ends before the m_ui it points to.
    QTemporaryDir m_dir;
    CAppSettings m_settings;
    CScriptedUiServices m_ui;
    CUiServicesScope m_scope{&m_ui};
    CFoldersUi m_folders;
    IViewUi* m_pPreviousUi = nullptr;
    CDocManager m_manager;
    CDocTemplate* m_pBoards = nullptr;
    CTavopcbDoc* m_pDoc = nullptr;
    std::unique_ptr<CTavopcbView> m_pView;
};

TEST_F(BoardwrightCommandsTest, DesignOpensInANewBoardAndABadOneLeavesNone)
{
    m_ui.AnswerNextFileDialog({true, {Write("board.pcw", DesignBytes())}, 1});
    Send(kIdImportBoardwrightDesign);
    ASSERT_EQ(m_ui.FileDialogs().size(), 1u);
    EXPECT_EQ(m_ui.FileDialogs()[0].defaultExt, QStringLiteral("pcw"));
    EXPECT_EQ(m_ui.FileDialogs()[0].filter,
              QStringLiteral("Boardwright Files (*.pcw)|*.pcw|All Files (*.*)|*.*||"));
    // The fixture's own board and the imported one. The new board is the last in the list, and the
    // fixture's board has to stay empty.
    ASSERT_EQ(m_pBoards->GetDocumentCount(), 2u);
    auto* pImported = static_cast<CTavopcbDoc*>(m_pBoards->GetDocuments().back());
    EXPECT_EQ(pImported->GetObjectCount(), 4u);
    EXPECT_EQ(m_pDoc->GetObjectCount(), 0u);
    EXPECT_TRUE(m_ui.Messages().empty());

    const QByteArray whole = DesignBytes();
    m_ui.AnswerNextFileDialog({true, {Write("cut.pcw", whole.left(whole.size() / 2))}, 1});
    Send(kIdImportBoardwrightDesign);
    // Only the first two lines are compared, so further detail after the file name is left open.
    EXPECT_EQ(m_ui.LastMessage().section(QLatin1Char('\n'), 0, 1),
              QStringLiteral("Unexpected file format.\n%1")
                  .arg(QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("cut.pcw")))));
    // Still the two boards from before: the one opened for the cut file must not remain.
    EXPECT_EQ(m_pBoards->GetDocumentCount(), 2u);
}

TEST_F(BoardwrightCommandsTest, LibraryIsWrittenWholeIntoTheProposedFolder)
{
    const QString source = Write("parts.lbf", ObjectList(3));
    const QString target = m_folders.m_standard + QStringLiteral("/parts.vlb");
    RunLibraryImport(source, target);
    ASSERT_EQ(m_ui.FileDialogs().size(), 2u);
    const FileDialogRequest& save = m_ui.FileDialogs()[1];
    // The proposal joins the expanded standard folder with the source's base name, so parts.lbf
    // gives parts.vlb.
    EXPECT_EQ(QDir(save.initialDir).filePath(save.fileName), target);
    EXPECT_FALSE(save.overwritePrompt);
    EXPECT_EQ(save.defaultExt, QStringLiteral("vlb"));
    CLibraryFile library;
    ASSERT_TRUE(library.Open(target, CLibraryFile::kModeRead));
    EXPECT_EQ(library.GetItemCount(), 3);
    CLibraryItem item;
    // LoadItem returns an error text, empty on success. Index 2 is the third component, whose id
    // DIP14 is already taken by index 0, so it is stored as DIP14_2.
    ASSERT_EQ(library.LoadItem(m_pDoc, 2, item), QString());
    EXPECT_EQ(item.m_name, QByteArray("DIP14_2"));
}

// The save dialog asked to replace an existing library, which the import then refused; it no
// longer asks, and an existing library stays as it is.
TEST_F(BoardwrightCommandsTest, ExistingLibraryIsNeverReplaced)
{
    const QString target = Write("old.vlb", QByteArray("keep"));
    RunLibraryImport(Write("parts.lbf", ObjectList(1)), target);
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Could not create Tavo PCB library file"));
    EXPECT_EQ(ReadTestFile(target), QByteArray("keep"));
}

// A library import that failed half-way left a partial library; the library is now written
// only when it is complete, so a bad source leaves no file behind.
TEST_F(BoardwrightCommandsTest, FailedImportLeavesNoLibraryBehind)
{
    const QByteArray whole = ObjectList(2);
    const QString target = m_dir.filePath(QStringLiteral("new.vlb"));
    // Cutting five bytes off the end damages only the tail of the list, so the failure comes late
    // in the reading.
    RunLibraryImport(Write("bad.lbf", whole.left(whole.size() - 5)), target);
    // The reader's message with the file name comes first, the command's own message last.
    ASSERT_GE(m_ui.Messages().size(), 2u);
    EXPECT_EQ(m_ui.Messages()[0].text.section(QLatin1Char('\n'), 0, 1),
              QStringLiteral("Unexpected file format.\n%1")
                  .arg(QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("bad.lbf")))));
    EXPECT_EQ(m_ui.LastMessage(), QStringLiteral("Could not read Boardwright library file"));
    EXPECT_FALSE(QFile::exists(target));
    // Hidden files are listed too, so a leftover temporary file with .vlb in its name would also
    // be found.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".vlb").size(), 0);
}

// The standard library folder cannot be written once the program is installed; the proposal
// then lies in the user library folder.
TEST_F(BoardwrightCommandsTest, UnwritableStandardFolderProposesTheUserFolder)
{
    EXPECT_EQ(CTavopcbView::ProposedLibraryPath(QStringLiteral("parts")),
              m_folders.m_standard + QStringLiteral("/parts.vlb"));
    // This folder is never created, which stands in for one that cannot be written.
    m_folders.m_standard = m_dir.filePath(QStringLiteral("missing"));
    EXPECT_EQ(CTavopcbView::ProposedLibraryPath(QStringLiteral("parts")),
              m_folders.m_user + QStringLiteral("/parts.vlb"));
}

} // namespace
