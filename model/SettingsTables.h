#pragma once

#include "model/COLORREF.h"

// Default colours, index = layer 0..31, then 32 grid and 33 background.
extern const COLORREF kDefaultScreenColours[34];
extern const COLORREF kDefaultPrintColours[34];
