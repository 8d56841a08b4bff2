#pragma once

#include <cstdint>

// The board's design rules, laid out exactly as the board file holds them (112 bytes):
// 26 rule values in micrometres, the rule-enable mask and its high word. The Project Settings
// command stores the enable mask sign-extended into the high word, so the high word is 0 on a
// new board and 0 or 0xFFFFFFFF once the rules were set through the sheet.
struct DesignRuleValues {
    static constexpr int kRuleCount = 26;

    // Indices into m_values.
    static constexpr int kHoleToPad = 0;
    static constexpr int kTrackToHoleEdge = 1;
    static constexpr int kTrackWidth = 2;
    static constexpr int kTrackToTrack = 3;
    static constexpr int kTrackToPad = 4;
    static constexpr int kPadToPad = 5;
    static constexpr int kTrackToBoardEdge = 6;
    static constexpr int kHoleEdgeToBoardEdge = 7;
    static constexpr int kHoleSize = 8;
    static constexpr int kHoleToHole = 9;
    static constexpr int kOverlayToHole = 15;
    static constexpr int kOverlayToPad = 16;
    static constexpr int kLineTextWidth = 17;
    static constexpr int kSolderMaskToTrack = 18;
    static constexpr int kSolderMaskToPad = 19;
    static constexpr int kClearance = 21;
    static constexpr int kConductorWidth = 22;
    static constexpr int kViaSize = 23;
    static constexpr int kViaHole = 24;
    static constexpr int kPasteMaskToPad = 25;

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

    friend bool operator==(const DesignRuleValues&, const DesignRuleValues&) = default;
};

static_assert(sizeof(DesignRuleValues) == 112, "the board file holds the rules as one block");
