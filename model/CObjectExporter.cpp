/*
 * Gives every export method of the base exporter a body that does nothing and returns 0. An object
 * can therefore hand itself to an exporter that has no use for its kind and still get an answer,
 * and a derived class needs to write only the methods whose kinds it outputs. None of the bodies
 * reads an argument, keeps state or calls another method, so they can run in any order and with
 * any values.
 */
#include "model/CObjectExporter.h"

int CObjectExporter::ExportRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                const Matrix&, std::int32_t, std::uint32_t, std::int32_t)
{
    return 0;
}

int CObjectExporter::ExportArc(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                               const Matrix&, std::int32_t, std::int32_t, std::int32_t,
                               std::int32_t, std::int32_t, std::uint32_t, std::int32_t)
{
    return 0;
}

// The count and the pointer are both ignored, so this default accepts a null pointer or a zero
// count.
int CObjectExporter::ExportTrack(const CPoint*, int, std::int32_t, std::uint32_t, std::int32_t)
{
    return 0;
}

int CObjectExporter::ExportPolygon(const CPoint*, int, std::int32_t, std::uint32_t, std::int32_t)
{
    return 0;
}

int CObjectExporter::ExportDimLine(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                   std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                   std::int32_t, const FontRecord&, std::uint32_t, std::int32_t)
{
    return 0;
}

int CObjectExporter::ExportPlane(std::int32_t, std::int32_t, const QString&, const ThermalRecord*,
                                 int, const SPoly&, std::uint32_t, std::int32_t)
{
    return 0;
}

int CObjectExporter::ExportText(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                const Matrix&, const QString&, const FontRecord&, std::uint32_t,
                                std::int32_t)
{
    return 0;
}

int CObjectExporter::ExportPad(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                               const Matrix&, const QString&, std::int32_t, std::int32_t,
                               std::int32_t, std::uint32_t, std::int32_t)
{
    return 0;
}

// The children are not visited here, so the result is 0 for the whole footprint, whatever the
// vector holds.
int CObjectExporter::ExportFootprint(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                     const Matrix&, const std::vector<std::unique_ptr<cPCBObject>>&,
                                     const QString&, const QString&, const QString&, const cText*,
                                     const cText*, const cText*, std::uint32_t, std::int32_t,
                                     std::int32_t, std::int32_t)
{
    return 0;
}
