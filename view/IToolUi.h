#pragma once

#include "model/BoardCoord.h"
#include "model/FontRecord.h"
#include "model/PadShape.h"

#include <QString>

#include <cstdint>

class CTavopcbView;

// What the text tool's sheet starts from and gives back: the string, the font record, the
// text flags word (cText::kFlag...), the layer, the position of the base line's start
// (board micrometres) and the rotation (tenths of a degree).
struct NewTextValues {
    QString text;
    FontRecord font;
    std::uint32_t flags = 0;
    std::int32_t layer = 0;
    CPoint position;
    std::int32_t angle = 0;
};

// The current pad of the Drawing toolbar's pad button: pad kind (cPad::kHoleOnly ..
// cPad::kVia), pad shape, hole shape (0 round, 1 slot), pad and hole sizes in micrometres.
struct CurrentPadValues {
    std::int32_t kind = 1;
    PadShape shape = PadShape::kRound;
    std::int32_t holeShape = 0;
    std::int32_t padX = 1500;
    std::int32_t padY = 1500;
    std::int32_t holeX = 800;
    std::int32_t holeY = 800;
};

// What the interactive tools need from the layers above the view: the text sheet and the pad
// button's current pad. The application installs one; without one the text tool places
// nothing and Place Pad while routing does nothing (tests install a fake).
class IToolUi {
public:
    virtual ~IToolUi() = default;
    // "Text Properties" for a new text, filled from the values; false when cancelled, else
    // the values hold the user's choice.
    virtual bool RunNewText(CTavopcbView& view, NewTextValues& values);
    // False when there is no pad button.
    virtual bool GetCurrentPad(CurrentPadValues& pad) const;
};

// The installed one, or nullptr.
IToolUi* GetToolUi();
// Installs one (not owned) and returns the previous one; nullptr removes it.
IToolUi* SetToolUi(IToolUi* pUi);
