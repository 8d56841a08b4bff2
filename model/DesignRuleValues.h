#pragma once

#include "model/DesignRules.h"

#include <cstdint>

// The board's design rules, laid out exactly as the board file holds them (112 bytes):
// 26 rule values in micrometres, the rule-enable mask and its high word. The Project Settings
// command stores the enable mask sign-extended into the high word, so the high word is 0 on a
// new board and 0 or 0xFFFFFFFF once the rules were set through the sheet.
struct DesignRuleValues {
    static constexpr int kRuleCount = 26;

    std::int32_t m_values[kRuleCount]; // micrometres
    std::uint32_t m_enableMask;
    std::uint32_t m_enableHigh;

    // The rules of a new board: every rule enabled, high word 0.
    static DesignRuleValues Defaults();
    // Stores a 32-bit enable mask the way the Project Settings command does.
    void SetEnableMask(std::uint32_t mask)
    {
        m_enableMask = mask;
        m_enableHigh = (mask & 0x80000000u) ? 0xFFFFFFFFu : 0u;
    }

    // Whether the check applies the rule; a rule without an enable bit always applies.
    bool IsOn(DesignRule rule) const
    {
        const std::uint32_t bit = RuleRow(rule).enableBit;
        return bit == 0 || (m_enableMask & bit) != 0;
    }
    // Clears the rule's bit; the high word stays.
    void SwitchOff(DesignRule rule) { m_enableMask &= ~RuleRow(rule).enableBit; }
    // The value of a rule that has one (micrometres).
    std::int32_t Value(DesignRule rule) const { return m_values[RuleRow(rule).valueIndex]; }
    std::int32_t& Value(DesignRule rule) { return m_values[RuleRow(rule).valueIndex]; }

    friend bool operator==(const DesignRuleValues&, const DesignRuleValues&) = default;
};

static_assert(
    [] {
        for (const DesignRuleRow& row : kDesignRules)
            if (row.valueIndex >= DesignRuleValues::kRuleCount)
                return false;
        return true;
    }(),
    "every rule's value is one of the board's");
static_assert(sizeof(DesignRuleValues) == 112, "the board file holds the rules as one block");
