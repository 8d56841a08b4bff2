#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class CTavopcbView;
class CUndoListBox;
namespace Ui {
class CUndoListDlg;
}

// The contents of the undo or redo drop-down: the list of commands and a label that counts
// the selection. Executing undoes or redoes the selected number of commands in the target
// view (after the drop-down has closed) and ends the popup's tracking with Enter.
class CUndoListDlg : public QWidget {
    Q_OBJECT

public:
    explicit CUndoListDlg(QWidget* pParent = nullptr);
    ~CUndoListDlg() override;

    // For one drop-down: the view and the kind of list; empties the list and focuses it.
    void Init(CTavopcbView* pView, bool undo);
    // Fills the list from the view's history and selects the first item.
    bool Fill();
    CUndoListBox* GetList() const;
    QString GetLabelText() const;
    // With items selected, the view undoes or redoes that many; then, when asked, the popup is
    // ended with Enter.
    void Execute(bool endPopup = true);

private:
    std::unique_ptr<Ui::CUndoListDlg> m_ui;
    QPointer<CTavopcbView> m_pView;
    bool m_undo = true;
    bool m_armed = true;

    void OnCount(int count);
    void OnArmedExecute();
};
