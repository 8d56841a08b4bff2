/*
 * Toggles the undo list under the button: a visible popup is hidden, a hidden one is placed,
 * filled and tracked.
 */
#include "app/CUndoDropButton.h"

#include "app/CUndoListPopup.h"

#include <QPointer>

CUndoDropButton::CUndoDropButton(std::uint32_t id, QWidget* pParent) : CDropButton(id, pParent) {}

void CUndoDropButton::OnDropDown()
{
    if (!m_pPopup)
        return;
    if (m_pPopup->isVisible()) {
        m_pPopup->hide();
        return;
    }
    SetState(GetState() | kDropShowing);
    update();
    PlaceBelow(m_pPopup);
    // The button can be deleted while TrackPopup runs; then none of its members may be touched.
    QPointer<CUndoDropButton> self(this);
    if (m_pPopup->Show()) {
        m_pPopup->TrackPopup();
        if (!self)
            return;
        // The list has sent its command already, whatever ended the loop.
        m_pPopup->hide();
    }
    EndDropDown();
}
