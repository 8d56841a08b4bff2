#pragma once

#include <QByteArray>

#include <cstdint>

class CGerberWriter;

// One distinct aperture of a photoplot file. Its D-code is the writer's first D-code plus its
// index in the writer's aperture list.
class CGerberAperture {
public:
    // Aperture kinds; the numbers are shared with the draw calls of the output device.
    static constexpr std::int32_t kRound = 0;
    static constexpr std::int32_t kRectangle = 1;
    static constexpr std::int32_t kObround = 2;
    static constexpr std::int32_t kOctagon = 3;
    // An octagon flashed as a filled polygon: it has no definition of its own in the file.
    static constexpr std::int32_t kOctagonPolygon = 4;

    CGerberAperture(std::int32_t kind, std::int32_t width, std::int32_t height,
                    std::int32_t rotation)
        : m_kind(kind), m_width(width), m_height(height), m_rotation(rotation)
    {
    }
    virtual ~CGerberAperture() = default;

    // True for the polygon octagon and for an obround at an angle other than 0: their flashes
    // are drawn, not flashed.
    virtual bool IsDrawnAsPolygon() const;
    // Appends the definition ("%ADD" + D-code ... "*%" CR LF) to the writer's header; the RECT
    // macro goes in front of the file's first rotated rectangle.
    virtual void WriteDefinition(CGerberWriter& writer, std::int32_t dCode) const;
    // One flash of a polygon-drawn aperture at (x, y), micrometres.
    virtual void DrawAsPolygon(std::int32_t x, std::int32_t y, CGerberWriter& writer) const;

    // Whether the file holds a definition for it (every kind but the polygon octagon).
    bool HasDefinition() const { return m_kind != kOctagonPolygon; }

    std::int32_t m_kind;
    std::int32_t m_width;    // micrometres
    std::int32_t m_height;   // micrometres; 0 for round apertures
    std::int32_t m_rotation; // tenths of a degree, 0..3599; 0 for round apertures
};
