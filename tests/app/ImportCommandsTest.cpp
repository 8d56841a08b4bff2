/*
 * Runs the File > Import and File > Export items from the menu bar and checks the boards, output
 * text and files they produce. A test writes its input into a temporary folder, and Run finds the
 * menu item, queues the path as the file dialog's answer and triggers the item. The results are
 * then read back from the board template's documents, the output window and the scripted services'
 * record of file dialogs. The answer has to be queued before the item is triggered, since the
 * dialog is asked for during the trigger.
 */
#include "app/CMainFrame.h"
#include "app/COutputBar.h"
#include "app/COutputEdit.h"
#include "document/CTavopcbDoc.h"
#include "model/LayerTable.h"
#include "model/cRect.h"
#include "platform/CDocTemplate.h"
#include "platform/CScriptedUiServices.h"
#include "tests/app/AppShellFixture.h"
#include "tests/common/TestEnvironment.h"
#include "tests/interchange/BoardSamples.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The imports and the Autotrax export as a user reaches them: File > Import and File >
// Export of the board window, the file dialog, the output window and the new board window.
class ImportCommands : public AppShellFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_NO_FATAL_FAILURE(Start(BoardKinds()));
        m_pBoard = FirstBoard();
        ASSERT_NE(m_pBoard, nullptr);
    }
    QMenu* SubMenu(const QString& menu) const
    {
        for (QAction* pTop : Frame()->menuBar()->actions()) {
            if (!pTop->menu() || pTop->text() != QStringLiteral("&File"))
                continue;
            // Emitting the signal by hand runs whatever is connected to the menu's opening, so the
            // items and their enabled state are those a user would find, without showing the menu.
            Q_EMIT pTop->menu()->aboutToShow();
            for (QAction* pSub : pTop->menu()->actions()) {
                // The text is compared whole, ampersand included: "&Import" matches and "Import"
                // does not. No match gives null, which Item passes on.
                if (pSub->menu() && pSub->text() == menu) {
                    Q_EMIT pSub->menu()->aboutToShow();
                    return pSub->menu();
                }
            }
        }
        return nullptr;
    }
    QAction* Item(const QString& menu, const QString& text) const
    {
        if (QMenu* pMenu = SubMenu(menu)) {
            for (QAction* pItem : pMenu->actions())
                if (pItem->text() == text)
                    return pItem;
        }
        return nullptr;
    }
    // Picks the file in the dialog the menu item opens.
    void Run(const QString& menu, const QString& text, const QString& path)
    {
        QAction* pItem = Item(menu, text);
        ASSERT_NE(pItem, nullptr) << text.toStdString();
        EXPECT_TRUE(pItem->isEnabled());
        m_ui.AnswerNextFileDialog(path);
        pItem->trigger();
        // Delivers events the command left posted, so the checks see its finished result.
        QCoreApplication::processEvents();
    }
    QString Output() const { return Frame()->GetOutputBar()->GetEdit()->toPlainText(); }
    std::vector<CDocument*> Boards() const
    {
        // The list is returned by value, so one taken before a command does not change with it.
        // The tests take the last entry as the newest board.
        return m_app->GetDocTemplate(CTavopcbApp::kBoards)->GetDocuments();
    }
    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        // A non-fatal check, because gtest's ASSERT_ macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(WriteTestFile(path, bytes));
        return path;
    }

    QTemporaryDir m_dir;
    CScriptedUiServices m_ui;
    CUiServicesScope m_uiScope{&m_ui};
    CTavopcbDoc* m_pBoard = nullptr;
};

TEST_F(ImportCommands, EachBoardFormatOpensANewBoardNamedAfterTheFile)
{
    struct Case {
        const char* item;
        const char* file;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"Protel &Autotrax PCB File...", "amp.pcb", AutotraxSample()},
        {"&Tango PCB File...", "tango.pcb", TangoTextSample()},
        {"Protel PCB text file v2.80", "old.pcb", ProtelTextSample()},
    };
    std::size_t boards = Boards().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const QString path = Write(c.file, c.bytes);
        Run(QStringLiteral("&Import"), QString::fromLatin1(c.item), path);
        // The expected count rises with each case, so every import must add exactly one board to
        // those already open.
        ASSERT_EQ(Boards().size(), ++boards);
        auto* pNew = dynamic_cast<CTavopcbDoc*>(Boards().back());
        ASSERT_NE(pNew, nullptr);
        // For amp.pcb the base name is "amp" and the title "amp_tpcb".
        EXPECT_EQ(pNew->GetTitle(), QFileInfo(path).completeBaseName() + "_tpcb");
        EXPECT_GT(pNew->GetObjectCount(), 0u);
        // The text must begin with this case's own file, so from the second case on the check also
        // requires that the previous import's output is gone.
        EXPECT_TRUE(Output().startsWith("Reading file " + path + "...\n"))
            << Output().toStdString();
        EXPECT_TRUE(Output().endsWith("\nOK.\n")) << Output().toStdString();
        EXPECT_EQ(m_ui.FileDialogs().back().defaultExt, QStringLiteral("pcb"));
        // The board that was active is left as it was.
        EXPECT_EQ(m_pBoard->GetObjectCount(), 0u);
    }
    Frame()->grab().save(TestOutputPath(QStringLiteral("import-autotrax.png")));
    for (const char* name : {"&Import", "&Export"}) {
        QMenu* pMenu = SubMenu(QString::fromLatin1(name));
        ASSERT_NE(pMenu, nullptr);
        pMenu->popup(Frame()->mapToGlobal(QPoint(200, 60)));
        QCoreApplication::processEvents();
        // name + 1 skips the ampersand, so "&Import" is saved as file-menu-Import.png.
        pMenu->grab().save(TestOutputPath(QStringLiteral("file-menu-%1.png").arg(name + 1)));
        pMenu->close();
    }
}

TEST_F(ImportCommands, ADamagedFileSaysSoAndTheNewBoardKeepsWhatWasRead)
{
    QByteArray damaged = AutotraxSample();
    // Cuts the sample just before its first ENDCOMP, so the file ends inside a component.
    damaged.truncate(damaged.indexOf("ENDCOMP"));
    const QString path = Write("cut.pcb", damaged);
    Run(QStringLiteral("&Import"), QStringLiteral("Protel &Autotrax PCB File..."), path);
    auto* pNew = dynamic_cast<CTavopcbDoc*>(Boards().back());
    // A new board is opened even though the read fails, and the one that was active stays empty.
    ASSERT_NE(pNew, m_pBoard);
    EXPECT_TRUE(Output().endsWith("\nError : File is corrupted or the wrong format.\n"))
        << Output().toStdString();
    EXPECT_FALSE(pNew->GetTitle().endsWith("_tpcb"));
    EXPECT_EQ(m_pBoard->GetObjectCount(), 0u);

    // The scripted dialog can return a path that does not exist, which brings the import to its
    // error for a file it cannot open.
    Run(QStringLiteral("&Import"), QStringLiteral("&Tango PCB File..."), path + "-none");
    EXPECT_TRUE(Output().endsWith("\nError : Could not open file :\n" + path + "-none"))
        << Output().toStdString();
}

TEST_F(ImportCommands, DxfAddsTracksToTheActiveBoardAsOneUndoStep)
{
    const QString fixture = QDir::cleanPath(
        QStringLiteral(TAVO_TEST_DATA_DIR "/../../interchange/data/ezdxf_r2000_mm.dxf"));
    const QString path = Write("drawing.dxf", ReadTestFile(fixture));
    const std::size_t boards = Boards().size();
    // The undo count is taken before the import: three objects arrive but the count rises by one,
    // so a single Undo must empty the board again.
    const std::size_t steps = m_pBoard->GetHistory().GetCount();
    Run(QStringLiteral("&Import"), QStringLiteral("DXF..."), path);
    EXPECT_EQ(Boards().size(), boards);
    EXPECT_EQ(m_pBoard->GetObjectCount(), 3u);
    EXPECT_EQ(m_pBoard->GetHistory().GetCount(), steps + 1);
    EXPECT_EQ(m_ui.FileDialogs().back().defaultExt, QStringLiteral("dxf"));
    EXPECT_TRUE(Output().endsWith("\nOK.\n")) << Output().toStdString();
    ASSERT_TRUE(m_pBoard->GetHistory().Undo());
    EXPECT_EQ(m_pBoard->GetObjectCount(), 0u);
}

TEST_F(ImportCommands, AutotraxExportWritesTheBoardsRectanglesAsFills)
{
    m_pBoard->SetOrigin(0, 0, false);
    auto pRect = std::make_unique<cRect>();
    // The export divides by 25.4 and rounds to the nearest whole number: 1000 gives 39.37 and so
    // 39, 2000 gives 78.74 and so 79, 3540 gives 139 and 4540 gives 179.
    pRect->SetBox({1000, 2000, 3540, 4540});
    pRect->SetLayer(kLayerTop);
    m_pBoard->AddObject(std::move(pRect), CTavopcbDoc::kSetDocument);
    const QString path = m_dir.filePath(QStringLiteral("out.pcb"));
    Run(QStringLiteral("&Export"), QStringLiteral("Autotrax..."), path);
    // The corners as they lie, as pcb-rnd reads a fill.
    EXPECT_EQ(ReadTestFile(path), "PCB FILE 4\r\nFF\r\n39 79 139 179 1\r\nENDPCB\r\n");
    EXPECT_TRUE(Output().startsWith("Writing file " + path + "...\n")) << Output().toStdString();
    // The export's dialog must ask before replacing an existing file.
    EXPECT_TRUE(m_ui.FileDialogs().back().overwritePrompt);
}

} // namespace
