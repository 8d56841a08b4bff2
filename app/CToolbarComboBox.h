#pragma once

#include <QComboBox>

// A combo box on a toolbar: Return sends the keyboard focus back to the active view.
class CToolbarComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit CToolbarComboBox(QWidget* pParent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
};
