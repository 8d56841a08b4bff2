#pragma once

#include "model/BoardCoord.h"

#include <cstdint>

// What showing an error record asks of a board view: its visible layers, the ratsnest of
// the selected nets only, and bringing a board rectangle (micrometres) into view. The board
// view implements it.
class IErrorView {
public:
    virtual ~IErrorView() = default;
    virtual std::uint32_t VisibleLayers() const = 0;
    // Adds the layers to the visible ones and redraws the view.
    virtual void ShowLayers(std::uint32_t mask) = 0;
    // Unrouted connections of the selected nets shown, those of all nets not.
    virtual void ShowSelectedNetsOnly() = 0;
    virtual void ZoomToBoardRect(const CRect& rect) = 0;
};
