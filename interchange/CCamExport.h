#pragma once

#include "interchange/CCamOptions.h"
#include "interchange/CGerberWriter.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class CTavopcbDoc;

// One output of the manufacturing export.
struct CCamFileEntry {
    static constexpr std::int32_t kTypeMask = 0x7;
    static constexpr std::int32_t kGerber = 1;
    static constexpr std::int32_t kExcellon = 2;
    static constexpr std::int32_t kReport = 3;
    static constexpr std::int32_t kExport = 0x8;

    std::int32_t flags = 0;
    QString name; // file name without folder

    std::int32_t Type() const { return flags & kTypeMask; }
    bool IsExported() const { return (flags & kExport) != 0; }
    void SetExported(bool on) { flags = on ? (flags | kExport) : (flags & ~kExport); }
};

// What one run of the export is given: the folder, the 34 entries, the number format, and the
// layers offered in the list (the board's enabled layers with the holes and the board).
struct CCamExportRequest {
    QString folder;
    std::vector<CCamFileEntry> entries;
    CCamOptions options;
    std::uint32_t layerMask = 0;
};

// The manufacturing export of a board: the drill files of plated and unplated holes, a
// Gerber file per chosen layer, the board outline and a report naming what was written.
class CCamExport {
public:
    // The 34 entries: [0] plated holes, [1]..[31] the layer of that index ([26] the board
    // outline), [32] unplated holes, [33] the report.
    static constexpr int kEntryCount = 34;
    static constexpr int kPlatedEntry = 0;
    static constexpr int kOutlineEntry = 26;
    static constexpr int kUnplatedEntry = 32;
    static constexpr int kReportEntry = 33;
    // Layers whose rows start exported: copper, overlays, solder masks and the board.
    static constexpr std::uint32_t kExportedLayers = 0x47FFFFF;
    // Rows always offered besides the enabled layers: holes and the board.
    static constexpr std::uint32_t kAlwaysListed = 0x4000001;
    // Pen of the board outline, micrometres.
    static constexpr std::int32_t kOutlinePen = 10;

    using Entries = std::vector<CCamFileEntry>;

    // The base of the file names: the board file's name without extension, or the title of a
    // board never saved; "File" when both are empty.
    static QString BaseName(const CTavopcbDoc& doc);
    // The board file's folder; empty for a board never saved.
    static QString DefaultFolder(const CTavopcbDoc& doc);
    // "base.drl", "base.g01" .. "base.g31", "base.dru", "base.txt", with the export bits the
    // Layers page starts with.
    static Entries DefaultEntries(const QString& baseName);

    // The request the sheet starts from: the board file's folder (a folder "Gerber Files" in
    // the home folder for a board never saved), the default entries named after the board,
    // the stored options.
    static CCamExportRequest MakeRequest(const CTavopcbDoc& doc);

    // Empty when every exported entry is a plain file name and no two share one; else the
    // reason, and nothing may be written.
    static QString CheckEntries(const Entries& entries);

    struct Result {
        bool refused = false; // entries or folder refused: nothing written
        QString error;        // why, when refused
        QStringList written;  // paths written, in order of output
        QStringList failed;   // paths not written, in order of output
        QString reportPath;   // the report, when it was written
        // When some file could not be written: which and why, for a message box (no file of
        // the run was written then).
        QString failure;
    };

    // Writes the exported entries into folder: plated holes, unplated holes, Gerber layers
    // 1 to 31 that the board enables, the board outline, and last the report of what was
    // written. Every file is replaced, or none is: each is written beside its target first,
    // and they are put in place together once all could be. The sink receives the output
    // window's lines; a plane whose fill is missing or out of date plots no copper, and gets
    // a warning below its layer's file. On a board with filled planes a worker thread draws
    // the files while this one triangulates the fills, and files numbered in turn are written
    // side by side; the sink is called, and the result lists the files, in the same order all
    // the same. Out of memory, the run ends with no file replaced and std::bad_alloc goes on.
    static Result Run(const CTavopcbDoc& doc, const QString& folder, const Entries& entries,
                      const CCamOptions& options, const CamMessageSink& sink,
                      const QDate& date = QDate::currentDate());

private:
    class CExportRun;
    // The report's text with CR LF line ends; after the files, a warning for each layer of
    // stalePlanes (the layers of the planes that plotted nothing, in list order).
    static QByteArray ReportText(const CTavopcbDoc& doc, const CCamOptions& options,
                                 const Entries& entries, const std::vector<int>& writtenEntries,
                                 const QDate& date, const std::vector<std::int32_t>& stalePlanes);
};
