#include "resources/CStringTable.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by id.
constexpr StringEntry kStrings[] = {
    {100, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
    {61700, "Failed to create empty document."},
    {61703, "Failed to launch help."},
};

constexpr bool IsSorted()
{
    for (std::size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id)
            return false;
    return true;
}
static_assert(IsSorted(), "string table entries must be sorted by id and unique");

} // namespace

std::span<const StringEntry> CStringTable::Entries()
{
    return kStrings;
}
