#pragma once

#include "dialogs/CToolDialogs.h"

// The tools' sheets, and the current pad from the main frame's pad button.
class CAppToolUi : public CToolDialogs {
public:
    bool GetCurrentPad(CurrentPadValues& pad) const override;
};
