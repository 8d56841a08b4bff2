#pragma once

#include "app/CDropButton.h"

class CSymbolPalette;

// A palette button of the Drawing toolbar: a press anywhere drops its palette down docked;
// a press while the palette shows (docked or floating) hides it.
class CPaletteDropButton : public CDropButton {
    Q_OBJECT

public:
    CPaletteDropButton(std::uint32_t id, QWidget* pParent = nullptr);

    // Not owned (the main frame's, made with the button).
    void SetPalette(CSymbolPalette* pPalette) { m_pPalette = pPalette; }

    void OnDropDown() override;

protected:
    // A palette already shown (floating) is not dropped down by passing over its button.
    bool SwitchesOnHover() const override;

private:
    CSymbolPalette* m_pPalette = nullptr;
};
