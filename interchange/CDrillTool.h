#pragma once

#include "interchange/CGerberAperture.h"

#include <cstdint>
#include <vector>

class CExcellonWriter;

// One drill tool of a drill file: a round "aperture" of the drill diameter with the holes
// drilled with it, in the order they were drawn.
class CDrillTool : public CGerberAperture {
public:
    // A hit (x1, y1) or a slot from (x1, y1) to (x2, y2); micrometres.
    struct Item {
        bool slot = false;
        std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    };

    explicit CDrillTool(std::int32_t diameter) : CGerberAperture(kRound, diameter, 0, 0) {}

    bool IsDrawnAsPolygon() const override { return false; }
    // Drill tools are defined in the drill header, which CExcellonWriter writes.
    void WriteDefinition(CGerberWriter& writer, std::int32_t toolNumber) const override;
    void DrawAsPolygon(std::int32_t, std::int32_t, CGerberWriter&) const override {}

    void AddHit(std::int32_t x, std::int32_t y) { m_items.push_back({false, x, y, 0, 0}); }
    void AddSlot(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
    {
        m_items.push_back({true, x1, y1, x2, y2});
    }
    const std::vector<Item>& GetItems() const { return m_items; }

private:
    std::vector<Item> m_items;
};
