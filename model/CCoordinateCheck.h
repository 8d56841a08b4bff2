#pragma once

#include "model/CObjectExporter.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct Matrix;

// Tells whether a board object read from outside (a file, the clipboard, a library item) keeps
// every coordinate, length and placement within kLimit, footprint children included. Values a
// damaged record brings from the far end of the 32-bit range would overflow the sums and
// conversions of drawing, connecting and placing; the readers refuse such objects instead.
class CCoordinateCheck : private CObjectExporter {
public:
    // About 33 times the board limit of +-2,000,000: everything the editor and the importers
    // make lies far inside, while nine such values summed still fit in 32 bits.
    static constexpr std::int32_t kLimit = 1 << 26;
    // Matrix coefficients: rotations and mirrors stay within 1; a little room for rounding.
    // The Matrix of a box (a shape, text, pad or arc) is held to it both ways, its inverse too.
    static constexpr double kCoefficientLimit = 4.0;

    static bool InRange(const cPCBObject& object);
    static bool InRange(std::int64_t v) { return v >= -kLimit && v <= kLimit; }
    // A coordinate an edit moves, held within the limit: a move that takes an object read
    // near the limit past it leaves a board the readers refuse.
    static constexpr std::int32_t Saturate(std::int64_t v)
    {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -kLimit, kLimit));
    }
    static double Saturate(double v) { return std::clamp<double>(v, -kLimit, kLimit); }
    static bool InRange(std::span<const CPoint> points);
    static bool InRange(const Matrix& matrix);

private:
    CCoordinateCheck() = default;
    // The object's own values; a footprint's children go on the work list.
    bool Check(const cPCBObject& object);
    bool Box(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
             const Matrix& matrix) const;

    int ExportRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                   const Matrix& matrix, std::int32_t kind, std::uint32_t flags,
                   std::int32_t layer) override;
    int ExportArc(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                  const Matrix& matrix, std::int32_t startX, std::int32_t startY, std::int32_t endX,
                  std::int32_t endY, std::int32_t width, std::uint32_t flags,
                  std::int32_t layer) override;
    int ExportTrack(const CPoint* points, int count, std::int32_t width, std::uint32_t flags,
                    std::int32_t layer) override;
    int ExportPolygon(const CPoint* points, int count, std::int32_t width, std::uint32_t flags,
                      std::int32_t layer) override;
    int ExportDimLine(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                      std::int32_t startX, std::int32_t startY, std::int32_t endX,
                      std::int32_t endY, std::int32_t offset, const FontRecord& font,
                      std::uint32_t flags, std::int32_t layer) override;
    int ExportPlane(std::int32_t width, std::int32_t clearance, const QString& netName,
                    const ThermalRecord* thermals, int thermalCount, const SPoly& fill,
                    std::uint32_t flags, std::int32_t layer) override;
    int ExportText(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                   const Matrix& matrix, const QString& text, const FontRecord& font,
                   std::uint32_t flags, std::int32_t layer) override;
    int ExportPad(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                  const Matrix& matrix, const QString& pinName, std::int32_t shape,
                  std::int32_t holeWidth, std::int32_t holeHeight, std::uint32_t flags,
                  std::int32_t layer) override;
    int ExportFootprint(std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom, const Matrix& matrix,
                        const std::vector<std::unique_ptr<cPCBObject>>& children,
                        const QString& identifier, const QString& description, const QString& name,
                        const cText* identifierLabel, const cText* descriptionLabel,
                        const cText* nameLabel, std::uint32_t flags, std::int32_t layer,
                        std::int32_t originX, std::int32_t originY) override;

    // Footprint children still to be checked: a work list, as footprints nest as deep as a
    // file's size allows.
    std::vector<const cPCBObject*> m_work;
};
