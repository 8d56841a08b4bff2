#pragma once

#include <cstdint>

// A colour value in the window system's byte order 0x00BBGGRR.
using COLORREF = std::uint32_t;
