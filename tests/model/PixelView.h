#pragma once

#include "model/IBoardView.h"

#include <vector>

// Board to device: 10 micrometres a pixel, y down, origin at board (0, 0); remembers what was
// invalidated.
class CPixelView : public IBoardView {
public:
    CPoint BoardToDevice(CPoint b) const override { return {b.x / 10, -b.y / 10}; }
    CPoint DeviceToBoard(CPoint d) const override { return {d.x * 10, -d.y * 10}; }
    void InvalidateDeviceRect(const CRect& r) override { m_invalidated.push_back(r); }
    std::vector<CRect> m_invalidated;
};
