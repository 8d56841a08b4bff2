#pragma once

#include "dialogs/CHotTrackedButton.h"

#include <cstdint>

// The horizontal ruler's units button: its caption is the display units ("mm", "mil",
// "inches"), and a click opens the units menu right-aligned under it; the chosen command goes
// to the active view through the command route.
class CRulerUnitsButton : public CHotTrackedButton {
    Q_OBJECT

public:
    static constexpr std::uint32_t kUnitsMenu = 267;

    explicit CRulerUnitsButton(QWidget* pParent = nullptr);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void OnClicked();
};
