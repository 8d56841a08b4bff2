#pragma once

#include "app/CTabbedDialogBar.h"

// The workspace bar: docked on the left or right, its pages in the order Files, Layers,
// Netlist, DRC as they are added.
class CWorkspaceBar : public CTabbedDialogBar {
    Q_OBJECT

public:
    static constexpr int kBarId = 59400;

    explicit CWorkspaceBar(QWidget* pParent);

    // Documents or commands changed: the pages that follow them refresh at idle time.
    void UpdateNetlistPane(int flag);
};
