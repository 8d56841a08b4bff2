#include "dialogs/CDlgDRCProgress.h"
#include "dialogs/ui_CDlgDRCProgress.h"
#include "document/CDRCProgress.h"
#include "tests/common/TestEnvironment.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

namespace {

// A run of a given length (endless with -1) that counts an error every tenth step; onStep
// runs after each step, so a test can act in the middle of a run.
class FakeRun : public CDRCProgress {
public:
    explicit FakeRun(int length) : m_length(length) {}
    bool Step() override
    {
        if (!CDRCProgress::Step())
            return false;
        ++m_steps;
        if (m_onStep)
            m_onStep(m_steps);
        return m_length < 0 || m_steps < m_length;
    }
    int GetPercent() const override
    {
        return m_length < 0 ? (m_steps / 100) % 100 : m_steps * 100 / m_length;
    }
    void Stop() override { ++m_stops; }
    int GetErrorCount() const override { return m_steps / 10; }

    int m_length;
    int m_steps = 0;
    int m_stops = 0;
    std::function<void(int)> m_onStep;
};

TEST(DRCProgressDialog, RunsASourceToItsEndShowingTheLastPercentAndErrorCount)
{
    FakeRun run(250);
    CDlgDRCProgress dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Checking..."));
    EXPECT_EQ(dlg.Form().stopButton->text(), QStringLiteral("Stop"));
    EXPECT_EQ(dlg.Form().errorsLabel->text(), QStringLiteral("Errors Found: "));
    EXPECT_EQ(dlg.Form().completedLabel->text(), QStringLiteral("% Completed:"));
    dlg.SetProgress(&run);
    bool visibleDuringRun = false;
    run.m_onStep = [&](int) { visibleDuringRun = visibleDuringRun || dlg.isVisible(); };
    EXPECT_TRUE(dlg.RunModalLoop());
    EXPECT_EQ(run.m_steps, 250);
    EXPECT_EQ(run.m_stops, 0);
    EXPECT_TRUE(visibleDuringRun);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.Form().percentLabel->text(), QStringLiteral("100"));
    EXPECT_EQ(dlg.Form().progressBar->value(), 100);
    EXPECT_EQ(dlg.Form().errorCountLabel->text(), QStringLiteral("25"));
}

// The loop serves events between its slices: a click on Stop arriving while an endless run
// goes on stops it, once, and the loop ends.
TEST(DRCProgressDialog, StopPressedDuringARunEndsTheLoop)
{
    FakeRun run(-1);
    CDlgDRCProgress dlg;
    dlg.SetProgress(&run);
    int stepsAtClick = 0;
    // Stop is pressed once the run has made a step, however busy the machine is.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &dlg, [&] {
        if (run.m_steps == 0)
            return;
        poll.stop();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(dlg.isModal());
        dlg.grab().save(TestOutputPath(QStringLiteral("drc-checking.png")));
        stepsAtClick = run.m_steps;
        QTest::mouseClick(dlg.Form().stopButton, Qt::LeftButton);
    });
    poll.start();
    EXPECT_TRUE(dlg.RunModalLoop());
    EXPECT_GT(stepsAtClick, 0);
    EXPECT_EQ(run.m_steps, stepsAtClick); // no step after Stop
    EXPECT_TRUE(run.IsCancelled());
    EXPECT_EQ(run.m_stops, 1);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.Form().errorCountLabel->text(), QString::number(stepsAtClick / 10));
}

TEST(DRCProgressDialog, EscapeStopsLikeTheButton)
{
    FakeRun run(-1);
    CDlgDRCProgress dlg;
    dlg.SetProgress(&run);
    QTimer::singleShot(20, &dlg, [&] { QTest::keyClick(&dlg, Qt::Key_Escape); });
    EXPECT_TRUE(dlg.RunModalLoop());
    EXPECT_EQ(run.m_stops, 1);
}

} // namespace
