#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class CAutoPlacer;
class CTavopcbView;
namespace Ui {
class CDlgAutoPlace;
}

// "Auto Place": runs the automatic placement on the active board view. Start disables the
// main window (the dialog's parent) and steps the placer from a zero-interval timer, one
// footprint per step, so every window is served between steps and the board view repaints
// after each pass; the elapsed time and the total and best costs are shown before each step.
// Stop (or the run reaching a cost of 0) ends the run: the footprints keep the arrangement
// they have, recorded as one undoable "auto place" edit. Compute Cost shows the cost of the
// arrangement as it stands. The main frame holds the dialog for its whole life.
class CDlgAutoPlace : public QDialog {
    Q_OBJECT

public:
    // How a run ended: by the placer (its best cost reached 0), by Stop, by losing its view.
    static constexpr int kRunFinished = 1;
    static constexpr int kRunStopped = 278;
    static constexpr int kRunAbandoned = -1;
    // Close ends the dialog with this result.
    static constexpr int kCloseResult = 8;

    // The board view a command works on: the active one, or none.
    using ViewSource = std::function<CTavopcbView*()>;

    explicit CDlgAutoPlace(QWidget* pMainWindow);
    ~CDlgAutoPlace() override;

    void SetViewSource(ViewSource source) { m_viewSource = std::move(source); }
    // Runs start from this seed instead of the time (tests).
    void SetSeed(std::uint32_t seed) { m_seed = seed; }

    void OnStart();
    void OnStop();
    void OnClose();
    void OnComputeCost();
    // Escape and the window's close box: a running placement stops first.
    void reject() override;

    bool IsRunning() const { return m_pPlacer != nullptr; }
    // Steps of the current or last run, and how the last run ended.
    std::int64_t GetStepCount() const { return m_steps; }
    int GetRunResult() const { return m_runResult; }
    const CAutoPlacer* GetPlacer() const { return m_pPlacer.get(); }
    Ui::CDlgAutoPlace& Form() { return *m_pUi; }

    // Exchanged with the controls; the placement does not read them.
    int m_overlap = 0;
    int m_netLines = 0;
    QString m_overlapText;
    QString m_netLinesText;

private:
    std::unique_ptr<Ui::CDlgAutoPlace> m_pUi;
    ViewSource m_viewSource;
    std::optional<std::uint32_t> m_seed;
    std::unique_ptr<CAutoPlacer> m_pPlacer;
    QPointer<CTavopcbView> m_pView;
    QTimer m_stepTimer;
    QElapsedTimer m_clock;
    std::int64_t m_steps = 0;
    int m_runResult = 0;
    bool m_disabledMain = false;

    CTavopcbView* ActiveBoardView() const;
    QWidget* MainWindow() const;
    void UpdateData(bool save);
    void RunStep();
    void ShowProgress();
    void EndRun(int result);
    void EnableButtons(bool running);
};
