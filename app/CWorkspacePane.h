#pragma once

#include <QWidget>

// A page of a tabbed bar (the workspace bar's Files, Layers, Netlist and DRC pages). Escape
// and Return typed in a page's controls never close or hide it.
class CWorkspacePane : public QWidget {
    Q_OBJECT

public:
    explicit CWorkspacePane(QWidget* pParent = nullptr);

    // Places the page's controls in its current size.
    virtual void RecalcLayout() = 0;
    // One step of the page's idle work; true asks to be called again before the pages after it.
    virtual bool OnUpdatePane(int idleCount);
    // Documents or commands changed.
    virtual void OnDocumentChanged(int flag);

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
};
