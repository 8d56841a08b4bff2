/*
 * Clicks through the auto place dialog over a real document and board view, and checks what the
 * buttons, the texts, the main window and the undo history show afterwards. The fixture builds the
 * board, attaches the view and hands it to the dialog through a view source. A run goes on while
 * events are served, so the tests advance it with RunSteps and then look at its state.
 */
#include "dialogs/CDlgAutoPlace.h"
#include "dialogs/ui_CDlgAutoPlace.h"
#include "document/CAutoPlacer.h"
#include "model/CAppSettings.h"
#include "platform/CNumber.h"
#include "platform/CScriptedUiServices.h"
#include "tests/common/TestEnvironment.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/document/PlacementBoard.h"
#include "view/CTavopcbView.h"

#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace placement_board;

// The dialog over a board view in a main window, as the main frame holds it.
class AutoPlaceDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        ClearTestSettings();
        Build(m_doc);
        m_pView = new CTavopcbView;
        m_main.setCentralWidget(m_pView);
        m_doc.AddView(m_pView);
        m_main.resize(600, 400);
        m_main.show();
        m_pDialog = new CDlgAutoPlace(&m_main);
        m_pDialog->SetViewSource([this] { return m_pView; });
        m_pDialog->SetSeed(12345);
        m_pDialog->show();
    }
    // The dialog goes first, while the view that its source hands out still exists. The view is
    // only taken off the document here: as the central widget it belongs to m_main, which is
    // declared after m_doc and so is destroyed, view included, before the document.
    void TearDown() override
    {
        delete m_pDialog;
        m_doc.RemoveView(m_pView);
    }
    Ui::CDlgAutoPlace& Ui() { return m_pDialog->Form(); }
    // Serves events until the run has taken this many steps (or ended).
    void RunSteps(std::int64_t steps)
    {
        // The 10000 rounds keep a run that stalls from hanging the test. Reaching the step count
        // is not reported, so a caller checks the state itself.
        for (int i = 0; i < 10000 && m_pDialog->IsRunning() && m_pDialog->GetStepCount() < steps;
             ++i)
            QCoreApplication::processEvents();
    }

    CAppSettings m_settings;
    CScriptedUiServices m_ui;
    // Holds the address of m_ui, so it is declared after it and destroyed before it.
    CUiServicesScope m_scope{&m_ui};
    CTavopcbDoc m_doc;
    QMainWindow m_main;
    CTavopcbView* m_pView = nullptr;
    CDlgAutoPlace* m_pDialog = nullptr;
};

TEST_F(AutoPlaceDialogTest, StartDisablesTheMainWindowAndStopEndsTheRunAtOnce)
{
    EXPECT_FALSE(Ui().stopButton->isEnabled());
    QTest::mouseClick(Ui().startButton, Qt::LeftButton);
    ASSERT_TRUE(m_pDialog->IsRunning());
    EXPECT_FALSE(m_main.isEnabled());
    // The dialog has to stay enabled although its main window is not, or Stop could not be
    // clicked.
    EXPECT_TRUE(m_pDialog->isEnabled());
    EXPECT_FALSE(Ui().startButton->isEnabled());
    EXPECT_FALSE(Ui().closeButton->isEnabled());
    EXPECT_TRUE(Ui().stopButton->isEnabled());

    RunSteps(6);
    ASSERT_TRUE(m_pDialog->IsRunning());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^0:00:\\d\\d$"))
                    .match(Ui().elapsedText->text())
                    .hasMatch())
        << Ui().elapsedText->text().toStdString();
    // Read while the run is still on, to compare with the texts that remain after Stop.
    const double total = m_pDialog->GetPlacer()->GetTotalCost();
    const double best = m_pDialog->GetPlacer()->GetBestCost();
    GrabToPng(*m_pDialog, QStringLiteral("auto-place-running"));
    m_pDialog->show();

    QTest::mouseClick(Ui().stopButton, Qt::LeftButton);
    const std::int64_t steps = m_pDialog->GetStepCount();
    EXPECT_FALSE(m_pDialog->IsRunning());
    EXPECT_EQ(m_pDialog->GetRunResult(), CDlgAutoPlace::kRunStopped);
    // A step still queued when Stop was clicked would run in these rounds and raise the count.
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(m_pDialog->GetStepCount(), steps);
    // The texts show where the run stood when it stopped.
    EXPECT_EQ(Ui().totalText->text(), FormatCString("%g", total));
    EXPECT_EQ(Ui().bestText->text(), FormatCString("%g", best));
    EXPECT_TRUE(m_main.isEnabled());
    EXPECT_TRUE(Ui().startButton->isEnabled());
    EXPECT_TRUE(Ui().closeButton->isEnabled());
    EXPECT_FALSE(Ui().stopButton->isEnabled());
    // What the run moved is one edit.
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 1u);
    EXPECT_EQ(m_doc.GetUndoDescription(), QStringLiteral("auto place"));
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(AutoPlaceDialogTest, ARunWithNothingToPlaceEndsByItself)
{
    // With all objects locked there is nothing to move: the run ends after one step at cost 0, and
    // no empty edit enters the history.
    for (const auto& p : m_doc.GetObjects())
        p->SetFlags(cPCBObject::kFlagLocked, cPCBObject::kFlagLocked);
    QTest::mouseClick(Ui().startButton, Qt::LeftButton);
    RunSteps(5);
    EXPECT_FALSE(m_pDialog->IsRunning());
    EXPECT_EQ(m_pDialog->GetStepCount(), 1);
    EXPECT_EQ(m_pDialog->GetRunResult(), CDlgAutoPlace::kRunFinished);
    EXPECT_EQ(Ui().bestText->text(), QStringLiteral("0"));
    EXPECT_TRUE(m_main.isEnabled());
    EXPECT_EQ(m_doc.GetHistory().GetCount(), 0u);
}

TEST_F(AutoPlaceDialogTest, ComputeCostShowsTheTotalAndKeepsWhatItPulledInsideAsAnEdit)
{
    QTest::mouseClick(Ui().computeCostButton, Qt::LeftButton);
    ASSERT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_TRUE(m_ui.LastMessage().startsWith(QStringLiteral("Total Costs : ")));
    // Begin itself moves parts, so the expected cost comes from a second placer on the board that
    // the click has already corrected.
    CAutoPlacer placer(m_doc);
    placer.Begin();
    EXPECT_EQ(m_ui.LastMessage(), FormatCString("Total Costs : %g", placer.GetBestCost()));
    // U3 stuck out of the outline: Beginning moved it, one undoable edit.
    EXPECT_EQ(m_doc.GetUndoDescription(), QStringLiteral("auto place"));

    // Without a board view neither button does anything.
    m_pDialog->SetViewSource([] { return nullptr; });
    QTest::mouseClick(Ui().computeCostButton, Qt::LeftButton);
    QTest::mouseClick(Ui().startButton, Qt::LeftButton);
    // Still the one message of the first click.
    EXPECT_EQ(m_ui.Messages().size(), 1u);
    EXPECT_FALSE(m_pDialog->IsRunning());
    EXPECT_TRUE(m_main.isEnabled());
}

TEST_F(AutoPlaceDialogTest, CloseEndsTheDialogWithEight)
{
    QTest::mouseClick(Ui().closeButton, Qt::LeftButton);
    EXPECT_FALSE(m_pDialog->isVisible());
    // Close must only hide the dialog: its result is read here, and TearDown deletes it.
    EXPECT_EQ(m_pDialog->result(), CDlgAutoPlace::kCloseResult);
}

} // namespace
