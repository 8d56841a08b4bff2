#pragma once

#include "platform/UpdateHint.h"

#include <cstdint>

// What the settings of the application object need from the windows around it. The shell
// installs one with CTavopcbApp::SetShell once its main window exists; without it the setters
// only store and write their values.
class IAppShell {
public:
    virtual ~IAppShell() = default;
    // Repaints the toolbar button of the command (its face shows values in units).
    virtual void RepaintToolbarButton(std::int32_t commandId) = 0;
    // Sends the update hint to every view of every board and footprint document.
    virtual void UpdateAllBoardViews(UpdateHint hint) = 0;
};
