#pragma once

#include "model/DesignRuleValues.h"

#include <cstdint>
#include <vector>

// A per-net rule override from the Design Rules page: the net's index in the document's net
// array and its values in micrometres, -1 where the net has no override.
struct NetRuleRecord {
    std::int32_t netIndex = 0;
    std::int32_t clearance = -1;
    std::int32_t conductorWidth = -1;
    std::int32_t viaSize = -1;
    std::int32_t viaHole = -1;
};

// The data the "Project Settings" sheet exchanges with the board document. The document fills
// every page (shown or not), the sheet runs, and after OK the document reads the pages back.
// Pages not shown keep what the document filled and their own defaults below.
struct ProjectSettingsSheet {
    // Bits of m_pages.
    static constexpr std::uint32_t kDesignRulesPage = 1;
    static constexpr std::uint32_t kLayersPage = 2;
    static constexpr std::uint32_t kBoardSizePage = 4;

    // "Board Size and Shape". The page refuses sizes outside 10..1000 mm.
    struct BoardSizePage {
        static constexpr std::int32_t kRectangle = 0;
        static constexpr std::int32_t kPolygon = 1;
        std::int32_t m_width = 0;  // micrometres
        std::int32_t m_height = 0; // micrometres
        std::int32_t m_outline = kRectangle;
        bool m_makeDefault = false; // "Make default size for new projects"
        bool m_resetOrigin = true;  // "Reset origin to bottom left corner"
    };
    // "Layers".
    struct LayersPage {
        std::uint32_t m_mask = 0; // enabled layers, bit n = layer n
        bool m_setAsDefault = false;
    };
    // "Design Rules". The page reads the nets from the document the sheet runs on; the
    // records it creates pass to the Project Settings command.
    struct DesignRulesPage {
        std::int32_t m_values[DesignRuleValues::kRuleCount] = {}; // micrometres
        std::uint32_t m_enableMask = 0;
        std::vector<NetRuleRecord> m_netRules;
    };

    std::uint32_t m_pages = 0; // the pages shown
    BoardSizePage m_boardSize;
    LayersPage m_layers;
    DesignRulesPage m_designRules;
};
