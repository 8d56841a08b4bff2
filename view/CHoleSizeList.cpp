/*
 * The list is a vector kept in order by diameter and then width, which lets Find use a binary
 * search for both adding and looking up. Code that writes through Sizes() must leave diameter and
 * width alone, or the search no longer works.
 */
#include "view/CHoleSizeList.h"

#include <algorithm>

namespace {

bool Before(const CHoleSizeList::Size& s, std::int32_t diameter, std::int32_t width)
{
    return s.diameter < diameter || (s.diameter == diameter && s.width < width);
}

} // namespace

// Gives the first entry not before the key, which may be the end or another size, so callers must
// compare it themselves.
std::vector<CHoleSizeList::Size>::const_iterator CHoleSizeList::Find(std::int32_t diameter,
                                                                     std::int32_t width) const
{
    return std::lower_bound(m_sizes.begin(), m_sizes.end(), std::pair{diameter, width},
                            [](const Size& s, const std::pair<std::int32_t, std::int32_t>& key) {
                                return Before(s, key.first, key.second);
                            });
}

void CHoleSizeList::AddHole(std::int32_t diameter, std::int32_t width)
{
    const auto at = Find(diameter, width);
    if (at != m_sizes.end() && at->diameter == diameter && at->width == width) {
        // Find returns a const iterator; its index reaches the writable entry.
        ++m_sizes[std::size_t(at - m_sizes.cbegin())].count;
        return;
    }
    m_sizes.insert(at, Size{1, diameter, width, diameter, width});
}

bool CHoleSizeList::LookupNewSize(std::int32_t diameter, std::int32_t width,
                                  std::int32_t& newDiameter, std::int32_t& newWidth) const
{
    const auto at = Find(diameter, width);
    if (at == m_sizes.end() || at->diameter != diameter || at->width != width)
        return false;
    // On false the output arguments are left untouched.
    if (at->newDiameter == diameter && at->newWidth == width)
        return false;
    newDiameter = at->newDiameter;
    newWidth = at->newWidth;
    return true;
}
