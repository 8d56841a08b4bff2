/*
 * Answers text lookups with a binary search over the entries, which works only while they stay
 * sorted by id; an unknown id ends as an empty string.
 */
#include "resources/CStringTable.h"

#include <algorithm>

namespace {

const StringEntry* Find(std::uint32_t id)
{
    const auto entries = CStringTable::Entries();
    const auto it =
        std::lower_bound(entries.begin(), entries.end(), id,
                         [](const StringEntry& e, std::uint32_t v) { return e.id < v; });
    // The search stops at the first id not below the wanted one: with ids 10 and 20, 15 lands on
    // 20.
    return it != entries.end() && it->id == id ? &*it : nullptr;
}

} // namespace

QString CStringTable::Load(std::uint32_t id)
{
    const StringEntry* pEntry = Find(id);
    return pEntry ? QString::fromLatin1(pEntry->text) : QString();
}

bool CStringTable::Has(std::uint32_t id)
{
    return Find(id) != nullptr;
}

QString CStringTable::Prompt(std::uint32_t id)
{
    const QString text = Load(id);
    return text.section(QLatin1Char('\n'), 0, 0);
}

QString CStringTable::Tip(std::uint32_t id)
{
    const QString text = Load(id);
    const qsizetype lineBreak = text.indexOf(QLatin1Char('\n'));
    return lineBreak < 0 ? QString() : text.mid(lineBreak + 1);
}
