#pragma once

#include "app/CDropButton.h"

class CUndoListPopup;

// The Undo and Redo buttons of the Main toolbar: the face sends the command, the arrow drops
// down the list of commands that would be undone or redone.
class CUndoDropButton : public CDropButton {
    Q_OBJECT

public:
    CUndoDropButton(std::uint32_t id, QWidget* pParent = nullptr);

    // Not owned (the main frame's, made with the button).
    void SetPopup(CUndoListPopup* pPopup) { m_pPopup = pPopup; }
    CUndoListPopup* GetPopup() const { return m_pPopup; }

    void OnDropDown() override;

private:
    CUndoListPopup* m_pPopup = nullptr;
};
