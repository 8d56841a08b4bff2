#pragma once

#include <QDialog>

#include <memory>

class CDRCProgress;
namespace Ui {
class CDlgDRCProgress;
}

// "Checking...": the progress of a design-rule check, its error count and the "Stop" button.
// The dialog steps its source itself: RunModalLoop performs steps in short slices and serves
// the program's events between them, so windows repaint and Stop can be pressed; input to
// every other window waits until the run ends, as the check walks the board's objects.
class CDlgDRCProgress : public QDialog {
    Q_OBJECT
public:
    // Steps of one slice stop once it has run this long, milliseconds.
    static constexpr int kSliceMs = 15;

    explicit CDlgDRCProgress(QWidget* pParent = nullptr);
    ~CDlgDRCProgress() override;

    void SetPercent(int percent);
    void SetErrorCount(int count);
    // The source the loop steps (not owned).
    void SetProgress(CDRCProgress* pProgress) { m_pProgress = pProgress; }
    CDRCProgress* GetProgress() const { return m_pProgress; }
    // Shows the dialog and steps the source until it wants no more (true) or the program is
    // quitting (false). The dialog is hidden when the loop returns.
    bool RunModalLoop();

    Ui::CDlgDRCProgress& Form() { return *m_pUi; }

public Q_SLOTS:
    // "Stop", Escape and closing the window: the source is cancelled and the loop ends.
    void reject() override;

private:
    std::unique_ptr<Ui::CDlgDRCProgress> m_pUi;
    CDRCProgress* m_pProgress = nullptr;
    int m_shownPercent = -1;
    int m_shownErrors = -1;

    // One slice of steps; false when the source wants no more.
    bool StepSlice();
};
