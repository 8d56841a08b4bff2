/*
 * Turns the board's rectangles into the text of an Autotrax file and saves it. ExportAutotraxFile
 * gets the whole content from FileBytes, which creates a writer and hands it to each object's
 * Export; ExportRect appends to m_bytes and counts in m_skipped. The text is complete in memory
 * before the target is opened, so a failure while building it cannot touch an existing file.
 */
#include "interchange/CAutotraxWriter.h"

#include "document/CTavopcbDoc.h"
#include "interchange/CAutotraxReader.h"
#include "interchange/CImportOutput.h"
#include "model/DisplayUnits.h"
#include "model/Matrix.h"
#include "model/cRect.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr char kEol[] = "\r\n";
constexpr double kTurnTolerance = 0.00001;

// Works in double so that v - origin cannot overflow 32 bits; 0.01 turns micrometres into units of
// 0.1 mm. Halves round up. A point 2540 past the origin gives 25.4 and so 100 mils.
std::int32_t ToMils(std::int32_t v, std::int32_t origin)
{
    return static_cast<std::int32_t>(
        std::floor(ToDisplayUnits((double(v) - origin) * 0.01, kUnitsMil) + 0.5));
}

} // namespace

int CAutotraxWriter::ExportRect(std::int32_t left, std::int32_t top, std::int32_t right,
                                std::int32_t bottom, const Matrix& matrix, std::int32_t kind,
                                std::uint32_t, std::int32_t layer)
{
    // Turned by other than a multiple of 90 degrees: no fill can hold it.
    if ((std::fabs(matrix.b) >= kTurnTolerance || std::fabs(matrix.c) >= kTurnTolerance) &&
        (std::fabs(matrix.a) >= kTurnTolerance || std::fabs(matrix.d) >= kTurnTolerance))
        return 0;
    if ((kind & cRect::kDrawKindMask) != cRect::kRectangle)
        return 0;
    const std::int32_t fileLayer = CAutotraxReader::FileLayerOf(layer);
    // Only this case counts as skipped; slanted rectangles and other kinds return 0 uncounted.
    if (fileLayer < 0) {
        ++m_skipped;
        return 0;
    }
    // Two opposite corners are enough, since a quarter turn keeps the sides parallel to the axes.
    // It can reverse their order, though: (0, 0) and (10, 5) may become (0, 0) and (-5, 10), hence
    // span.
    const CPoint p1 = matrix.Apply(left, top);
    const CPoint p2 = matrix.Apply(right, bottom);
    // The corners as they lie, the smaller first.
    const auto span = [](std::int32_t a, std::int32_t b) {
        return std::pair{std::min(a, b), std::max(a, b)};
    };
    const auto [x1, x2] = span(ToMils(p1.x, m_origin.x), ToMils(p2.x, m_origin.x));
    const auto [y1, y2] = span(ToMils(p1.y, m_origin.y), ToMils(p2.y, m_origin.y));
    char line[96];
    std::snprintf(line, sizeof line, "%d %d %d %d %d", x1, y1, x2, y2, fileLayer);
    m_bytes += "FF";
    m_bytes += kEol;
    m_bytes += line;
    m_bytes += kEol;
    return 1;
}

QByteArray CAutotraxWriter::FileBytes(const CTavopcbDoc& doc, std::int32_t* pSkipped)
{
    CAutotraxWriter writer(doc.GetOrigin());
    writer.m_bytes = QByteArray("PCB FILE 4") + kEol;
    for (const auto& pObject : doc.GetObjects())
        pObject->Export(writer);
    writer.m_bytes += QByteArray("ENDPCB") + kEol;
    if (pSkipped)
        *pSkipped = writer.m_skipped;
    return writer.m_bytes;
}

bool CAutotraxWriter::ExportAutotraxFile(const CTavopcbDoc& doc, const QString& path)
{
    CImportOutput output;
    std::ostream& out = output.Stream();
    const std::string name = path.toStdString();
    out << "\fWriting file " << name << "...\n";
    std::int32_t skipped = 0;
    const QByteArray bytes = FileBytes(doc, &skipped);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file until commit, so a failure in any of the three steps
    // leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        out << "\nError : Could not open file :\n" << name;
        return false;
    }
    if (skipped > 0)
        out << skipped << (skipped == 1 ? " rectangle" : " rectangles")
            << " on layers without an Autotrax layer number were not written.\n";
    return true;
}
