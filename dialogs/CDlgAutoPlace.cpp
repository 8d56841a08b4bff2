/*
 * Drives a placer in small steps from a timer and turns the outcome into one edit. OnStart creates
 * the placer and disables the main window, RunStep advances it, and finishing, stopping and losing
 * the view all go through EndRun, which undoes that setup. The existence of m_pPlacer is what
 * marks a run as active, and the button handlers test it before acting. Compute Cost uses a
 * short-lived placer of its own and leaves the run state untouched.
 */
#include "dialogs/CDlgAutoPlace.h"

#include "dialogs/ui_CDlgAutoPlace.h"
#include "document/CAutoPlacer.h"
#include "document/CTavopcbDoc.h"
#include "platform/CNumber.h"
#include "platform/CUiServices.h"
#include "view/CTavopcbView.h"

#include <QPushButton>

CDlgAutoPlace::CDlgAutoPlace(QWidget* pMainWindow)
    : QDialog(pMainWindow), m_pUi(std::make_unique<Ui::CDlgAutoPlace>())
{
    m_pUi->setupUi(this);
    m_stepTimer.setInterval(0);
    connect(&m_stepTimer, &QTimer::timeout, this, &CDlgAutoPlace::RunStep);
    connect(m_pUi->startButton, &QPushButton::clicked, this, &CDlgAutoPlace::OnStart);
    connect(m_pUi->stopButton, &QPushButton::clicked, this, &CDlgAutoPlace::OnStop);
    connect(m_pUi->closeButton, &QPushButton::clicked, this, &CDlgAutoPlace::OnClose);
    connect(m_pUi->computeCostButton, &QPushButton::clicked, this, &CDlgAutoPlace::OnComputeCost);
    UpdateData(false);
}

// A run still going when the frame goes is dropped: its board may be gone already.
CDlgAutoPlace::~CDlgAutoPlace() = default;

CTavopcbView* CDlgAutoPlace::ActiveBoardView() const
{
    return m_viewSource ? m_viewSource() : nullptr;
}

// The parent may be a child widget; window() climbs to the top-level window that holds it.
QWidget* CDlgAutoPlace::MainWindow() const
{
    return parentWidget() ? parentWidget()->window() : nullptr;
}

void CDlgAutoPlace::UpdateData(bool save)
{
    Ui::CDlgAutoPlace& ui = *m_pUi;
    if (save) {
        m_overlap = ui.overlapSlider->value();
        m_netLines = ui.netLinesSlider->value();
        m_overlapText = ui.overlapText->text();
        m_netLinesText = ui.netLinesText->text();
    } else {
        ui.overlapSlider->setValue(m_overlap);
        ui.netLinesSlider->setValue(m_netLines);
        ui.overlapText->setText(m_overlapText);
        ui.netLinesText->setText(m_netLinesText);
    }
}

void CDlgAutoPlace::EnableButtons(bool running)
{
    m_pUi->stopButton->setEnabled(running);
    m_pUi->startButton->setEnabled(!running);
    m_pUi->closeButton->setEnabled(!running);
    // A second placer on the board would take the running one's moves for its own.
    m_pUi->computeCostButton->setEnabled(!running);
}

void CDlgAutoPlace::OnStart()
{
    CTavopcbView* pView = ActiveBoardView();
    CTavopcbDoc* pDoc = pView ? pView->GetDocument() : nullptr;
    if (!pDoc || IsRunning())
        return;
    UpdateData(true);
    QWidget* pMain = MainWindow();
    // Remembers whether this run did the disabling, so that EndRun does not enable a window that
    // was already disabled for another reason.
    m_disabledMain = pMain && pMain->isEnabled();
    if (m_disabledMain)
        pMain->setEnabled(false);
    // A window of its own stays usable while the main window is disabled.
    setEnabled(true);
    EnableButtons(true);
    // Held in a QPointer, which turns null when the view is destroyed; RunStep tests it before
    // each step.
    m_pView = pView;
    m_pPlacer = std::make_unique<CAutoPlacer>(*pDoc);
    if (m_seed)
        m_pPlacer->SetSeed(*m_seed);
    m_pPlacer->Begin();
    m_steps = 0;
    m_runResult = 0;
    m_clock.start();
    m_stepTimer.start();
}

void CDlgAutoPlace::ShowProgress()
{
    // Whole seconds split into hours, minutes and seconds: 3725 shows as 1:02:05.
    const std::int64_t seconds = m_clock.elapsed() / 1000;
    m_pUi->elapsedText->setText(FormatCString("%d:%02d:%02d", int(seconds / 3600),
                                              int(seconds / 60 % 60), int(seconds % 60)));
    m_pUi->totalText->setText(FormatCString("%g", m_pPlacer->GetTotalCost()));
    m_pUi->bestText->setText(FormatCString("%g", m_pPlacer->GetBestCost()));
}

void CDlgAutoPlace::RunStep()
{
    if (!m_pPlacer)
        return;
    if (!m_pView) {
        EndRun(kRunAbandoned);
        return;
    }
    ShowProgress();
    // Taken before the step, which may move on to the next pass; a different number afterwards
    // means that a pass has ended.
    const std::int32_t pass = m_pPlacer->GetPass();
    const bool more = m_pPlacer->Step();
    ++m_steps;
    // The end of a pass redraws the board at once, so the new arrangement shows.
    if (m_pPlacer->GetPass() != pass)
        m_pView->viewport()->repaint();
    if (!more)
        EndRun(kRunFinished);
}

// The moves are recorded only while the view still exists; without it the placer is simply
// dropped. Resetting the placer makes IsRunning false, so a new run can start once the buttons are
// back.
void CDlgAutoPlace::EndRun(int result)
{
    m_stepTimer.stop();
    if (m_pPlacer) {
        if (m_pView) {
            // RunStep shows the costs before it steps, so the figures of the last step appear only
            // through this call.
            ShowProgress();
            m_pPlacer->RecordMoves();
        }
        m_pPlacer.reset();
    }
    m_pView = nullptr;
    m_runResult = result;
    if (m_disabledMain)
        if (QWidget* pMain = MainWindow())
            pMain->setEnabled(true);
    m_disabledMain = false;
    EnableButtons(false);
}

void CDlgAutoPlace::OnStop()
{
    if (IsRunning())
        EndRun(kRunStopped);
}

void CDlgAutoPlace::OnClose()
{
    if (IsRunning())
        return;
    UpdateData(true);
    done(kCloseResult);
}

// During a run the request is used up by stopping it and the dialog stays open; the next one
// closes it.
void CDlgAutoPlace::reject()
{
    if (IsRunning()) {
        OnStop();
        return;
    }
    QDialog::reject();
}

void CDlgAutoPlace::OnComputeCost()
{
    CTavopcbView* pView = ActiveBoardView();
    CTavopcbDoc* pDoc = pView ? pView->GetDocument() : nullptr;
    if (!pDoc || IsRunning())
        return;
    // Begun but never stepped, so its best cost is that of the arrangement Begin leaves. Being
    // local, it does not make IsRunning true.
    CAutoPlacer placer(*pDoc);
    if (m_seed)
        placer.SetSeed(*m_seed);
    placer.Begin();
    const double cost = placer.GetBestCost();
    // Beginning pulls footprints that stick out of the outline inside: an edit of its own.
    placer.RecordMoves();
    GetUiServices().MessageBox(FormatCString("Total Costs : %g", cost));
}
