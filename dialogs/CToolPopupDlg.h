#pragma once

#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <utility>

class QAbstractButton;

// What the pad, track and grid drop-down editors share: they live in a popup frame, and their
// OK and Cancel buttons end the frame's tracking as Enter and Esc do.
class CToolPopupDlg : public QWidget {
    Q_OBJECT

public:
    explicit CToolPopupDlg(QWidget* pParent = nullptr);

    // Post Enter or Esc to the frame.
    void OnOK();
    void OnCancel();

protected:
    // OK and Cancel buttons get their pictures and actions.
    void SetUpOkCancel(QAbstractButton* pOk, QAbstractButton* pCancel);
    // The tool tips of the controls.
    static void SetToolTips(std::initializer_list<std::pair<QWidget*, const char*>> tips);
};
