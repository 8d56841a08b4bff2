#pragma once

#include "model/CAppSettings.h"

#include <array>
#include <cstdint>

// What the "Options" sheet edits: the program's option choices, the length of the recent-file
// list and the function-key table (command ids by slot, 0 for none).
struct AppOptionsValues {
    bool reopenLastSession = false;
    bool placeOnPaste = false;
    bool zoomToFitOnOpen = false;
    int wheelZoomsIn = 0; // 1: a forward roll with Ctrl zooms in
    int recentFiles = 4;
    std::array<std::int32_t, CAppSettings::kFunctionKeyCount> keys{};
};
