#include "interchange/CExcellonWriter.h"

#include "interchange/CDrillTool.h"
#include "model/Matrix.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

QByteArray ToolNumber(std::int32_t number)
{
    QByteArray text = QByteArray::number(number);
    if (text.size() < 2)
        text.prepend('0');
    return text;
}

} // namespace

CExcellonWriter::CExcellonWriter()
{
    SetOptions(GetOptions() | kDrill);
    SetFirstDCode(1);
}

CExcellonWriter::~CExcellonWriter() = default;

CDrillTool& CExcellonWriter::GetTool(std::int32_t index) const
{
    return static_cast<CDrillTool&>(*m_apertures[std::size_t(index)]);
}

bool CExcellonWriter::Open(const QString& path)
{
    m_path = path;
    if (!QFileInfo(path).absoluteDir().exists()) {
        Report(QStringLiteral("Error - could not open the file ") + path +
               QStringLiteral(" for writing.\n"));
        return false;
    }
    m_open = true;
    return true;
}

std::int32_t CExcellonWriter::SelectAperture(std::int32_t index)
{
    const std::int32_t previous = m_current;
    if (index != m_current && index >= 0 && index < GetApertureCount()) {
        m_body += "T" + ToolNumber(m_firstDCode + index) + "\r\n";
        m_current = index;
    }
    return previous;
}

std::int32_t CExcellonWriter::GetAperture(std::int32_t kind, std::int32_t width,
                                          std::int32_t height, const Matrix* pMatrix)
{
    const std::int32_t previous = m_current;
    m_slotPending = false;
    std::int32_t diameter = width;
    if (kind == CGerberAperture::kObround && width != height) {
        m_slotPending = true;
        diameter = std::min(width, height);
        CPoint v[2] = {{0, 0},
                       height > width ? CPoint{0, (height - width) / 2}
                                      : CPoint{(width - height) / 2, 0}};
        TransformPoints(v, 2, pMatrix);
        m_halfSlotX = v[1].x - v[0].x;
        m_halfSlotY = v[1].y - v[0].y;
    }
    if (diameter <= 0) {
        // Nothing can drill it; the holes are counted and reported on Close.
        m_current = -1;
        return previous;
    }
    std::int32_t index = -1;
    for (std::int32_t i = 0; i < GetApertureCount(); ++i) {
        if (m_apertures[std::size_t(i)]->m_width == diameter) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        m_apertures.push_back(std::make_unique<CDrillTool>(diameter));
        index = GetApertureCount() - 1;
    }
    m_current = index;
    return previous;
}

void CExcellonWriter::Plot(std::int32_t x, std::int32_t y, int operation)
{
    if (operation != kFlash)
        return;
    if (m_current < 0) {
        ++m_skippedHoles;
        return;
    }
    if (m_slotPending)
        GetTool(m_current).AddSlot(x - m_halfSlotX, y - m_halfSlotY, x + m_halfSlotX,
                                   y + m_halfSlotY);
    else
        GetTool(m_current).AddHit(x, y);
}

bool CExcellonWriter::TrailingSuppressed() const
{
    return (m_options & kTrailingZeros) && !(m_options & kLeadingZeros);
}

QByteArray CExcellonWriter::DrillCoordinate(std::int64_t value) const
{
    if (!TrailingSuppressed())
        return FormatCoordinate(value);
    // Without its trailing zeros a number's value hangs on its integer digits, which readers
    // take from their own defaults whatever the header says (gerbv does in millimetre files);
    // the decimal point after the integer digits leaves nothing to guess. The leading zeros
    // stay and the trailing ones go, as the header says; one digit stays after the point.
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    const QByteArray digits =
        QByteArray::number(magnitude).rightJustified(m_integerDigits + m_fractionDigits, '0');
    QByteArray text = (value < 0 ? "-" : "") + digits.left(digits.size() - m_fractionDigits) + "." +
                      digits.right(m_fractionDigits);
    while (text.endsWith('0') && text[text.size() - 2] != '.')
        text.chop(1);
    return text;
}

QByteArray CExcellonWriter::HitLine(std::int32_t x, std::int32_t y)
{
    const std::int64_t cx = ConvertCoordinate(x, m_originX);
    const std::int64_t cy = ConvertCoordinate(y, m_originY);
    CheckRange(cx);
    CheckRange(cy);
    const bool modal = (m_options & kModal) != 0;
    QByteArray line;
    const bool writeY = !modal || m_lastY != cy;
    // A hit line always names a coordinate: readers drop an empty line, and its hole with it.
    if (!modal || m_lastX != cx || !writeY)
        line += "X" + DrillCoordinate(cx);
    if (writeY)
        line += "Y" + DrillCoordinate(cy);
    m_lastX = cx;
    m_lastY = cy;
    return line;
}

QByteArray CExcellonWriter::SlotLine(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                     std::int32_t y2)
{
    const std::int64_t v[4] = {ConvertCoordinate(x1, m_originX), ConvertCoordinate(y1, m_originY),
                               ConvertCoordinate(x2, m_originX), ConvertCoordinate(y2, m_originY)};
    for (const std::int64_t c : v)
        CheckRange(c);
    m_lastX = v[2];
    m_lastY = v[3];
    return "X" + DrillCoordinate(v[0]) + "Y" + DrillCoordinate(v[1]) + "G85X" +
           DrillCoordinate(v[2]) + "Y" + DrillCoordinate(v[3]);
}

bool CExcellonWriter::Close()
{
    if (!m_open)
        return false;
    m_open = false;
    const bool metric = (m_options & kMetric) != 0;
    // The header states the number format, units and zero suppression, so readers do not
    // fall back to their own defaults. The format comes first: readers fix the format when
    // they reach the units line and take a later comment for the next file, or not at all.
    // In Excellon "TZ" means trailing zeros are kept (the leading ones suppressed), "LZ" that
    // leading zeros are kept.
    m_header = "M48\r\n";
    m_header += ";FILE_FORMAT=" + QByteArray::number(m_integerDigits) + ":" +
                QByteArray::number(m_fractionDigits) + "\r\n";
    m_header +=
        QByteArray(metric ? "METRIC" : "INCH") + (TrailingSuppressed() ? ",LZ" : ",TZ") + "\r\n";
    m_header += metric ? "M71\r\n" : "M72\r\n";
    for (std::int32_t i = 0; i < GetApertureCount(); ++i)
        GetTool(i).WriteDefinition(*this, m_firstDCode + i);
    m_header += "%\r\n";

    m_body.clear();
    m_current = -1;
    for (std::int32_t i = 0; i < GetApertureCount(); ++i) {
        SelectAperture(i);
        for (const CDrillTool::Item& item : GetTool(i).GetItems()) {
            m_body += item.slot ? SlotLine(item.x1, item.y1, item.x2, item.y2)
                                : HitLine(item.x1, item.y1);
            m_body += "\r\n";
        }
    }
    m_body += "M30\r\n";
    if (m_skippedHoles > 0)
        Report(QStringLiteral("Warning - %1 hole(s) of diameter 0 left out of %2\n")
                   .arg(m_skippedHoles)
                   .arg(m_path));
    return WriteFile(m_header + m_body);
}
