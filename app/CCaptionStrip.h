#pragma once

#include <QWidget>

// The thin grip at the top of a docked palette: filled with the active caption colour; a left
// press goes on to the palette (the strip lies at its client origin, so the coordinates are
// the palette's too), which starts its tear-off drag from it.
class CCaptionStrip : public QWidget {
    Q_OBJECT

public:
    explicit CCaptionStrip(QWidget* pParent = nullptr);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
};
