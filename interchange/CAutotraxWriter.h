#pragma once

#include "model/BoardCoord.h"
#include "model/CObjectExporter.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class CTavopcbDoc;

// Writes a board's plain rectangles as the free fill records of a Protel Autotrax file, in
// mils from the design origin. Lines end in CR LF as Autotrax files have them; each record is
// its keyword line and its number line, and the file ends with ENDPCB, as Autotrax readers
// expect.
class CAutotraxWriter : public CObjectExporter {
public:
    explicit CAutotraxWriter(CPoint origin) : m_origin(origin) {}

    int ExportRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                   const Matrix& matrix, std::int32_t kind, std::uint32_t flags,
                   std::int32_t layer) override;

    // "PCB FILE 4", the fills of every board object in drawing order, "ENDPCB".
    static QByteArray FileBytes(const CTavopcbDoc& doc, std::int32_t* pSkipped = nullptr);
    // The export command after its save dialog, with its messages in the output window. The
    // file is replaced only once it is whole; false when it cannot be written.
    static bool ExportAutotraxFile(const CTavopcbDoc& doc, const QString& path);

private:
    CPoint m_origin;
    QByteArray m_bytes;
    std::int32_t m_skipped = 0;
};
