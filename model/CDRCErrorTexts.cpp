/*
 * Maps a design-rule type number to its message format. The table is indexed directly by the
 * number, so its rows must stay in the order of the types; some rows take one %s argument and
 * others take none. EmptyTextFormat gives the wording for types that read differently without a
 * name.
 */
#include "model/CDRCError.h"

#include <array>

namespace {

// Texts as the DRC page shows them; the spelling is the program's own and is kept.
constexpr std::array<const char*, DRCError::kTypeCount> kFormats = {
    "Hole to pad",
    "Track to hole",
    "Track width",
    "Track to track distance",
    "Track to pad distance",
    "Pad to pad distance",
    "Track to board edge",
    "Hole to board edge",
    "Hole size",
    "Hole to hole distance",
    "Legend to hole distance",
    "Legend to pad distance",
    "Legend line/track width",
    "Mask to track distance",
    "Mask to pad distance",
    "Mask wall thickness",
    "Clearance violation",
    "Conductor width",
    "Extra net connection : %s",
    "Extra component : '%s'",
    "Missing component : '%s'",
    "Missing pin : %s",
    "Shorted net : %s",
    "Incomplete net : '%s'",
    "Warning : Dimension line on physical layer",
    "Duplicate component : '%s'",
    "Duplicate component ID in netlist : '%s'",
    "Power plance clearance less then minimum clearance",
    "Via size",
    "Via hole size",
    "Power plane needs updating",
};

} // namespace

const char* DRCError::Format(std::int32_t type)
{
    // Checked before the cast, which would turn -1 into a huge index; kTypeCount itself is already
    // out of range.
    if (type < 0 || type >= kTypeCount)
        return "Undefined error";
    return kFormats[static_cast<std::size_t>(type)];
}

const char* DRCError::EmptyTextFormat(std::int32_t type)
{
    switch (type) {
    case kExtraNet:
        return "Extra net : Not labelled";
    case kExtraComponent:
        return "Extra component : Not labelled";
    default:
        // Null means the type has no separate wording.
        return nullptr;
    }
}
