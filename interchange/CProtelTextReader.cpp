#include "interchange/CProtelTextReader.h"

#include "interchange/CBoardImport.h"
#include "interchange/CTextLineReader.h"
#include "interchange/ImportNumbers.h"
#include "model/DisplayUnits.h"
#include "model/cFootPrint.h"
#include "model/cText.h"

#include <QList>

#include <cmath>

namespace {

// What the format leaves open, decided here and nowhere else:
// - the coordinates of arc, fill, track and string records are taken as thousandths of a
//   mil (floor(v x 0.0254 + 0.5) micrometres plus the origin) and a string's pen width as
//   floor(p x 0.00254 + 0.5), while pads, vias, radii, widths and sizes are mils;
// - a string's x is its third number and its y the fourth, in the Autotrax order;
// - a pad's numbers and its pin name both come from its second line; the first is passed over.
constexpr double kRecordCoordinateFactor = 0.0254;
constexpr double kStringPenFactor = 0.00254;
constexpr int kStringX = 2, kStringY = 3; // 0-based places among the 17 numbers
constexpr int kStringHeight = 4, kStringRotation = 5, kStringLayer = 8, kStringPen = 13;
constexpr int kStringNumbers = 17;

} // namespace

bool CProtelTextReader::Import(CTextLineReader& lines, CTavopcbDoc& doc)
{
    const bool result = ImportAutotraxFile(lines, doc);
    if (m_echo.Suppressed() > 0)
        m_out << "... " << m_echo.Suppressed() << " more lines not shown.\n";
    return result;
}

bool CProtelTextReader::IsBodyStart(const QByteArray& line) const
{
    return line.startsWith("PCB");
}

void CProtelTextReader::SkipBodyHeader(CTextLineReader& lines)
{
    QByteArray line;
    lines.ReadLine(line);
}

void CProtelTextReader::OnLineOutsideBody(const QByteArray& line)
{
    if (m_echo.Take())
        m_out << line.toStdString() << "\n";
}

bool CProtelTextReader::RecordPosition(double x, double y, CPoint& out)
{
    return m_conversion.Position(x, y, kRecordCoordinateFactor, out);
}

bool CProtelTextReader::ReadPadLines(CTextLineReader& lines, const QByteArray& rest,
                                     QByteArray& data, QByteArray& name)
{
    QByteArray first;
    if (!DataLine(lines, rest, first) || !NextLine(lines, data))
        return false;
    name = data.trimmed();
    return true;
}

std::unique_ptr<cText> CProtelTextReader::ReadStringRecord(CTextLineReader& lines,
                                                           const QByteArray& rest)
{
    QByteArray data, text;
    if (!StringLines(lines, rest, data, text))
        return nullptr;
    // 17 numbers, the sixth a real: the rotation in degrees.
    const QList<QByteArray> fields = data.simplified().split(' ');
    if (fields.size() < kStringNumbers)
        return nullptr;
    std::int32_t n[kStringNumbers] = {};
    double rotation = 0.0;
    for (int i = 0; i < kStringNumbers; ++i) {
        QByteArrayView field = fields[i];
        const bool ok = i == kStringRotation ? ScanDouble(field, rotation) && field.isEmpty()
                                             : ParseInt(fields[i], n[i]);
        if (!ok)
            return nullptr;
    }
    std::int32_t layer = 0;
    if (!ObjectLayer(n[kStringLayer], layer))
        return nullptr;
    CPoint position;
    std::int32_t pen = 0, height = 0;
    if (!RecordPosition(n[kStringX], n[kStringY], position) ||
        !m_conversion.Length(n[kStringPen], kStringPenFactor, pen) ||
        !m_conversion.MilLength(n[kStringHeight], height) || !std::isfinite(rotation * 10)) {
        Refused();
        return nullptr;
    }
    const double turn = std::trunc(rotation * 10);
    std::unique_ptr<cText> pText = CBoardImport::MakeString(
        text, layer, FromDisplayUnits(n[kStringHeight], kUnitsMil), pen, false,
        static_cast<std::int32_t>(std::fmod(turn, 3600.0)), position);
    if (!CBoardConversion::WithinObjectLimits(pText->GetBoundingRect())) {
        Refused();
        return nullptr;
    }
    return pText;
}

bool CProtelTextReader::ReadComponentHeader(CTextLineReader& lines, cFootPrint& footprint,
                                            OwnedObjects&)
{
    QByteArray name, unused;
    if (!lines.ReadLine(name) || !lines.ReadLine(unused))
        return false;
    footprint.SetName(QString::fromLatin1(name.trimmed()));
    return true;
}
