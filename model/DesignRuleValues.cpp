#include "model/DesignRuleValues.h"

namespace {

// The values no rule reads, as a new board stores them: {index, micrometres}.
constexpr struct {
    int index;
    std::int32_t value;
} kUnreadDefaults[] = {{10, 200}, {11, 400}, {12, 300}, {13, 200}, {14, 500}, {20, 150}};

// Each of the board's values is a rule's or one of the unread ones, so a new board sets them
// all.
constexpr bool EveryValueHasADefault()
{
    int owners[DesignRuleValues::kRuleCount] = {};
    for (const DesignRuleRow& row : kDesignRules)
        if (row.valueIndex >= 0)
            ++owners[row.valueIndex];
    for (const auto& unread : kUnreadDefaults)
        ++owners[unread.index];
    for (const int n : owners)
        if (n != 1)
            return false;
    return true;
}
static_assert(EveryValueHasADefault());

} // namespace

DesignRuleValues DesignRuleValues::Defaults()
{
    DesignRuleValues rules{};
    for (const DesignRuleRow& row : kDesignRules)
        if (row.valueIndex >= 0)
            rules.m_values[row.valueIndex] = row.defaultValue;
    for (const auto& unread : kUnreadDefaults)
        rules.m_values[unread.index] = unread.value;
    rules.m_enableMask = 0xFFFFFFFFu;
    rules.m_enableHigh = 0;
    return rules;
}
