#pragma once

#include <QListWidget>

// A multiple-selection list of layers where the selection shows only as a ticked box before
// each name (no highlight). Each item's data (Qt::UserRole) is its layer index.
class CLayerListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CLayerListBox(QWidget* pParent = nullptr);
};
