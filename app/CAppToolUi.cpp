/*
 * Fills in the current pad's values from the main frame's pad button, and returns false with the
 * values untouched when the shell, the frame or the button is absent.
 */
#include "app/CAppToolUi.h"

#include "app/CAppShell.h"
#include "app/CMainFrame.h"
#include "app/CPadButton.h"
#include "app/CTavopcbApp.h"

bool CAppToolUi::GetCurrentPad(CurrentPadValues& pad) const
{
    const auto* pShell = dynamic_cast<const CAppShell*>(GetApp().GetShell());
    const CMainFrame* pFrame = pShell ? pShell->GetMainFrame() : nullptr;
    const CPadButton* pButton = pFrame ? pFrame->GetPadButton() : nullptr;
    if (!pButton)
        return false;
    pButton->GetPadSettings(pad.kind, pad.shape, pad.holeShape, pad.padX, pad.padY, pad.holeX,
                            pad.holeY);
    return true;
}
