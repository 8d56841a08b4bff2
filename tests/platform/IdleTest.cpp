#include "platform/CIdleScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

namespace {

// A client that wants `passes` more calls after the first and logs each call.
CIdleScheduler::Client Logging(std::vector<std::string>& log, std::string name, int& remaining)
{
    return [&log, name, &remaining](int) {
        log.push_back(name);
        return remaining-- > 0;
    };
}

void SpinEvents(int turns)
{
    for (int i = 0; i < turns; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(IdleScheduler, StagesRunInOrderAndStopWhenNobodyWantsMore)
{
    CIdleScheduler idle;
    std::vector<std::string> log;
    int ui = 0, boardA = 2, boardB = 0, files = 0, netlist = 1, drc = 0;
    // Added out of order: the stage decides, then the order of adding.
    idle.AddClient(CIdleScheduler::panes, Logging(log, "files", files));
    idle.AddClient(CIdleScheduler::documents, Logging(log, "boardA", boardA));
    idle.AddClient(CIdleScheduler::uiUpdates, Logging(log, "ui", ui));
    idle.AddClient(CIdleScheduler::documents, Logging(log, "boardB", boardB));
    idle.AddClient(CIdleScheduler::panes, Logging(log, "netlist", netlist));
    idle.AddClient(CIdleScheduler::panes, Logging(log, "drc", drc));

    EXPECT_EQ(idle.RunUntilIdle(), 4);
    EXPECT_EQ(log, (std::vector<std::string>{
                       // Every board advances one step per pass while any wants more.
                       "ui", "boardA", "boardB", "ui", "boardA", "boardB",
                       // Then the pages in order until one wants more.
                       "ui", "boardA", "boardB", "files", "netlist", "ui", "boardA", "boardB",
                       "files", "netlist", "drc"}))
        << "passes 1 and 2: boardA wants more; pass 3: netlist wants more; pass 4: nobody";
}

TEST(IdleScheduler, UiStageThatWantsMoreHoldsBackLaterStages)
{
    CIdleScheduler idle;
    std::vector<std::string> log;
    int ui = 1, board = 0;
    idle.AddClient(CIdleScheduler::uiUpdates, Logging(log, "ui", ui));
    idle.AddClient(CIdleScheduler::documents, Logging(log, "board", board));
    EXPECT_EQ(idle.RunUntilIdle(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"ui", "ui", "board"}));
}

TEST(IdleScheduler, KickRunsPassesFromTheEventLoopUntilQuiet)
{
    CIdleScheduler idle;
    std::vector<int> counts;
    idle.AddClient(CIdleScheduler::documents, [&](int count) {
        counts.push_back(count);
        return count < 2;
    });
    idle.Kick();
    EXPECT_TRUE(counts.empty()) << "nothing runs inside the kick itself";
    SpinEvents(10);
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(idle.IsRunning());
}

// A pass whose client ran out of memory left the error to Qt's event loop, which ends the
// program, and the scheduler counted itself inside a pass for good. The pass ends, the passes
// stop until the next kick (which may find the memory), and that kick runs them again.
TEST(IdleScheduler, AClientShortOfMemoryStopsThePassesUntilTheNextKick)
{
    CIdleScheduler idle;
    int calls = 0;
    bool refuse = true;
    idle.AddClient(CIdleScheduler::documents, [&](int) {
        ++calls;
        if (refuse)
            throw std::bad_alloc();
        return false;
    });
    idle.Kick();
    SpinEvents(10);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(idle.IsRunning());
    refuse = false;
    idle.Kick();
    SpinEvents(10);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(idle.RunUntilIdle(), 1);
    EXPECT_EQ(calls, 3);
}

TEST(IdleScheduler, NothingRunsWhileSuspended)
{
    CIdleScheduler idle;
    int calls = 0;
    idle.AddClient(CIdleScheduler::uiUpdates, [&](int) {
        ++calls;
        return false;
    });
    bool modal = true;
    idle.SetSuspendCheck([&] { return modal; });
    idle.Kick();
    SpinEvents(5);
    EXPECT_EQ(calls, 0);
    modal = false;
    {
        CIdleSuspend ownLoop(idle);
        idle.Kick();
        SpinEvents(5);
        EXPECT_EQ(calls, 0);
    }
    // The end of the program's own loop kicks the work that waited.
    SpinEvents(5);
    EXPECT_EQ(calls, 1);
}
