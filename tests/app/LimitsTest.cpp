#include "app/CAppShell.h"
#include "app/CMainFrame.h"
#include "app/CSplashWnd.h"
#include "app/CTavopcbApp.h"
#include "bench/BenchBoard.h"
#include "document/CTavopcbDoc.h"
#include "interchange/CCamExport.h"
#include "model/cPad.h"
#include "model/cPlane.h"
#include "platform/CCommandRouter.h"
#include "platform/CIdleScheduler.h"
#include "platform/CScriptedUiServices.h"
#include "platform/CWorkerPool.h"
#include "resources/CommandIds.h"
#include "tests/app/AppShellFixture.h"
#include "tests/common/CaseName.h"
#include "tests/common/LimitedChild.h"
#include "tests/common/TestEnvironment.h"
#include "tests/common/ThreadLimit.h"
#include "view/CTavopcbView.h"
#include "view/IViewUi.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>

// The program short of memory, threads or room for its files, in a child process under the
// lowered limit: the commands a user runs on the benchmark board fail with a message saying
// why, the board and its files stay as they were, and the program goes on.
namespace {

constexpr std::uint32_t kIdUpdatePlane = 33084;

// The CAM sheet, answered OK with the test's folder; the board is over a metre wide at the
// sizes used here, so its files take four integer digits.
class CamSheet : public IViewUi {
public:
    bool RunPrintOptions(CTavopcbView&) override { return false; }
    bool RunCamExport(CTavopcbView&, CCamExportRequest& request) override
    {
        request.folder = m_folder;
        request.options.integerDigitsIndex = 2;
        request.options.strokePolygons = m_strokes;
        return true;
    }
    QString m_folder;
    bool m_strokes = false;
};

class Limits : public AppShellFixture {
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_sheet.m_folder = m_dir.filePath(QStringLiteral("cam"));
        ASSERT_TRUE(QDir().mkpath(m_sheet.m_folder));
    }
    // The program, started as it starts, with one empty board; the test answers its CAM sheet.
    void StartProgram()
    {
        CDocumentKinds kinds = BoardKinds();
        kinds.pViewUi = &m_sheet;
        ASSERT_NO_FATAL_FAILURE(Start(std::move(kinds)));
    }
    // The benchmark board of n, its plane filled or not, saved as bench.pcb and opened there
    // with File > Open; its connectivity worked out as the idle time does.
    void OpenBenchBoard(int n, bool filled)
    {
        m_path = m_dir.filePath(QStringLiteral("bench.pcb"));
        {
            const std::unique_ptr<CTavopcbDoc> doc = MakeBenchBoard(n);
            doc->MarkConnectivityDirty();
            while (doc->ConnectivityIdleStep()) {
            }
            if (filled) {
                ASSERT_TRUE(doc->UpdatePlane(BenchBoardPlane(*doc)));
            }
            ASSERT_TRUE(doc->OnSaveDocument(m_path));
        }
        m_copy = m_dir.filePath(QStringLiteral("copy.pcb"));
        ASSERT_TRUE(QFile::copy(m_path, m_copy));
        m_ui.AnswerNextFileDialog(m_path);
        ASSERT_TRUE(GetCommandRouter().SendCommand(kIdFileOpen));
        QCoreApplication::processEvents();
        ASSERT_NE(Board(), nullptr);
        GetIdleScheduler().RunUntilIdle();
        // The idle passes started the check of the fill read with the board; it ends here, as
        // it ends in the time a user takes before the next command.
        if (filled) {
            ASSERT_TRUE(BenchBoardPlane(*Board()).IsFillCurrent());
        }
        m_ui.ClearRecord();
    }
    std::vector<CDocument*> Boards() const
    {
        return m_app->GetDocTemplate(CTavopcbApp::kBoards)->GetDocuments();
    }
    // The board opened from the file.
    CTavopcbDoc* Board() const
    {
        for (CDocument* pDocument : Boards())
            if (pDocument->GetPathName() == QFileInfo(m_path).absoluteFilePath())
                return static_cast<CTavopcbDoc*>(pDocument);
        return nullptr;
    }
    CTavopcbView* View() const { return static_cast<CTavopcbView*>(Board()->GetFirstView()); }
    QStringList CamFiles() const { return QDir(m_sheet.m_folder).entryList(QDir::Files); }

    QTemporaryDir m_dir;
    CScriptedUiServices m_ui;
    CUiServicesScope m_uiScope{&m_ui};
    CamSheet m_sheet;
    QString m_path;
    QString m_copy; // the same board, to be opened beside it
};

// A pad whose check needs more memory than the limit leaves, as the check of a large board
// does; it asks for the room without using it, which costs nothing without the limit.
class CRoomyPad : public cPad {
public:
    static constexpr std::size_t kRoom = std::size_t(256) << 20;
    int CheckDRC(const DesignRuleValues& rules, CDRCErrorList& errors, const Matrix* pPlacement,
                 bool bottomSide) override
    {
        const std::unique_ptr<char[]> room(new char[kRoom]);
        *static_cast<volatile char*>(room.get()) = 0;
        return cPad::CheckDRC(rules, errors, pPlacement, bottomSide);
    }
};

// A command short of memory: what the user does, and what the message names.
struct MemoryCase {
    const char* name;
    bool filled; // the board opened with its plane filled
    std::function<void(Limits&)> command;
    QString message;
    // What the board gets before, should the command need it.
    std::function<void(CTavopcbDoc&)> prepare = [](CTavopcbDoc&) {};
    // The memory left: what the command needs before the step that runs out (the output
    // window it shows, the board's frame and view) is there, so that it runs out in the
    // program's own work rather than inside Qt's widgets, which do not all check.
    std::size_t left = 2 << 20;
    // The address space beyond what is mapped, for what maps memory of its own before the step
    // that runs out.
    std::size_t headroom = 0;
};

// What a repaint of the filled board takes: Qt's painter does not check its allocations.
constexpr std::size_t kRepaintRoom = std::size_t(64) << 20;

class OutOfMemory : public Limits, public testing::WithParamInterface<MemoryCase> {};

const auto kSend = [](std::uint32_t id) {
    return [id](Limits&) { EXPECT_TRUE(GetCommandRouter().SendCommand(id)); };
};

} // namespace

// Out of memory, the fill, the design-rule check, the CAM export (with its update of the
// planes, and in single triangles, which it triangulates itself) and the open ended the
// program with std::bad_alloc, and the triangulator ended it on its own; a save said only
// that it failed. The command is abandoned whole: one message naming it or why, the board's
// bytes and its history as they were, no file of the export written, and, given the memory
// again, the same command succeeds.
TEST_P(OutOfMemory, TheCommandIsAbandonedAndTheProgramGoesOn)
{
    LIMITED_TEST_UNDER_AN_ADDRESS_LIMIT();
    const MemoryCase& c = GetParam();
    // Every thread takes from the one heap the ballast below empties.
    mallopt(M_ARENA_MAX, 1);
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(OpenBenchBoard(12, c.filled));
    c.prepare(*Board());
    cPlane& plane = BenchBoardPlane(*Board());
    View()->SelectAlone(&plane);
    // The output window a command writes to is painted at once, and with it the board below:
    // Qt's painter does not check its allocations, and the plane's hatched fill would run out
    // there before the command's own work does. The plane's layer is hidden.
    View()->SetVisibleMask(View()->GetVisibleMask() & ~(std::uint32_t(1) << plane.GetLayer()));
    const QByteArray before = Board()->StoreToBytes();
    const QByteArray file = ReadTestFile(m_path);
    const std::size_t history = Board()->GetHistory().GetCount();
    const std::size_t boards = Boards().size();
    m_ui.AnswerNextMessage(MsgResult::Yes); // "Power plane needs updating."

    limited::LimitAddressSpace(c.headroom);
    {
        const limited::MemoryBallast ballast(c.left);
        c.command(*this);
    }
    limited::LiftAddressSpaceLimit();

    ASSERT_FALSE(m_ui.Messages().empty());
    const QString shown = m_ui.Messages().back().text;
    EXPECT_TRUE(shown.contains(QStringLiteral("Out of memory."))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(c.message)) << shown.toStdString();
    EXPECT_EQ(Boards().size(), boards);
    ASSERT_NE(Board(), nullptr);
    EXPECT_EQ(ReadTestFile(m_copy), file);
    EXPECT_EQ(Board()->StoreToBytes(), before);
    EXPECT_EQ(Board()->GetHistory().GetCount(), history);
    EXPECT_EQ(ReadTestFile(m_path), file);
    EXPECT_EQ(CamFiles(), QStringList());

    m_ui.ClearRecord();
    m_ui.AnswerNextMessage(MsgResult::Yes);
    c.command(*this);
    for (const auto& message : m_ui.Messages())
        EXPECT_FALSE(message.text.contains(QStringLiteral("Out of memory")))
            << message.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, OutOfMemory,
    testing::Values(
        MemoryCase{"Update", false,
                   [](Limits&) { EXPECT_TRUE(GetCommandRouter().SendCommand(kIdUpdatePlane)); },
                   QStringLiteral("Power Planes > Update was abandoned.")},
        MemoryCase{"CamExportUpdatingThePlanes", false, kSend(kIdExportCamFiles),
                   QStringLiteral("File > Export > CAM Files was abandoned.")},
        MemoryCase{"CamExportInTriangles", true,
                   [](Limits& test) {
                       test.m_sheet.m_strokes = true;
                       EXPECT_TRUE(GetCommandRouter().SendCommand(kIdExportCamFiles));
                   },
                   QStringLiteral("File > Export > CAM Files was abandoned.")},
        MemoryCase{"DesignRuleCheck", true, kSend(kIdDesignRuleCheck),
                   QStringLiteral("Design Rule Check was abandoned."),
                   [](CTavopcbDoc& doc) {
                       // The board's vias pass, so that the check comes to the pad.
                       DesignRuleValues rules = doc.GetDesignRules();
                       rules.Value(DesignRule::kViaSize) = 600;
                       rules.Value(DesignRule::kViaHole) = 300;
                       rules.Value(DesignRule::kHoleToPad) = 150;
                       doc.SetDesignRules(rules);
                       auto pPad = std::make_unique<CRoomyPad>();
                       pPad->SetPadKind(cPad::kThroughHole);
                       pPad->SetBox({2000, 2000, 3600, 3600});
                       doc.AddObject(std::move(pPad), CTavopcbDoc::kSetDocument);
                   },
                   // The pad's check asks for more; the repaint of the board as the check
                   // writes its first line takes some.
                   kRepaintRoom, kRepaintRoom},
        MemoryCase{"Open", true,
                   [](Limits& test) {
                       test.m_ui.AnswerNextFileDialog(test.m_copy);
                       EXPECT_TRUE(GetCommandRouter().SendCommand(kIdFileOpen));
                   },
                   QStringLiteral("Failed to open document."), [](CTavopcbDoc&) {},
                   // The board's frame and view, not its file.
                   512 * 1024},
        MemoryCase{"Save", true, kSend(kIdFileSave), QStringLiteral("Failed to save document."),
                   [](CTavopcbDoc&) {}, 64 * 1024}),
    CaseName());

// A filled board holds records nested too deep for the caller's stack, which were read and
// written on threads of their own: with no thread to be had (ulimit -u), the save failed with
// "Failed to save document." and nothing more, and the file could not be opened either. They
// go on on stacks of their own now, on the same thread: File > Save As writes the board whole
// and File > Open reads it back, with the system refusing every new thread.
TEST_F(Limits, AFilledBoardSavesAndOpensWithoutANewThread)
{
    LIMITED_TEST_IN_A_CHILD();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(OpenBenchBoard(10, true));
    const QByteArray bytes = ReadTestFile(m_path);
    const QString saved = m_dir.filePath(QStringLiteral("saved.pcb"));
    threadlimit::SetLimit(0);
    m_ui.AnswerNextFileDialog(saved);
    EXPECT_TRUE(GetCommandRouter().SendCommand(kIdFileSaveAs));
    m_ui.AnswerNextFileDialog(m_copy);
    EXPECT_TRUE(GetCommandRouter().SendCommand(kIdFileOpen));
    threadlimit::SetLimit(-1);
    for (const auto& message : m_ui.Messages())
        ADD_FAILURE() << message.text.toStdString();
    EXPECT_EQ(ReadTestFile(saved), bytes);
    ASSERT_EQ(Boards().size(), 3u);
    EXPECT_EQ(static_cast<CTavopcbDoc*>(Boards().back())->StoreToBytes(), bytes);
}

// The program's pool took its threads at once, however few the system gave (ulimit -u 14),
// and Qt's painting, which hands large fills to Qt's own pool and waits for them, then waited
// forever on the splash for a thread that was refused. Qt's pool keeps the threads it got at
// start-up, and the program's pool starts its own as they are needed: with the program's pool
// holding the last threads there are, a tall pattern fill and the splash are painted.
TEST_F(Limits, PaintingFindsItsThreadsWhenThePoolTookTheRest)
{
    LIMITED_TEST_IN_A_CHILD();
    ClearTestSettings();
    threadlimit::SetLimit(limited::ThreadCount() + 3);
    m_app = std::make_unique<CTavopcbApp>();
    m_shell = std::make_unique<CAppShell>(*m_app, BoardKinds());
    // A run of enough items starts every worker the system allows.
    CWorkerPool::Instance().Run(CWorkerPool::PieceThreads(), [](int) {});

    QImage image(600, 3000, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.fillRect(image.rect(), QBrush(Qt::black, Qt::DiagCrossPattern));
    }
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_FALSE(CSplashWnd::Picture().isNull());
    ASSERT_TRUE(m_app->InitInstance({}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_shell->GetMainFrame()->grab().isNull());
}

// A save that passed the file-size limit (ulimit -f) ended the program with its unsaved
// edits: the system's signal for it was left to its default. The write fails and is reported,
// the old file stays, and with the limit gone the save succeeds.
TEST_F(Limits, ASavePastTheFileSizeLimitFailsAndSaysSo)
{
    LIMITED_TEST_IN_A_CHILD();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(OpenBenchBoard(8, true));
    const QByteArray bytes = ReadTestFile(m_path);
    Board()->SetModifiedFlag();
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit limit = previous;
    limit.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    EXPECT_TRUE(GetCommandRouter().SendCommand(kIdFileSave));
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);
    EXPECT_EQ(m_ui.LastMessage(),
              QStringLiteral("Failed to save document.\n%1\n%2")
                  .arg(QDir::toNativeSeparators(m_path), qt_error_string(EFBIG)));
    EXPECT_EQ(ReadTestFile(m_path), bytes);
    EXPECT_TRUE(Board()->IsModified());
    m_ui.ClearRecord();
    EXPECT_TRUE(GetCommandRouter().SendCommand(kIdFileSave));
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_FALSE(Board()->IsModified());
    EXPECT_EQ(ReadTestFile(m_path), bytes);
}
