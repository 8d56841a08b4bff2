#pragma once

#include "app/CWorkspacePane.h"

#include <functional>

class CTavopcbDoc;
class CViewBase;
class CWorkspaceTree;

// The workspace bar's "Netlist" page: the active board's target netlist (its nets with their
// connections, its component list) and current netlist (the footprints on the board, their
// pads and the pads wired to each) as one tree, following the active board view at idle time.
class CNetlistPane : public CWorkspacePane {
    Q_OBJECT

public:
    // The active view of the program, or none.
    using ActiveView = std::function<CViewBase*()>;

    explicit CNetlistPane(ActiveView activeView, QWidget* pParent = nullptr);

    void RecalcLayout() override;
    // One refresh step of the tree; true while it wants more.
    bool OnUpdatePane(int idleCount) override;
    // The board changed: the tree refreshes at idle time.
    void OnDocumentChanged(int flag) override;
    CWorkspaceTree* GetTree() const { return m_pTree; }

private:
    // The document of the active view when it is a board, not a footprint being edited.
    CTavopcbDoc* ActiveBoard() const;

    ActiveView m_activeView;
    CWorkspaceTree* m_pTree; // a child widget of the page
};
