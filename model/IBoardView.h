#pragma once

#include "model/BoardCoord.h"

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
};
