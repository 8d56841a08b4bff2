#pragma once

#include "dialogs/CPropertyPage.h"
#include "model/COLORREF.h"

#include <QIcon>

#include <cstdint>
#include <memory>

namespace Ui {
class CDlgPrintLayers;
}

// "Colours/Layers" of the Print Options sheet: per layer whether it is printed, whether it is
// mirrored and its print colour (a grid of clickable cells), and the colour mode.
class CDlgPrintLayers : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr int kColourCount = 34;

    explicit CDlgPrintLayers(QWidget* pParent = nullptr);
    ~CDlgPrintLayers() override;

    void OnInitDialog() override;
    bool OnKillActive() override;

    Ui::CDlgPrintLayers& Form() { return *m_pUi; }
    // A click on a cell of the layer grid (row, column).
    void OnListClick(int row, int column);

    int m_colourMode = 0;        // 0 full colour, 1 black on white, 2 white on black, 3 greyscale
    std::uint32_t m_present = 0; // layers listed before Board and Holes
    std::uint32_t m_printed = 0;
    std::uint32_t m_mirrored = 0;
    COLORREF m_colours[kColourCount] = {};

private:
    void ShowRow(int row);
    std::int32_t LayerOf(int row) const;

    std::unique_ptr<Ui::CDlgPrintLayers> m_pUi;
    QIcon m_images[3]; // not printed, printed, not applicable
};
