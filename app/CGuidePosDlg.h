#pragma once

#include <QFrame>

#include <cstdint>
#include <memory>
#include <optional>

class CRulerBar;
namespace Ui {
class CGuidePosDlg;
}

// The small popup beside a ruler where the user types a guide's exact position. It is a
// child overlay of the board window, so it needs no window of its own. Enter or leaving it
// applies a typed value (not snapped); Esc drops it; text that is not a number leaves the
// guide where it is.
class CGuidePosDlg : public QFrame {
    Q_OBJECT

public:
    CGuidePosDlg(CRulerBar& ruler, QWidget* pHost);
    ~CGuidePosDlg() override;

    // Moves the popup's top-left corner to a point of the host, kept inside the host.
    void MoveTo(QPoint host);
    // Shows the guide's position (0.1 mm) in the units, rounded to the units' edit step, with
    // the whole text selected and unmodified.
    void ShowValue(int index, double position, std::int32_t units);
    // Hides the popup without applying anything.
    void Dismiss();
    std::int32_t GetUnits() const;

    // The value shown for a position in 0.1 mm: 0.001 mm, 0.1 mil or 0.0001 inch steps.
    static double RoundedValue(double position, std::int32_t units);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnUnitsChanged(int index);
    void OnFocusChanged(QWidget* pOld, QWidget* pNow);
    // Hides the popup and applies a modified value, once per deactivation.
    void Deactivate();
    void LoadValue(std::int32_t units);
    // The typed number (0 for a text that is none), or nothing beyond the board's limits.
    std::optional<double> TypedValue() const;

    std::unique_ptr<Ui::CGuidePosDlg> m_ui;
    CRulerBar& m_ruler;
    double m_position = 0; // 0.1 mm from the design origin
    int m_index = -1;
    bool m_deactivating = false;
};
