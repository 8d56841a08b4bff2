#pragma once

#include <QDockWidget>

// A docking bar with a title, a close button that hides it, and a size the user sets by
// dragging its inner edge: 50 to 500 pixels across while docked, free while floating.
class CResizableDialogBar : public QDockWidget {
    Q_OBJECT

public:
    static constexpr int kMinSize = 50;  // pixels
    static constexpr int kMaxSize = 500; // pixels

    // objectName keys the bar in the saved layout.
    CResizableDialogBar(const QString& title, const QString& objectName, QWidget* pParent);

    void SetClient(QWidget* pClient);

private:
    void ApplySizeLimits();
};
