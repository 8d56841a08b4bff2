/*
 * Runs the document layer against real files in a temporary folder, with a scripted user giving
 * the answers to dialogs. A CDocManager owns templates, a template makes documents and, if it has
 * a frame factory, their frames and views; the tests follow a document from creation or opening
 * through saving to closing. After each step they compare file bytes, titles, counts and recorded
 * messages. Closing takes a document out of its template at once but deletes it later, from the
 * event loop, so tests that depend on the deletion flush posted events first.
 */
#include "platform/CDocManager.h"
#include "platform/CProfile.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/LimitedChild.h"
#include "tests/common/Sanitizers.h"
#include "tests/common/TestEnvironment.h"
#include "tests/platform/TestDocuments.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// The bytes CTestDoc stores for a payload, from the archive's layout: WORD magic, then the
// string as a BYTE length and its bytes.
QByteArray TestDocBytes(const QByteArray& payload)
{
    // "abc" becomes 54 54 03 61 62 63 in hex. The length takes a single byte here, so this helper
    // suits short payloads only; the test with a document of megabytes compares against
    // StoreToBytes instead.
    QByteArray out("\x54\x54", 2);
    out.append(char(payload.size()));
    return out + payload;
}

// Without a frame the factory stays empty, and the template then makes hidden documents that have
// no view.
std::unique_ptr<CDocTemplate> MakeTemplate(const QString& docString, bool withFrame,
                                           CDocTemplate::Options options = {})
{
    CDocTemplate::FrameFactory frames;
    if (withFrame)
        frames = [](CDocument& d) -> CFrameBase* { return new CTestFrame(d); };
    return std::make_unique<CDocTemplate>(
        129, docString, [] { return std::make_unique<CTestDoc>(); }, frames, options);
}

// The fields are separated by newlines and the first is empty. "Untitled" is the base of new
// titles, as in Untitled1, and ".tbd" is both the extension offered on saving and the one by which
// the manager picks this template.
const QString kBoardString = QStringLiteral(
    "\nUntitled\nTest Board\nTest Board Files (*.tbd)\n.tbd\nTest.Document\nTest Board");

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings outlive a single test, so a recent-file list saved by one would otherwise show
        // up in the next.
        ClearTestSettings();
        ASSERT_TRUE(m_dir.isValid());
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    // m_ui must be declared before m_scope, which makes it the current UI service and holds a
    // pointer to it; the scope then ends before the object it points to.
    CScriptedUiServices m_ui;
    CUiServicesScope m_scope{&m_ui};
};

} // namespace

TEST_F(DocumentTest, UpdateAllViewsSkipsTheSenderAndCarriesHintAndArgument)
{
    CTestDoc doc;
    CTestView a, b, c;
    doc.AddView(&a);
    doc.AddView(&b);
    doc.AddView(&c);
    const std::vector<int> list{1, 2, 3};
    // b is the sender here and is left out, while the next call has no sender and reaches all
    // three views. So b ends with one update and a and c with two.
    doc.UpdateAllViews(&b, UpdateHint::SetSelection, UpdateArg::Pointer(&list));
    doc.UpdateAllViews(nullptr, UpdateHint::AddVisibleLayers, UpdateArg::Mask(0x60));

    ASSERT_EQ(a.m_received.size(), 2u);
    EXPECT_TRUE(b.m_received.size() == 1u && b.m_received[0].hint == UpdateHint::AddVisibleLayers);
    EXPECT_EQ(c.m_received.size(), 2u);
    EXPECT_EQ(a.m_received[0].pSender, &b);
    EXPECT_EQ(static_cast<int>(a.m_received[0].hint), 6);
    // The argument carries the address and no copy of the list, so the list has to live as long as
    // anyone may read the argument.
    EXPECT_EQ(a.m_received[0].arg.As<std::vector<int>>(), &list);
    // A pointer is only handed back as the type it was stored with.
    EXPECT_EQ(a.m_received[0].arg.As<std::vector<long>>(), nullptr);
    EXPECT_TRUE(a.m_received[1].arg.HasMask());
    EXPECT_EQ(a.m_received[1].arg.GetMask(), 0x60u);

    // A view that dies leaves the list; the document never calls it again.
    {
        CTestView d;
        doc.AddView(&d);
        EXPECT_EQ(doc.GetViews().size(), 4u);
    }
    EXPECT_EQ(doc.GetViews().size(), 3u);
}

TEST_F(DocumentTest, HintNumbersAreTheStoredOnes)
{
    // These numbers are fixed values, not just an order: a hint inserted among them without a
    // number of its own would shift those behind it and fail here.
    EXPECT_EQ(static_cast<int>(UpdateHint::RedrawAll), 0);
    EXPECT_EQ(static_cast<int>(UpdateHint::ClearSelection), 4);
    EXPECT_EQ(static_cast<int>(UpdateHint::InvalidateGroup), 7);
    EXPECT_EQ(static_cast<int>(UpdateHint::Extents), 10);
    EXPECT_EQ(static_cast<int>(UpdateHint::ZoomAll), 12);
}

TEST_F(DocumentTest, SaveWritesTheStoredBytesAndOpenReadsThemBack)
{
    CDocManager manager;
    CDocTemplate* pTemplate = manager.AddDocTemplate(MakeTemplate(kBoardString, true));
    // An empty path asks for a new document. The cast holds because this template's factory makes
    // nothing but CTestDoc.
    auto* pDoc = static_cast<CTestDoc*>(pTemplate->OpenDocumentFile(QString()));
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetTitle(), QStringLiteral("Untitled1"));
    pDoc->m_payload = "abc";
    pDoc->SetModifiedFlag();

    // Untitled: Save asks for a name first, offering the template's filter and extension.
    m_ui.AnswerNextFileDialog(Path("one.tbd"));
    ASSERT_TRUE(pDoc->DoFileSave());
    ASSERT_EQ(m_ui.FileDialogs().size(), 1u);
    EXPECT_EQ(m_ui.FileDialogs()[0].defaultExt, QStringLiteral("tbd"));
    // The proposed name is the title plus the template's extension, since the document has no path
    // yet.
    EXPECT_EQ(m_ui.FileDialogs()[0].fileName, QStringLiteral("Untitled1.tbd"));
    EXPECT_EQ(ReadTestFile(Path("one.tbd")), TestDocBytes("abc"));
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(pDoc->GetPathName(), Path("one.tbd"));
    EXPECT_EQ(pDoc->GetTitle(), QStringLiteral("one.tbd"));

    pDoc->OnCloseDocument();
    // The document leaves its template within the call, so pDoc must not be used from here on.
    // That also makes the next open read the file instead of finding the document still open.
    EXPECT_EQ(pTemplate->GetDocumentCount(), 0u);
    auto* pAgain = static_cast<CTestDoc*>(manager.OpenDocumentFile(Path("one.tbd")));
    ASSERT_NE(pAgain, nullptr);
    EXPECT_EQ(pAgain->m_payload, QByteArray("abc"));
    EXPECT_FALSE(pAgain->IsModified());
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(DocumentTest, ADocumentOfManyPiecesSavesAsStoredAndReopens)
{
    // A save writes the file in pieces while the document stores the next ones; a record
    // longer than a piece makes a piece of its own.
    CTestDoc doc;
    doc.m_payload.resize(3 * (1 << 20) + 5);
    // i * 7 alone repeats every 256 bytes, so pieces of a power-of-two size would all look alike
    // and a swapped or repeated one would go unseen. The second term shifts the pattern: byte 0 is
    // 0, while byte 1048576 is 0 + 255, as 1048576 / 4099 is 255.
    for (qsizetype i = 0; i < doc.m_payload.size(); ++i)
        doc.m_payload[i] = static_cast<char>(i * 7 + i / 4099);
    doc.SetModifiedFlag();
    const QString path = Path("big.tbd");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(ReadTestFile(path), doc.StoreToBytes());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("big.tbd")});

    CTestDoc again;
    ASSERT_TRUE(again.OnOpenDocument(path));
    EXPECT_EQ(again.m_payload, doc.m_payload);
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(DocumentTest, FailedOpenReportsAndLeavesNoDocumentOrFrame)
{
    struct Case {
        const char* name;
        QByteArray content; // null: no file at all
        QString message;
    };
    // The second file has zeros where the magic belongs. The third is cut from nine bytes to five:
    // magic, the length 6 and "ab", so the string ends four bytes early. Only the missing file's
    // message has a line break, with more text after it, which is why the test compares
    // beginnings.
    const Case cases[] = {
        {"missing.tbd", QByteArray(), QStringLiteral("Failed to open document.\n")},
        {"zero.tbd", QByteArray("\0\0\0", 3), QStringLiteral("Failed to open document.")},
        {"short.tbd", TestDocBytes("abcdef").left(5), QStringLiteral("Unexpected file format.")},
    };
    CDocManager manager;
    CDocTemplate* pTemplate = manager.AddDocTemplate(MakeTemplate(kBoardString, true));
    const int framesBefore = CTestFrame::s_alive;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must count its own messages, or the check for exactly one would fail from the
        // second case on.
        m_ui.ClearRecord();
        if (!c.content.isNull()) {
            ASSERT_TRUE(WriteTestFile(Path(c.name), c.content));
        }
        EXPECT_EQ(manager.OpenDocumentFile(Path(c.name)), nullptr);
        ASSERT_EQ(m_ui.Messages().size(), 1u);
        EXPECT_TRUE(m_ui.LastMessage().startsWith(c.message)) << m_ui.LastMessage().toStdString();
        EXPECT_EQ(pTemplate->GetDocumentCount(), 0u);
        // A failed open must not leave a frame behind either, whether one was made before the load
        // or not.
        EXPECT_EQ(CTestFrame::s_alive, framesBefore);
        EXPECT_TRUE(manager.GetRecentFileList().Files().isEmpty());
    }
}

TEST_F(DocumentTest, FailedSaveKeepsTheExistingFileAndReports)
{
    enum Failure { diskFull, folderIsAFile, storeRefused };
    const QByteArray old = TestDocBytes("old contents");
    struct Case {
        Failure failure;
        qsizetype size; // more than the limit below allows
    };
    // A document of several pieces fails to write in a later piece than the first.
    const Case cases[] = {
        {diskFull, 4096}, {folderIsAFile, 4096}, {storeRefused, 4096}, {diskFull, 3 << 20}};
    for (const auto& [failure, size] : cases) {
        SCOPED_TRACE(testing::Message() << failure << " " << size);
        m_ui.ClearRecord();
        QTemporaryDir dir;
        CTestDoc doc;
        doc.m_payload = QByteArray(size, 'n');
        QString target = dir.filePath("board.tbd");
        ASSERT_TRUE(WriteTestFile(target, old));
        if (failure == folderIsAFile) {
            // "sub" is an ordinary file, so nothing can be created below it. Unlike a folder
            // without write permission, this also stops a test that runs as root.
            ASSERT_TRUE(WriteTestFile(dir.filePath("sub"), "x"));
            target = dir.filePath("sub/board.tbd");
        }
        doc.m_failStore = failure == storeRefused;
        doc.SetModifiedFlag();

        // The limit of 1024 bytes covers the save alone; the old file is already in place by then.
        // Both sizes used with diskFull exceed it, 4096 as well as 3 << 20, which is 3145728.
        const bool saved =
            failure == diskFull
                ? limited::WithFileSizeLimit(1024, [&] { return doc.OnSaveDocument(target); })
                : doc.OnSaveDocument(target);
        EXPECT_FALSE(saved);
        // The flag must survive a failed save, otherwise the document could be closed later
        // without a question and the changes lost.
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(ReadTestFile(dir.filePath("board.tbd")), old);
        ASSERT_EQ(m_ui.Messages().size(), 1u);
        EXPECT_TRUE(m_ui.LastMessage().startsWith(QStringLiteral("Failed to save document.")))
            << m_ui.LastMessage().toStdString();
        // No temporary file is left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), failure == folderIsAFile ? 2 : 1);
    }
}

TEST_F(DocumentTest, LifecycleHooksRunInOrder)
{
    // Declared before the manager so that it is destroyed after it: the documents hold a pointer
    // to this log and may still write to it while they are being closed.
    std::vector<QString> log;
    CDocManager manager;
    CDocTemplate* pTemplate = manager.AddDocTemplate(std::make_unique<CDocTemplate>(
        129, kBoardString,
        [&log] {
            auto p = std::make_unique<CTestDoc>();
            // Set inside the factory, because the opening hooks run before OpenDocumentFile hands
            // the document back.
            p->m_pLog = &log;
            return p;
        },
        [](CDocument& d) -> CFrameBase* { return new CTestFrame(d); }));
    ASSERT_TRUE(WriteTestFile(Path("a.tbd"), TestDocBytes("xyz")));
    CDocument* pDoc = manager.OpenDocumentFile(Path("a.tbd"));
    ASSERT_NE(pDoc, nullptr);
    auto* pView = static_cast<CTestView*>(pDoc->GetFirstView());
    EXPECT_EQ(pView->m_initialUpdates, 1);
    pDoc->OnCloseDocument();
    // DeleteContents appears twice: once inside the opening, to empty the document before it is
    // loaded, and once inside the closing.
    EXPECT_EQ((std::vector<QString>{"OnOpenDocument", "DeleteContents", "OnCloseDocument",
                                    "DeleteContents"}),
              log);
    EXPECT_EQ(pTemplate->GetDocumentCount(), 0u);
    // Deleted once the event loop runs again, not under the caller's feet.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Cleared only after the first document's posted work is done, so that the entries compared
    // next come from the new document alone.
    log.clear();
    EXPECT_NE(pTemplate->OpenDocumentFile(QString()), nullptr);
    EXPECT_EQ((std::vector<QString>{"OnNewDocument", "DeleteContents"}), log);
}

TEST_F(DocumentTest, ClosingTheLastFrameClosesTheDocument)
{
    CDocManager manager;
    CDocTemplate* pTemplate = manager.AddDocTemplate(MakeTemplate(kBoardString, true));
    CDocument* pDoc = pTemplate->OpenDocumentFile(QString());
    ASSERT_NE(pDoc, nullptr);
    const int frames = CTestFrame::s_alive;
    // Goes the other way round from OnCloseDocument: the frame is destroyed first and takes the
    // document with it, so pDoc is not to be used afterwards.
    static_cast<CTestFrame::View*>(pDoc->GetFirstView())->m_frame.DestroyFrame();
    EXPECT_EQ(CTestFrame::s_alive, frames - 1);
    EXPECT_EQ(pTemplate->GetDocumentCount(), 0u);
}

TEST_F(DocumentTest, SaveModifiedFollowsTheAnswer)
{
    struct Case {
        MsgResult answer;
        bool result;
        bool written;
    };
    // Yes saves and goes on, No goes on without saving, and Cancel returns false, which tells the
    // caller to give up closing. The path is set beforehand, so Yes writes straight to m.tbd
    // without asking for a name.
    for (const Case& c : {Case{MsgResult::Yes, true, true}, Case{MsgResult::No, true, false},
                          Case{MsgResult::Cancel, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        m_ui.ClearRecord();
        // Removes the file written by the Yes case, so that its existence tells about the current
        // answer only.
        QFile::remove(Path("m.tbd"));
        CTestDoc doc;
        doc.SetPathName(Path("m.tbd"), false);
        doc.m_payload = "p";
        doc.SetModifiedFlag();
        m_ui.AnswerNextMessage(c.answer);
        EXPECT_EQ(doc.SaveModified(), c.result);
        ASSERT_EQ(m_ui.Messages().size(), 1u);
        EXPECT_EQ(m_ui.Messages()[0].text, QStringLiteral("Save changes to m.tbd?"));
        EXPECT_EQ(m_ui.Messages()[0].buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(QFile::exists(Path("m.tbd")), c.written);
    }
    CTestDoc clean;
    EXPECT_TRUE(clean.SaveModified());
    // Still the one message of the Cancel case, as the record was not cleared since.
    EXPECT_EQ(m_ui.Messages().size(), 1u) << "an unmodified document asks nothing";
}

TEST_F(DocumentTest, ManagerPicksTemplateByExtensionAndReusesOpenDocuments)
{
    CDocManager manager;
    CDocTemplate* pBoards = manager.AddDocTemplate(MakeTemplate(kBoardString, true));
    // No extension and registered after the boards: not picked for a file; no frame: a
    // hidden document.
    CDocTemplate* pHidden =
        manager.AddDocTemplate(MakeTemplate(QStringLiteral("\nFootprint\nTest Footprint\n"), false,
                                            {.addToMru = false, .showInFileNew = false}));
    CDocTemplate* pOthers = manager.AddDocTemplate(MakeTemplate(
        QStringLiteral("\nUntitled\nTest Template\nTest Templates (*.ttm)\n.ttm\n"), true));
    ASSERT_TRUE(WriteTestFile(Path("a.tbd"), TestDocBytes("a")));
    // The upper-case extension has to match the template's ".ttm", so the comparison must ignore
    // case.
    ASSERT_TRUE(WriteTestFile(Path("b.TTM"), TestDocBytes("b")));
    ASSERT_TRUE(WriteTestFile(Path("c.xyz"), TestDocBytes("c")));

    CDocument* pA = manager.OpenDocumentFile(Path("a.tbd"));
    ASSERT_NE(pA, nullptr);
    EXPECT_EQ(pA->GetDocTemplate(), pBoards);
    // QDir::filePath leaves the "./" in, so the two paths differ as text; the manager has to see
    // that they name one file and return the open document.
    EXPECT_EQ(manager.OpenDocumentFile(QDir(m_dir.path()).filePath("./a.tbd")), pA);
    EXPECT_EQ(pBoards->GetDocumentCount(), 1u);
    CDocument* pB = manager.OpenDocumentFile(Path("b.TTM"));
    ASSERT_NE(pB, nullptr);
    EXPECT_EQ(pB->GetDocTemplate(), pOthers);
    // Another extension opens with the first template; a file that is none of its documents
    // gets the load error.
    CDocument* pC = manager.OpenDocumentFile(Path("c.xyz"));
    ASSERT_NE(pC, nullptr);
    EXPECT_EQ(pC->GetDocTemplate(), pBoards);
    ASSERT_TRUE(WriteTestFile(Path("d.txt"), "no board"));
    m_ui.ClearRecord();
    EXPECT_EQ(manager.OpenDocumentFile(Path("d.txt")), nullptr);
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_TRUE(m_ui.LastMessage().startsWith(QStringLiteral("Failed to open document.")));
    // a.tbd and c.xyz; the failed d.txt was not kept.
    EXPECT_EQ(pBoards->GetDocumentCount(), 2u);
    EXPECT_EQ(pHidden->GetDocumentCount(), 0u);
    EXPECT_FALSE(pHidden->ShowsInFileNew());
    EXPECT_TRUE(pBoards->ShowsInFileNew());

    // A hidden document has no views and enters no recent-file list.
    CDocument* pPreview = pHidden->OpenDocumentFile(Path("a.tbd"));
    ASSERT_NE(pPreview, nullptr);
    EXPECT_TRUE(pPreview->GetViews().empty());
    // Newest first. Had the hidden document's opening been recorded, a.tbd would have moved to the
    // front.
    EXPECT_EQ(manager.GetRecentFileList().Files(),
              (QStringList{Path("c.xyz"), Path("b.TTM"), Path("a.tbd")}));
    // The number counts new documents: a.tbd, opened from a file by this same template just
    // before, used up none.
    EXPECT_EQ(pHidden->OpenDocumentFile(QString())->GetTitle(), QStringLiteral("Footprint1"));
    EXPECT_EQ(pHidden->OpenDocumentFile(QString())->GetTitle(), QStringLiteral("Footprint2"));
}

TEST_F(DocumentTest, RecentFileListKeepsTheConfiguredSizeMostRecentFirst)
{
    CProfile::WriteInt(QStringLiteral("Settings"), QStringLiteral("MRU File Size"), 2);
    CDocManager manager;
    manager.LoadStdProfileSettings();
    CRecentFileList& list = manager.GetRecentFileList();
    EXPECT_EQ(list.Size(), 2);
    // With room for two, the list goes from 1 to 2, 1; adding 1 again moves it to the front
    // without a duplicate, and adding 3 pushes out 2, the oldest.
    list.Add(Path("1"));
    list.Add(Path("2"));
    list.Add(Path("1"));
    EXPECT_EQ(list.Files(), (QStringList{Path("1"), Path("2")}));
    list.Add(Path("3"));
    EXPECT_EQ(list.Files(), (QStringList{Path("3"), Path("1")}));
    manager.SaveStdProfileSettings();

    CDocManager next;
    next.LoadStdProfileSettings();
    EXPECT_EQ(next.GetRecentFileList().Files(), (QStringList{Path("3"), Path("1")}));

    // An entry that no longer opens leaves the list; one that opens moves to the front.
    next.AddDocTemplate(MakeTemplate(kBoardString, false));
    ASSERT_TRUE(WriteTestFile(Path("1.tbd"), TestDocBytes("1")));
    next.GetRecentFileList().Add(Path("1.tbd"));
    ASSERT_EQ(next.GetRecentFileList().Files(), (QStringList{Path("1.tbd"), Path("3")}));
    // Index 1 is the path "3", for which no file was ever written. The failed open removes the
    // entry, so index 0 still means 1.tbd afterwards.
    EXPECT_EQ(next.OpenRecentFile(1), nullptr);
    EXPECT_EQ(next.GetRecentFileList().Files(), (QStringList{Path("1.tbd")}));
    EXPECT_NE(next.OpenRecentFile(0), nullptr);

    // With no stored size the list falls back to four entries.
    ClearTestSettings();
    CDocManager defaults;
    defaults.LoadStdProfileSettings();
    EXPECT_EQ(defaults.GetRecentFileList().Size(), 4);
}

namespace {

// A document of many small blocks, as a board's objects are.
class CBlocksDoc : public CTestDoc {
public:
    // The flag is static so that it can be read once the object is gone.
    ~CBlocksDoc() override { s_deleted = true; }
    std::vector<std::unique_ptr<char[]>> m_blocks;
    static inline bool s_deleted = false;
};

// The process's resident memory in bytes.
std::size_t ResidentBytes()
{
    // The second field of statm counts resident pages, hence the page size as factor. If the file
    // can't be read both measurements are 0, and the test's comparison then fails rather than
    // passing by accident.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toULongLong() * std::size_t(sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace

// The blocks a closed document freed lie between blocks still in use, where the heap does not
// give them back by itself.
TEST_F(DocumentTest, AClosedDocumentsMemoryGoesBackToTheSystem)
{
    if (UnderSanitizer())
        GTEST_SKIP() << "the sanitizers' heap keeps memory by its own rules";
    CDocManager manager;
    CDocTemplate* pTemplate = manager.AddDocTemplate(std::make_unique<CDocTemplate>(
        129, kBoardString, [] { return std::make_unique<CBlocksDoc>(); },
        CDocTemplate::FrameFactory{}));
    auto* pDoc = static_cast<CBlocksDoc*>(pTemplate->OpenDocumentFile(QString()));
    ASSERT_NE(pDoc, nullptr);
    // Together 64,000,000 bytes. At 400 bytes each the blocks come from the ordinary heap, not
    // from separate mappings that free would return to the system directly.
    constexpr std::size_t kBlocks = 160000, kBlockBytes = 400;
    std::vector<std::unique_ptr<char[]>> kept;
    for (std::size_t i = 0; i < kBlocks; ++i) {
        pDoc->m_blocks.push_back(std::make_unique<char[]>(kBlockBytes));
        // Only pages that were written to count as resident, so the blocks are filled before
        // measuring.
        std::memset(pDoc->m_blocks.back().get(), 1, kBlockBytes);
        // Leaves 160 small blocks alive, spread evenly among the document's, so the heap cannot
        // simply shrink from its end.
        if (i % 1000 == 0)
            kept.push_back(std::make_unique<char[]>(kBlockBytes));
    }
    const std::size_t open = ResidentBytes();
    pDoc->OnCloseDocument();
    // Runs the posted deletion; without it the blocks would still be held when the second figure
    // is taken.
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(CBlocksDoc::s_deleted);
    const std::size_t closed = ResidentBytes();
    // Asks for half of the memory back, 32,000,000 bytes, which leaves room for what the heap
    // keeps and for other changes in the process.
    EXPECT_GT(open, closed + kBlocks * kBlockBytes / 2)
        << "resident " << open << " bytes open, " << closed << " closed";
}
