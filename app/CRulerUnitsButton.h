#pragma once

#include "dialogs/CHotTrackedButton.h"

#include <cstdint>
#include <functional>

class QMenu;

// The horizontal ruler's units button: its caption is the display units ("mm", "mil",
// "inches"), and a click opens the units menu right-aligned under it; the chosen command goes
// to the active view through the command route.
class CRulerUnitsButton : public CHotTrackedButton {
    Q_OBJECT

public:
    static constexpr std::uint32_t kUnitsMenu = 267;

    explicit CRulerUnitsButton(QWidget* pParent = nullptr);

    // Runs the units menu at a global position and gives the chosen command id, 0 for none;
    // tests replace it.
    using MenuRunner = std::function<std::uint32_t(QMenu&, QPoint)>;
    void SetMenuRunner(MenuRunner runner) { m_runMenu = std::move(runner); }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void OnClicked();

    MenuRunner m_runMenu;
};
