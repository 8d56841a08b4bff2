#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>

class CTavopcbDoc;

// What the pick-and-place and solder-paste reports are asked for: the report options dialog
// edits it, the reports read it.
struct ReportOptions {
    static constexpr std::int32_t kBothSides = 0;
    static constexpr std::int32_t kTopSide = 1;
    static constexpr std::int32_t kBottomSide = 2;

    bool solderPaste = false; // the solder-paste report, else pick-and-place
    bool comma = false;       // cells separated by ", " instead of padded columns
    bool smdOnly = false;     // pick-and-place: only footprints whose pads are all SMD
    bool mirror = false;      // solder paste: X of bottom pads negated
    std::int32_t side = 0;    // kBothSides, kTopSide, kBottomSide
    std::int32_t units = 0;   // 0 mm, 1 mil, 2 inch
    QString path;             // the file written
};

// The pick-and-place report (".pck": one line per footprint with identifier, name, position,
// height, rotation, side and mounting) and the solder-paste report (".spt": one line per
// surface-mount pad with position and side). Lines end in CR LF; numbers are "%g" in the
// report's units relative to the design origin, in the C locale; texts are UTF-8. Assembly
// machines and their converters read these files by column or by comma, so the cell and
// number rules are fixed.
class CPlacementReport {
public:
    // Settings of each report: section, value "Flags" (default 0).
    static constexpr const char* kPickPlaceSection = "PickPlace";
    static constexpr const char* kSolderPasteSection = "SolderPasteReport";
    static constexpr const char* kFlagsEntry = "Flags";
    // Bits of "Flags".
    static constexpr std::int32_t kFlagSideMask = 0x3;
    static constexpr std::int32_t kFlagComma = 0x4;
    static constexpr std::int32_t kFlagSmdOnly = 0x8; // pick-and-place only
    static constexpr std::int32_t kFlagMirror = 0x10; // solder paste only
    // Column cells are padded to this many characters.
    static constexpr int kCellWidth = 16;

    // The report beside the board: its path with the file name's extension (from the file
    // name's last '.') replaced by ".pck" or ".spt"; a board never saved is named after its
    // title in the user's home folder.
    static QString ProposedPath(const QString& pathName, const QString& title, bool solderPaste);
    // The options kept in "Flags", and the "Flags" of the options.
    static void ApplyFlags(std::int32_t flags, ReportOptions& options);
    static std::int32_t FlagsOf(const ReportOptions& options);
    static const char* SectionOf(const ReportOptions& options)
    {
        return options.solderPaste ? kSolderPasteSection : kPickPlaceSection;
    }
    // The whole report of the board; the date is the one its source line names.
    static QByteArray Write(const CTavopcbDoc& doc, const ReportOptions& options,
                            const QDate& date);
    // The message of a file that cannot be written.
    static QString OpenFailedMessage(const QString& path);
};
