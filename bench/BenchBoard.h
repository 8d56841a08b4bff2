#pragma once

// The shared benchmark board (lengths in micrometres, y up), built with the program's own
// classes. Footprints, nets and the plane are not yet part of it: each footprint's 16 pads
// stand on the board as free pads, with the vias and tracks between neighbouring footprints
// attached pad to track as on the full board.

#include "document/CTavopcbDoc.h"
#include "model/cPad.h"
#include "model/cTrack.h"

#include <cstdint>
#include <memory>

namespace bench {

inline std::unique_ptr<cPad> RoundPad(std::int32_t kind, std::int32_t x, std::int32_t y,
                                      std::int32_t size, std::int32_t hole)
{
    auto pad = std::make_unique<cPad>();
    pad->SetPadKind(kind);
    pad->SetKind(cPad::kRound);
    pad->SetBox({x - size / 2, y - size / 2, x - size / 2 + size, y - size / 2 + size});
    pad->SetHoleSize(hole, hole);
    return pad;
}

inline std::unique_ptr<cTrack> Track(std::int32_t layer, std::int32_t x1, std::int32_t x2,
                                     std::int32_t y)
{
    auto track = std::make_unique<cTrack>();
    track->SetLayer(layer);
    track->SetWidth(250);
    track->AddPoint({x1, y}, nullptr);
    track->AddPoint({x2, y}, nullptr);
    return track;
}

inline void Attach(cTrack& track, bool atEnd, cPad& pad)
{
    if (atEnd)
        track.SetEnd(&pad);
    else
        track.SetStart(&pad);
    pad.AddTrack(&track);
}

// Objects for N: 16 N^2 pads, 7 N (N - 1) vias and 14 N (N - 1) tracks, in footprint order:
// each footprint's pads, then for each of its pins 9..15 the via and the two tracks to the
// footprint on its right.
inline std::unique_ptr<CTavopcbDoc> MakeBenchBoard(int n)
{
    auto doc = std::make_unique<CTavopcbDoc>();
    const std::int32_t w = n * 22000 + 10000;
    doc->SetOutlineRect({0, 0, w, w});
    doc->SetEnabledLayers(doc->GetEnabledLayers() | 0x66); // Top, Bottom, Inner 1, Inner 2
    std::vector<std::vector<cPad*>> pads(static_cast<std::size_t>(n) * n);
    CTavopcbDoc::OwnedObjects objects;
    struct Pending {
        int k;
        int p;
        cTrack* a;
        cTrack* b;
    };
    std::vector<Pending> pending;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const int k = i * n + j;
            const std::int32_t ox = 5000 + i * 22000, oy = w - 5000 - j * 22000;
            for (int p = 0; p < 16; ++p) {
                auto pad = RoundPad(cPad::kThroughHole, ox + (p < 8 ? 0 : 7620),
                                    oy - (p % 8) * 2540, 1600, 800);
                pads[static_cast<std::size_t>(k)].push_back(pad.get());
                objects.push_back(std::move(pad));
            }
            if (i + 1 >= n)
                continue;
            for (int p = 8; p <= 14; ++p) {
                const std::int32_t y = oy - (p % 8) * 2540;
                const std::int32_t xa = ox + 7620, xb = ox + 22000, xm = (xa + xb) / 2;
                auto via = RoundPad(cPad::kVia, xm, y, 600, 300);
                auto a = Track(1, xa, xm, y);
                auto b = Track(2, xm, xb, y);
                Attach(*a, false, *pads[static_cast<std::size_t>(k)][static_cast<std::size_t>(p)]);
                Attach(*a, true, *via);
                Attach(*b, false, *via);
                pending.push_back({k + n, p - 8, a.get(), b.get()});
                objects.push_back(std::move(via));
                objects.push_back(std::move(a));
                objects.push_back(std::move(b));
            }
        }
    // The far pads of the bottom-layer tracks exist only once the right footprint is made.
    for (const Pending& e : pending)
        Attach(*e.b, true, *pads[static_cast<std::size_t>(e.k)][static_cast<std::size_t>(e.p)]);
    for (auto& p : objects)
        if (auto* t = dynamic_cast<cTrack*>(p.get()))
            t->RecalcBounds(nullptr);
    doc->AddObjects(std::move(objects), CTavopcbDoc::kSetDocument);
    doc->RecalcExtents();
    return doc;
}

} // namespace bench
