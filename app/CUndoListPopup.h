#pragma once

#include "app/CPopupFrame.h"

class CUndoListDlg;

// The undo or redo drop-down of the Main toolbar: a popup frame made once with its button,
// holding the list dialog, shown for each drop-down and hidden by the button afterwards.
class CUndoListPopup : public CPopupFrame {
    Q_OBJECT

public:
    explicit CUndoListPopup(QWidget* pParent = nullptr);

    // The frame owned by the button and the dialog inside, sized to it.
    bool Create(QWidget* pButton, bool undo);
    // Fills the list from the active view; false without one.
    bool Show();
    CUndoListDlg* GetDialog() const { return m_pDialog; }

protected:
    // Enter in the list executes what is selected.
    void OnEnterKey() override;

private:
    CUndoListDlg* m_pDialog = nullptr;
    bool m_undo = true;
};
