/*
 * Builds the text of two assembly reports from a board, one row per footprint for pick-and-place
 * or one per surface-mount pad for solder paste. Write sends the heading and then the rows through
 * one CReportLines, which applies the cell and number rules and gathers the bytes. Both row
 * writers walk the footprints in board order and use OnSide to choose what is listed. The file
 * itself is left to the caller, as Write only returns the bytes. The remaining functions propose a
 * file path, convert options to and from a flags value and word an error message.
 */
#include "interchange/CPlacementReport.h"

#include "document/CTavopcbDoc.h"
#include "model/DisplayUnits.h"
#include "model/Geometry.h"
#include "model/LayerTable.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"
#include "platform/CNumber.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <functional>

namespace {

const char* const kUnitNames[] = {"mm %", "mil %", "inches %"};

// Gathers the report as UTF-8 bytes and formats each cell. It keeps a reference to the options, so
// they must outlive it, and Take moves the bytes out, so it comes last.
class CReportLines {
public:
    explicit CReportLines(const ReportOptions& options) : m_options(options) {}

    // A cell by the cell rule: padded to the column width and ended by at least one blank,
    // or, in comma mode, followed by ", " and quoted as CSV does when it holds a comma or a
    // double quote.
    void Cell(const QString& text)
    {
        if (m_options.comma) {
            if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))) {
                QString quoted = text;
                // Inner quotes are doubled before the outer ones are added: the text 5,6" becomes
                // "5,6""".
                quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                m_out += '"' + quoted.toUtf8() + '"';
            } else {
                m_out += text.toUtf8();
            }
            m_out += ", ";
            return;
        }
        // Padding comes before the UTF-8 conversion, so the width counts characters of the text
        // and not bytes. "R1" gets 14 blanks; a text of 16 or more characters gets none here and
        // needs the blank added below to stay apart from the next cell.
        m_out += text.leftJustified(CPlacementReport::kCellWidth).toUtf8();
        if (text.size() >= CPlacementReport::kCellWidth)
            m_out += ' ';
    }
    void Number(double v) { Cell(FormatCString("%g", v)); }
    // A length of the board (micrometres) by the number rule.
    void Length(std::int32_t value, std::int32_t origin, bool negate = false)
    {
        // Converting to double before subtracting avoids 32-bit overflow for coordinates far
        // apart. With value 12500 and origin 2500, 100 is passed on for conversion to the report's
        // units.
        const double v = ToDisplayUnits((double(value) - origin) * 0.01, m_options.units);
        Number(negate ? -v : v);
    }
    // A text written as it is: no padding, no separator.
    void Plain(const char* text) { m_out += text; }
    void EndLine() { m_out += "\r\n"; }
    QByteArray Take() { return std::move(m_out); }

private:
    const ReportOptions& m_options;
    QByteArray m_out;
};

void WriteHead(CReportLines& out, const CTavopcbDoc& doc, const ReportOptions& options,
               const QDate& date)
{
    out.Plain(options.solderPaste ? "% Tavo PCB Solder Paste Locations Report"
                                  : "% Tavo PCB Pick and Place Report");
    out.EndLine();
    // The date in English whatever the desktop's language, as the readers of the file expect.
    const QString source = QStringLiteral("% ") + doc.GetPathName() + QLatin1Char('\t') +
                           QLocale::c().toString(date, QStringLiteral("dddd, MMMM dd, yyyy"));
    // The temporary UTF-8 bytes live until the end of this statement, and Plain copies them before
    // that.
    out.Plain(source.toUtf8().constData());
    out.EndLine();
    out.Plain("% Dimensions in ");
    // The range check keeps an unexpected units value from indexing past the three names; such a
    // value writes no name.
    out.Plain(options.units >= 0 && options.units <= 2 ? kUnitNames[options.units] : "");
    out.Plain("%");
    out.EndLine();
}

// The footprints of the board in its object order.
void ForEachFootprint(const CTavopcbDoc& doc, const std::function<void(const cFootPrint&)>& fn)
{
    for (const auto& pObject : doc.GetObjects())
        if (pObject->ClassType() == cPCBObject::kTypeFootPrint)
            fn(static_cast<const cFootPrint&>(*pObject));
}

bool OnSide(const ReportOptions& options, bool bottom)
{
    return options.side == ReportOptions::kBothSides ||
           (options.side == ReportOptions::kTopSide && !bottom) ||
           (options.side == ReportOptions::kBottomSide && bottom);
}

void WritePickPlace(CReportLines& out, const CTavopcbDoc& doc, const ReportOptions& options)
{
    const bool both = options.side == ReportOptions::kBothSides;
    for (const char* header : {"Identifier", "Name", "X", "Y", "Z", "Rotation"})
        out.Cell(QString::fromLatin1(header));
    if (both)
        out.Cell(QStringLiteral("Side"));
    // With smdOnly each listed footprint is surface-mount, so the mounting column would say
    // nothing and is left out here and in the rows.
    if (!options.smdOnly)
        out.Plain("SMD/Through Hole");
    out.EndLine();
    out.EndLine();
    const CPoint origin = doc.GetOrigin();
    ForEachFootprint(doc, [&](const cFootPrint& fp) {
        const bool smd = fp.AllPadsSurfaceMount();
        if (!OnSide(options, fp.IsBottom()) || (options.smdOnly && !smd))
            return;
        out.Cell(fp.GetId());
        out.Cell(fp.GetName());
        // The second point lies 1000 units along the footprint's own X axis. After both are moved
        // to board coordinates, the first gives the position and the direction between them gives
        // the rotation.
        CPoint points[2] = {fp.GetOrigin(), {fp.GetOrigin().x + 1000, fp.GetOrigin().y}};
        fp.LocalToWorld(points, 2);
        out.Length(points[0].x, origin.x);
        out.Length(points[0].y, origin.y);
        // Depth is a height and not a board coordinate, so the design origin is not subtracted. A
        // footprint without a depth still writes an empty cell, which keeps the later columns in
        // place.
        if (fp.GetFlags() & cFootPrint::kFlagDepth)
            out.Number(ToDisplayUnits(fp.GetDepth() * 0.01, options.units));
        else
            out.Cell(QString());
        double rotation =
            AngleOf(double(points[1].y) - points[0].y, double(points[1].x) - points[0].x) * 0.1;
        // Brings negative angles into the positive range: -90 is reported as 270.
        if (rotation < 0)
            rotation += 360;
        out.Number(rotation);
        if (both)
            out.Cell(fp.IsBottom() ? QStringLiteral("Bottom") : QStringLiteral("Top"));
        if (!options.smdOnly)
            out.Plain(smd ? "SMD" : "Through");
        out.EndLine();
    });
}

void WriteSolderPaste(CReportLines& out, const CTavopcbDoc& doc, const ReportOptions& options)
{
    const bool both = options.side == ReportOptions::kBothSides;
    out.Cell(QStringLiteral("X"));
    out.Cell(QStringLiteral("Y"));
    if (both)
        out.Cell(QStringLiteral("Side"));
    out.EndLine();
    out.EndLine();
    const CPoint origin = doc.GetOrigin();
    ForEachFootprint(doc, [&](const cFootPrint& fp) {
        for (const auto& pChild : fp.GetChildren()) {
            if (pChild->ClassType() != cPCBObject::kTypePad)
                continue;
            const auto& pad = static_cast<const cPad&>(*pChild);
            if (pad.GetPadKind() != cPad::kSurfaceMount)
                continue;
            // The pad's layer on the board: a bottom-side footprint's children are read
            // through the mirror.
            const std::int32_t layer = fp.IsBottom() ? MirrorLayer(pad.GetLayer()) : pad.GetLayer();
            // The side is decided for each pad and not for its footprint, so one footprint can
            // have pads in both the top and the bottom report.
            const bool bottom = layer == kLayerBottom;
            if (!OnSide(options, bottom))
                continue;
            const CPoint c = pad.GetCenter();
            // The sign changes after the origin is subtracted, so X is mirrored about the design
            // origin: a bottom pad 30 to its right is written as -30. Top pads keep their sign.
            out.Length(c.x, origin.x, bottom && options.mirror);
            out.Length(c.y, origin.y);
            if (both)
                out.Cell(bottom ? QStringLiteral("Bottom") : QStringLiteral("Top"));
            out.EndLine();
        }
    });
}

} // namespace

QString CPlacementReport::ProposedPath(const QString& pathName, const QString& title,
                                       bool solderPaste)
{
    const QString extension = solderPaste ? QStringLiteral(".spt") : QStringLiteral(".pck");
    if (pathName.isEmpty()) {
        // A board never saved has no folder of its own; the program's current folder is
        // wherever the desktop started it.
        QString name = title;
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            name.truncate(dot);
        return QDir::home().filePath(name + extension);
    }
    // Only the file name is searched for a dot, so dots in folder names do no harm. "amp.v2.brd"
    // becomes "amp.v2.pck", and a name without a dot just gains the extension.
    const QFileInfo info(pathName);
    QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return info.dir().filePath(name + extension);
}

// The caller must set solderPaste first, since it decides which bit is read; the option belonging
// to the other report is left unchanged.
void CPlacementReport::ApplyFlags(std::int32_t flags, ReportOptions& options)
{
    options.side = flags & kFlagSideMask;
    options.comma = (flags & kFlagComma) != 0;
    if (options.solderPaste)
        options.mirror = (flags & kFlagMirror) != 0;
    else
        options.smdOnly = (flags & kFlagSmdOnly) != 0;
}

std::int32_t CPlacementReport::FlagsOf(const ReportOptions& options)
{
    std::int32_t flags = options.side & kFlagSideMask;
    if (options.comma)
        flags |= kFlagComma;
    // Only the bit of the chosen report is stored. A solder-paste report of the bottom side with
    // commas and mirroring gives 0x2 + 0x4 + 0x10 = 0x16, which ApplyFlags turns back into the
    // same options.
    if (options.solderPaste ? options.mirror : options.smdOnly)
        flags |= options.solderPaste ? kFlagMirror : kFlagSmdOnly;
    return flags;
}

QByteArray CPlacementReport::Write(const CTavopcbDoc& doc, const ReportOptions& options,
                                   const QDate& date)
{
    // One object takes both heading and rows, so the order of these calls is the order of the
    // text.
    CReportLines out(options);
    WriteHead(out, doc, options, date);
    if (options.solderPaste)
        WriteSolderPaste(out, doc, options);
    else
        WritePickPlace(out, doc, options);
    return out.Take();
}

QString CPlacementReport::OpenFailedMessage(const QString& path)
{
    return QStringLiteral("The file %1 could not be opened for writing").arg(path);
}
