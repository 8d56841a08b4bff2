/*
 * Toggles a palette from a toolbar button: a visible palette is hidden, a hidden one is docked
 * below the button and tracked until the popup ends.
 */
#include "app/CPaletteDropButton.h"

#include "app/CSymbolPalette.h"

#include <QPointer>

CPaletteDropButton::CPaletteDropButton(std::uint32_t id, QWidget* pParent)
    : CDropButton(id, pParent)
{
    SetOptions(kWholeArrow);
}

void CPaletteDropButton::OnDropDown()
{
    if (!m_pPalette)
        return;
    if (m_pPalette->isVisible()) {
        m_pPalette->hide();
        return;
    }
    SetState(GetState() | kDropShowing);
    update();
    m_pPalette->SetDocked();
    PlaceBelow(m_pPalette);
    // Button and palette may both be destroyed while TrackPopup runs its event loop, so each is
    // checked afterwards.
    QPointer<CPaletteDropButton> self(this);
    QPointer<CSymbolPalette> palette(m_pPalette);
    const int result = m_pPalette->TrackPopup();
    if (!self)
        return;
    // Torn off: the palette floats and stays.
    if (palette && result != CPopupFrame::kEnded)
        palette->hide();
    EndDropDown();
}

bool CPaletteDropButton::SwitchesOnHover() const
{
    return !m_pPalette || !m_pPalette->isVisible();
}
