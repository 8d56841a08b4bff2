#pragma once

#include "model/BoardCoord.h"
#include "model/LayerTable.h"
#include "model/cPad.h"
#include "tests/common/ByteWriter.h"

#include <cstdint>
#include <memory>

// A free pad of the kind and shape with the box centred on (cx, cy).
inline std::unique_ptr<cPad> MakePad(std::int32_t kind, PadShape shape, std::int32_t cx,
                                     std::int32_t cy, std::int32_t w, std::int32_t h,
                                     std::int32_t hole = 800, std::int32_t layer = 0)
{
    auto p = std::make_unique<cPad>();
    p->SetPadKind(kind);
    p->SetShape(shape);
    p->SetLayer(layer);
    p->SetBox({cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h});
    p->SetHoleSize(hole, hole);
    return p;
}
