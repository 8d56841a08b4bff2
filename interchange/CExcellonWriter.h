#pragma once

#include "interchange/CGerberWriter.h"

#include <cstdint>

class CDrillTool;

// Writes one Excellon drill file. Holes reach it as flashes (a round hole a round shape, an
// elongated hole an obround, which becomes a slot); they are sorted into tools by diameter
// in the order diameters first appear and written whole on Close: the header with number
// format, units, zero suppression and tool table, then every tool with its hits and slots.
// Coordinates are converted and formatted as the Gerber writer's; with trailing zeros
// suppressed they carry a decimal point after the integer digits.
class CExcellonWriter : public CGerberWriter {
public:
    CExcellonWriter();
    ~CExcellonWriter() override;

    bool Open(const QString& path) override;
    bool Close() override;
    std::int32_t SelectAperture(std::int32_t index) override;
    // Makes the tool of the hole's diameter current (the smaller side of an elongated hole)
    // and returns the previous current tool; -1 current for a hole of diameter 0.
    std::int32_t GetAperture(std::int32_t kind, std::int32_t width, std::int32_t height,
                             const Matrix* pMatrix) override;
    // Flashes add a hit or a slot to the current tool; moves and draws are not drilled.
    void Plot(std::int32_t x, std::int32_t y, int operation) override;
    void Polygon(const CPoint*, std::int32_t, int) override {}
    void PolygonWithHoles(CPointArray&, int) override {}

    // The first tool number (the base class's first D-code).
    void SetFirstTool(std::int32_t number) { SetFirstDCode(number); }
    CDrillTool& GetTool(std::int32_t index) const;
    // Line of one hit or one slot, without the line end.
    QByteArray HitLine(std::int32_t x, std::int32_t y);
    QByteArray SlotLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

private:
    bool m_slotPending = false;
    // Leading zeros kept, trailing ones suppressed ("LZ" in the header).
    bool TrailingSuppressed() const;
    // One coordinate number of a hit or slot line.
    QByteArray DrillCoordinate(std::int64_t value) const;
    // From the centre of the pending elongated hole to one end of its slot, micrometres after
    // the transform.
    std::int32_t m_halfSlotX = 0;
    std::int32_t m_halfSlotY = 0;
    std::int32_t m_skippedHoles = 0; // holes of diameter 0
};
