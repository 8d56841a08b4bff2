#pragma once

#include "model/BoardCoord.h"

#include <QFont>

#include <cstdint>

// What board objects need of the view that shows them: the mapping between board coordinates
// (micrometres, y up) and device pixels (y down), and repainting part of the window. The board
// view implements it; objects never see the widget.
class IBoardView {
public:
    virtual ~IBoardView() = default;
    virtual CPoint BoardToDevice(CPoint board) const = 0;
    virtual CPoint DeviceToBoard(CPoint device) const = 0;
    // Marks the device rectangle (normalised, right and bottom excluded) for repainting without
    // erasing the background first.
    virtual void InvalidateDeviceRect(const CRect& device) = 0;
    // Pad labels as this view draws them: their height in logical units, the device pixels
    // of a logical unit across and down, and the font they are written in. The height is 0
    // while the view draws no pad labels.
    struct PadLabelScale {
        std::int32_t height = 0;
        double pixelsX = 0;
        double pixelsY = 0;
        QFont font;
    };
    virtual PadLabelScale GetPadLabelScale() const { return {}; }
};
