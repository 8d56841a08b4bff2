#pragma once

#include <cstdint>
#include <vector>

class CPageTrack;
class cPoly;

// What the track and polygon sheets share: presetting the General page from the objects and
// writing its values back to edit copies.
namespace TrackSheetValues {

void Init(CPageTrack& page, std::int32_t layer, std::int32_t width, std::int32_t flags);
void InitFromSelection(CPageTrack& page, const std::vector<cPoly*>& objects);
bool Changes(const CPageTrack& page, const cPoly& object);
void Apply(const CPageTrack& page, cPoly& copy);

} // namespace TrackSheetValues
