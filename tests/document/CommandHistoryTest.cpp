/*
 * Checks the undo history of a document and the command that groups several others. The commands
 * used here change nothing. They write each do, undo and deletion to one log that the fixture
 * owns, so a test can compare strings to see what ran, in which order, and when a command was
 * freed. Each test builds its own document, feeds commands to its history and reads back counts,
 * descriptions and the log.
 */
#include "document/CMultiCmd.h"
#include "model/CAppSettings.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/TestEnvironment.h"
#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A command that logs what is done to it and when it dies.
class CLogCmd : public CCommand {
public:
    // The log is kept by reference and must outlive the command, whose destructor still writes to
    // it. Both Do and Undo return the given result.
    CLogCmd(std::vector<std::string>& log, std::string name, bool result = true)
        : m_log(log), m_name(std::move(name)), m_result(result)
    {
    }
    ~CLogCmd() override { m_log.push_back("delete " + m_name); }
    bool Do(CTavopcbDoc&) override
    {
        m_log.push_back("do " + m_name);
        return m_result;
    }
    bool Undo(CTavopcbDoc&) override
    {
        m_log.push_back("undo " + m_name);
        return m_result;
    }
    QString GetDescription() const override { return QString::fromStdString(m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
    bool m_result;
};

class CommandHistoryTest : public ::testing::Test {
protected:
    // Cleared before each test, so that a depth written by one test does not reach the next.
    void SetUp() override { ClearTestSettings(); }

    std::unique_ptr<CLogCmd> Cmd(const std::string& name, bool result = true)
    {
        return std::make_unique<CLogCmd>(m_log, name, result);
    }
    bool Logged(const std::string& entry) const
    {
        return std::find(m_log.begin(), m_log.end(), entry) != m_log.end();
    }

    CScriptedUiServices m_ui;
    // Declared after m_ui because it takes its address; members are built in this order and
    // destroyed in reverse.
    CUiServicesScope m_scope{&m_ui};
    CScriptedDocumentUi m_docUi;
    std::vector<std::string> m_log;
};

} // namespace

TEST_F(CommandHistoryTest, DepthDropsTheOldestCommand)
{
    CTavopcbDoc doc;
    CCommandHistory& history = doc.GetHistory();
    // c0 to c50 are 51 commands, one more than the depth of 50 reached here, so just c0 is
    // deleted.
    for (int i = 0; i < 51; ++i)
        history.Record(Cmd("c" + std::to_string(i)));
    EXPECT_EQ(history.GetCount(), 50u);
    EXPECT_TRUE(Logged("delete c0"));
    EXPECT_FALSE(Logged("delete c1"));
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(history.Undo());
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.Undo());
    // The 50 undos run from c50 down to c1, and the refused one after them logs nothing.
    EXPECT_EQ(m_log.back(), "undo c1");
}

TEST_F(CommandHistoryTest, DepthComesFromTheSettingsAndKeepsAtLeastOne)
{
    const struct {
        std::int32_t setting;
        std::int32_t depth;
    } cases[] = {{7, 7}, {1, 1}, {0, 1}, {-5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // Written before this round's document exists, so that its history starts with the new
        // depth.
        GetSettings().WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("UndoDepth"),
                                      c.setting);
        CTavopcbDoc doc;
        CCommandHistory& history = doc.GetHistory();
        EXPECT_EQ(history.GetDepth(), c.depth);
        // Two more than fit: with depth 7, nine are recorded and seven stay; settings of 0 and -5
        // count as 1, so three are recorded and one stays.
        for (int i = 0; i < c.depth + 2; ++i)
            history.Record(Cmd("d"));
        EXPECT_EQ(history.GetCount(), static_cast<std::size_t>(c.depth));
        EXPECT_TRUE(history.CanUndo());
    }
}

TEST_F(CommandHistoryTest, ExecuteDoesRecordsAndMarksModified)
{
    CTavopcbDoc doc;
    CCommandHistory& history = doc.GetHistory();
    EXPECT_FALSE(history.Execute(nullptr));
    EXPECT_EQ(history.GetCount(), 0u);
    EXPECT_FALSE(doc.IsModified());

    // The result of Do is not the history's business.
    EXPECT_TRUE(history.Execute(Cmd("a", false)));
    EXPECT_EQ(m_log, (std::vector<std::string>{"do a"}));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(history.GetUndoDescription(), QStringLiteral("a"));
    EXPECT_EQ(m_docUi.m_netlistUpdates, 1);
    // A depth of zero means that each wait cursor begun was also ended.
    EXPECT_EQ(m_ui.WaitCursorDepth(), 0);
    EXPECT_GE(m_ui.WaitCursorBegins(), 1);

    // Reset so that the next check shows Undo itself sets the flag, and likewise for Redo below.
    doc.SetModifiedFlag(false);
    EXPECT_TRUE(history.Undo());
    EXPECT_TRUE(doc.IsModified());
    doc.SetModifiedFlag(false);
    EXPECT_TRUE(history.Redo());
    EXPECT_TRUE(doc.IsModified());
    // One update each for Execute, Undo and Redo.
    EXPECT_EQ(m_docUi.m_netlistUpdates, 3);
    EXPECT_EQ(m_log, (std::vector<std::string>{"do a", "undo a", "do a"}));
}

TEST_F(CommandHistoryTest, UndoRedoWalkTheListAndANewCommandDropsTheRedoList)
{
    CTavopcbDoc doc;
    CCommandHistory& history = doc.GetHistory();
    history.Record(Cmd("a"));
    history.Record(Cmd("b"));
    history.Record(Cmd("c"));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.GetRedoDescription(), QString());
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(history.GetUndoDescription(), QStringLiteral("a"));
    EXPECT_EQ(history.GetRedoDescription(), QStringLiteral("b"));
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(history.GetUndoDescription(), QString());
    // With nothing left to undo the head is next to redo.
    EXPECT_EQ(history.GetRedoDescription(), QStringLiteral("a"));
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(history.GetUndoDescription(), QStringLiteral("a"));

    m_log.clear();
    history.Record(Cmd("d"));
    // Record does not call Do, so the log shows just the dropped redo commands, newest first. With
    // a still current, a and d remain.
    EXPECT_EQ(m_log, (std::vector<std::string>{"delete c", "delete b"}));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.Redo());
    EXPECT_EQ(history.GetCount(), 2u);
}

TEST_F(CommandHistoryTest, CancelLastUndoesAndDeletesOnlyTheNewestCommand)
{
    CTavopcbDoc doc;
    CCommandHistory& history = doc.GetHistory();
    EXPECT_FALSE(history.CancelLast());
    history.Record(Cmd("a"));
    history.Record(Cmd("b"));
    EXPECT_TRUE(history.CancelLast());
    EXPECT_EQ(m_log, (std::vector<std::string>{"undo b", "delete b"}));
    EXPECT_EQ(history.GetUndoDescription(), QStringLiteral("a"));
    EXPECT_FALSE(history.CanRedo());

    history.Record(Cmd("c"));
    // The list is now a, c with a current, so c can be redone but not cancelled.
    history.Undo();
    m_log.clear();
    // The current command is no longer the newest.
    EXPECT_FALSE(history.CancelLast());
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(history.GetCount(), 2u);

    history.Undo();
    EXPECT_FALSE(history.CancelLast());
}

TEST_F(CommandHistoryTest, ListsNumberFromTheCurrentCommandAndCapitaliseTheDescription)
{
    CTavopcbDoc doc;
    CCommandHistory& history = doc.GetHistory();
    history.Record(Cmd("add object"));
    history.Record(Cmd("Clear net list"));
    history.Record(Cmd("3d move"));
    // Number 1 is the command that would be undone next. A leading digit is left as it is.
    EXPECT_EQ(doc.FillUndoList(),
              (QStringList{"1 - 3d move", "2 - Clear net list", "3 - Add object"}));
    EXPECT_TRUE(doc.FillRedoList().isEmpty());
    history.Undo();
    history.Undo();
    EXPECT_EQ(doc.FillUndoList(), (QStringList{"1 - Add object"}));
    EXPECT_EQ(doc.FillRedoList(), (QStringList{"1 - Clear net list", "2 - 3d move"}));
    history.Undo();
    EXPECT_TRUE(doc.FillUndoList().isEmpty());
    EXPECT_EQ(doc.FillRedoList().size(), 3);
}

TEST_F(CommandHistoryTest, MultiCommandRunsItsPartsInOrderAndStopsAtAFailure)
{
    CTavopcbDoc doc;
    {
        // The inner scope destroys the group before the log is compared, so the deletions are in
        // it.
        CMultiCmd multi(QStringLiteral("ungroup footprint"));
        multi.Add(Cmd("a"));
        multi.Add(Cmd("b"));
        multi.Add(Cmd("c"));
        EXPECT_EQ(multi.GetDescription(), QStringLiteral("ungroup footprint"));
        EXPECT_TRUE(multi.Do(doc));
        EXPECT_TRUE(multi.Undo(doc));
    }
    EXPECT_EQ(m_log, (std::vector<std::string>{"do a", "do b", "do c", "undo c", "undo b", "undo a",
                                               "delete a", "delete b", "delete c"}));
    m_log.clear();
    CMultiCmd failing(QStringLiteral("x"));
    failing.Add(Cmd("a"));
    failing.Add(Cmd("b", false));
    failing.Add(Cmd("c"));
    EXPECT_FALSE(failing.Do(doc));
    EXPECT_FALSE(failing.Undo(doc));
    // Do stops at b, so c never runs. Undo still begins at the last part, c, and stops when b
    // fails, leaving a alone. The group is still alive here, hence no deletions.
    EXPECT_EQ(m_log, (std::vector<std::string>{"do a", "do b", "undo c", "undo b"}));
}
