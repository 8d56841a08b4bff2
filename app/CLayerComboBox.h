#pragma once

#include "model/COLORREF.h"

#include <QComboBox>

#include <array>
#include <cstdint>

// The layer list of the Drawing toolbar and of the property pages: each item a colour swatch
// of its layer and the layer's name, its item data the layer index.
class CLayerComboBox : public QComboBox {
    Q_OBJECT

public:
    static constexpr int kItemHeight = 15;  // pixels
    static constexpr int kSwatchWidth = 18; // pixels

    explicit CLayerComboBox(QWidget* pParent = nullptr);

    // Lists the layers 1..31 of the mask (when it changed), takes the 34 colours and selects
    // the current layer; -1 disables the box and selects nothing. Nothing happens while the
    // user has the keyboard focus in the box.
    void Update(std::int32_t currentLayer, const COLORREF* pColours, std::uint32_t layerMask);

    void showPopup() override;

    std::uint32_t GetLayerMask() const { return m_layerMask; }
    COLORREF GetColour(int layer) const { return m_colours[layer]; }

private:
    std::array<COLORREF, 34> m_colours{};
    std::uint32_t m_layerMask = 0;
};
