#pragma once

#include "app/CDropButton.h"
#include "resources/CommandIds.h"
#include "view/GridRecord.h"

// The snap grid of the active view on the Main toolbar: a click toggles snapping (the button's
// command), the arrow drops down the grid editor, which sends the new grid to the view. The
// record follows the active view at idle time.
class CGridButton : public CDropButton {
    Q_OBJECT

public:
    static constexpr std::uint32_t kId = kIdSnapGrid;

    explicit CGridButton(QWidget* pParent = nullptr);

    // The view's grid: copied and repainted only when it differs.
    void OnSetGrid(const GridRecord& grid);
    const GridRecord& GetGrid() const { return m_grid; }
    QString GridText() const;

    void DrawContent(QPainter& painter, const QRect& content) override;
    void OnDropDown() override;
    QSize sizeHint() const override;

private:
    GridRecord m_grid;
};
