/*
 * Declares the interface through which board objects are written out, with the data of each kind
 * passed as plain arguments. Control starts at the object, which picks the method; the derived
 * exporter turns the arguments into output, and its int result travels back the same way. The
 * class has no data members, so whatever must be remembered between calls belongs in the derived
 * exporter.
 */
#pragma once

#include "model/BoardCoord.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Forward declarations are enough because these types appear here only behind references, pointers
// and unique_ptr. An exporter that reads their members has to include their headers itself.
struct FontRecord;
struct Matrix;
struct ThermalRecord;
class SPoly;
class cPCBObject;
class cText;

// Visitor of file exporters: each board object's Export calls the one method for its kind and
// returns its result. Lengths are micrometres, points board coordinates; the boxes are the
// objects' rects as held, in their local coordinates with the Matrix that places them. An
// exporter overrides what it writes; the rest do nothing and return 0.
class CObjectExporter {
public:
    // Virtual so that deleting a derived exporter through a base pointer runs the derived
    // destructor.
    virtual ~CObjectExporter() = default;

    // An override must repeat the parameter list exactly. Marking it override turns a mismatch
    // into a compile error; otherwise the default that returns 0 would still be called.
    virtual int ExportRect(std::int32_t left, std::int32_t top, std::int32_t right,
                           std::int32_t bottom, const Matrix& matrix, std::int32_t kind,
                           std::uint32_t flags, std::int32_t layer);
    virtual int ExportArc(std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom, const Matrix& matrix, std::int32_t startX,
                          std::int32_t startY, std::int32_t endX, std::int32_t endY,
                          std::int32_t width, std::uint32_t flags, std::int32_t layer);
    // No Matrix comes with the points, so unlike the boxed kinds there is no placement to apply.
    virtual int ExportTrack(const CPoint* points, int count, std::int32_t width,
                            std::uint32_t flags, std::int32_t layer);
    virtual int ExportPolygon(const CPoint* points, int count, std::int32_t width,
                              std::uint32_t flags, std::int32_t layer);
    virtual int ExportDimLine(std::int32_t left, std::int32_t top, std::int32_t right,
                              std::int32_t bottom, std::int32_t startX, std::int32_t startY,
                              std::int32_t endX, std::int32_t endY, std::int32_t offset,
                              const FontRecord& font, std::uint32_t flags, std::int32_t layer);
    // The thermals pointer and thermalCount belong together: the array carries no length of its
    // own.
    virtual int ExportPlane(std::int32_t width, std::int32_t clearance, const QString& netName,
                            const ThermalRecord* thermals, int thermalCount, const SPoly& fill,
                            std::uint32_t flags, std::int32_t layer);
    virtual int ExportText(std::int32_t left, std::int32_t top, std::int32_t right,
                           std::int32_t bottom, const Matrix& matrix, const QString& text,
                           const FontRecord& font, std::uint32_t flags, std::int32_t layer);
    virtual int ExportPad(std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom, const Matrix& matrix, const QString& pinName,
                          std::int32_t shape, std::int32_t holeWidth, std::int32_t holeHeight,
                          std::uint32_t flags, std::int32_t layer);
    // The vector is const and holds unique_ptr, so an override can read the children but cannot
    // take ownership of them.
    virtual int ExportFootprint(std::int32_t left, std::int32_t top, std::int32_t right,
                                std::int32_t bottom, const Matrix& matrix,
                                const std::vector<std::unique_ptr<cPCBObject>>& children,
                                const QString& identifier, const QString& description,
                                const QString& name, const cText* identifierLabel,
                                const cText* descriptionLabel, const cText* nameLabel,
                                std::uint32_t flags, std::int32_t layer, std::int32_t originX,
                                std::int32_t originY);
};
