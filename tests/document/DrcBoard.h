#pragma once

#include "document/CTavopcbDoc.h"
#include "model/cFootPrint.h"
#include "model/cTrack.h"
#include "tests/model/PadTestSupport.h"

#include <QString>

#include <cstdint>
#include <memory>

// The pieces of the small boards the design-rule tests break their rules on.

// A track on the board from a to b, attached at its ends to the pads given.
inline cTrack* AddTrack(CTavopcbDoc& doc, std::int32_t layer, CPoint a, CPoint b,
                        std::int32_t width = 250, cPad* pStart = nullptr, cPad* pEnd = nullptr)
{
    auto track = std::make_unique<cTrack>();
    track->SetLayer(layer);
    track->SetWidth(width);
    track->AddPoint(a, nullptr);
    track->AddPoint(b, nullptr);
    track->Attach(false, pStart);
    track->Attach(true, pEnd);
    track->RecalcBounds(nullptr);
    return static_cast<cTrack*>(doc.AddObject(std::move(track), CTavopcbDoc::kSetDocument));
}

// A footprint "id" at (x, y) with the round through-hole pads "1" and "2" 5 mm apart.
inline cFootPrint* AddTwoPadFootprint(CTavopcbDoc& doc, const QString& id, std::int32_t x,
                                      std::int32_t y, std::int32_t padSize, std::int32_t hole)
{
    auto fp = std::make_unique<cFootPrint>();
    fp->SetId(id);
    for (int p = 0; p < 2; ++p) {
        auto pad =
            MakePad(cPad::kThroughHole, PadShape::kRound, p * 5000, 0, padSize, padSize, hole);
        pad->SetPinName(QString::number(p + 1));
        fp->AddChild(std::move(pad));
    }
    fp->RecalcBounds();
    fp->SetMatrix({1, 0, double(x), 0, 1, double(y)});
    return static_cast<cFootPrint*>(doc.AddObject(std::move(fp), CTavopcbDoc::kSetDocument));
}
