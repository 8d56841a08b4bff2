#pragma once

#include "app/CResizableDialogBar.h"

class COutputEdit;

// The Output bar: the output window in a bar docked at the top or bottom, hidden at first.
class COutputBar : public CResizableDialogBar {
    Q_OBJECT

public:
    static constexpr int kBarId = 103;

    explicit COutputBar(QWidget* pParent);
    COutputEdit* GetEdit() const { return m_pEdit; }

private:
    COutputEdit* m_pEdit;
};
