#pragma once

#include "model/cDimLine.h"

#include <QWidget>

// The dimension-line page's preview: its own dimension line (layer 1) drawn in black at its
// true size, centred, on the button face.
class CDimLinePreview : public QWidget {
    Q_OBJECT
public:
    explicit CDimLinePreview(QWidget* pParent = nullptr);

    cDimLine m_line;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};
