#include "interchange/CCamExport.h"

#include "document/CTavopcbDoc.h"
#include "interchange/CCamDevice.h"
#include "interchange/CCamFills.h"
#include "model/LayerTable.h"
#include "model/RunPieces.h"
#include "model/SPoly.h"
#include "model/cPlane.h"
#include "platform/AtomicFile.h"
#include "platform/CWorkerPool.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <exception>
#include <memory>
#include <set>

namespace {

constexpr int kFirstLayer = 1;
constexpr int kLastLayer = 31;

QString NoAmpersand(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// "%-18s\t".
QByteArray Column(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() < 18)
        bytes.append(QByteArray(18 - bytes.size(), ' '));
    return bytes + "\t";
}

// The board's planes in list order. A walk of a large board's list costs more than the rest
// of what is asked here, so a run walks it once.
std::vector<const cPlane*> PlanesOf(const CTavopcbDoc& doc)
{
    std::vector<const cPlane*> planes;
    auto pos = doc.GetFirstObjectPosition();
    while (const cPCBObject* p = doc.GetNextObject(pos))
        if (p->ClassType() == cPCBObject::kTypePlane)
            planes.push_back(static_cast<const cPlane*>(p));
    return planes;
}

// The layers of the planes whose fill is missing or out of date, one entry a plane in the
// order of the board: such a plane plots no copper.
std::vector<std::int32_t> StalePlaneLayers(const std::vector<const cPlane*>& planes)
{
    std::vector<std::int32_t> layers;
    for (const cPlane* plane : planes)
        if (plane->NeedsUpdate())
            layers.push_back(plane->GetLayer());
    return layers;
}

// The design-rule check's words for such a plane.
const char kStalePlane[] = "Warning - Power plane needs updating.";

// One file of a run, in the order of output.
struct CamFile {
    int entry;
    std::int32_t layer;
    bool drill;
};

// The exported files: plated holes, unplated holes, the layers 1 to 31 that the board
// enables, the board outline.
std::vector<CamFile> FilesOf(const CTavopcbDoc& doc, const CCamExport::Entries& entries)
{
    std::vector<CamFile> files;
    for (const auto& [entry, layer] : {std::pair{CCamExport::kPlatedEntry, kLayerPlatedHoles},
                                       {CCamExport::kUnplatedEntry, kLayerUnplatedHoles}})
        if (entries[std::size_t(entry)].IsExported())
            files.push_back({entry, layer, true});
    const std::uint32_t enabled = doc.GetEnabledLayers();
    for (int layer = kFirstLayer; layer <= kLastLayer; ++layer)
        if (layer != CCamExport::kOutlineEntry && (enabled & (1u << layer)) &&
            entries[std::size_t(layer)].IsExported())
            files.push_back({layer, layer, false});
    if (entries[CCamExport::kOutlineEntry].IsExported())
        files.push_back({CCamExport::kOutlineEntry, kLayerBoard, false});
    return files;
}

// The fills of the planes on the files' layers, in the order of the files and of the board,
// with the shapes kept for them; the mask of the layers that have one. waiting gets those
// of them with a fill whose kept shapes are not there yet in this mode.
std::uint32_t FillsOf(const std::vector<const cPlane*>& boardPlanes,
                      const std::vector<CamFile>& files, bool regions,
                      std::vector<const SPoly*>& sets, std::vector<CFillShapes*>& ready,
                      std::uint32_t& waiting)
{
    waiting = 0;
    std::vector<const cPlane*> planes;
    for (const cPlane* plane : boardPlanes)
        if (plane->GetFill())
            planes.push_back(plane);
    std::uint32_t layers = 0;
    for (const CamFile& file : files) {
        if (file.drill || file.entry == CCamExport::kOutlineEntry)
            continue;
        for (const cPlane* plane : planes) {
            if (plane->GetLayer() != file.layer || plane->GetFill()->IsEmpty())
                continue;
            sets.push_back(plane->GetFill());
            CFillShapes* pShapes = plane->GetFillShapes();
            ready.push_back(pShapes);
            layers |= 1u << file.layer;
            if (!pShapes || pShapes->GetFill() != plane->GetFill() ||
                pShapes->GetRegions() != regions || !pShapes->IsDone())
                waiting |= 1u << file.layer;
        }
    }
    return layers;
}

} // namespace

QString CCamExport::BaseName(const CTavopcbDoc& doc)
{
    QString base = doc.GetPathName().isEmpty() ? doc.GetTitle()
                                               : QFileInfo(doc.GetPathName()).completeBaseName();
    return base.isEmpty() ? QStringLiteral("File") : base;
}

QString CCamExport::DefaultFolder(const CTavopcbDoc& doc)
{
    return doc.GetPathName().isEmpty() ? QString() : QFileInfo(doc.GetPathName()).absolutePath();
}

CCamExport::Entries CCamExport::DefaultEntries(const QString& baseName)
{
    Entries entries(kEntryCount);
    entries[kPlatedEntry] = {CCamFileEntry::kExcellon | CCamFileEntry::kExport,
                             baseName + QStringLiteral(".drl")};
    for (int layer = kFirstLayer; layer <= kLastLayer; ++layer) {
        std::int32_t flags = CCamFileEntry::kGerber;
        if (kExportedLayers & (1u << layer))
            flags |= CCamFileEntry::kExport;
        entries[std::size_t(layer)] = {
            flags, baseName + QStringLiteral(".g%1").arg(layer, 2, 10, QLatin1Char('0'))};
    }
    entries[kUnplatedEntry] = {CCamFileEntry::kExcellon | CCamFileEntry::kExport,
                               baseName + QStringLiteral(".dru")};
    entries[kReportEntry] = {CCamFileEntry::kReport | CCamFileEntry::kExport,
                             baseName + QStringLiteral(".txt")};
    return entries;
}

CCamExportRequest CCamExport::MakeRequest(const CTavopcbDoc& doc)
{
    CCamExportRequest request;
    request.folder = DefaultFolder(doc);
    if (request.folder.isEmpty())
        request.folder = QDir::home().filePath(QStringLiteral("Gerber Files"));
    request.entries = DefaultEntries(BaseName(doc));
    request.options = CCamOptions::Load();
    request.layerMask = doc.GetEnabledLayers() | kAlwaysListed;
    return request;
}

QString CCamExport::CheckEntries(const Entries& entries)
{
    std::set<QString> names;
    for (const CCamFileEntry& e : entries) {
        if (!e.IsExported())
            continue;
        const QString& n = e.name;
        // A name edited in the list names a file in the chosen folder, nothing else.
        if (n.trimmed().isEmpty() || n.contains(QLatin1Char('/')) ||
            n.contains(QLatin1Char('\\')) || n.contains(QStringLiteral("..")) ||
            n == QStringLiteral(".") || n.contains(QChar(0)))
            return QStringLiteral("The file name \"%1\" is not a plain file name.").arg(n);
        if (!names.insert(n).second)
            return QStringLiteral("Two files are named \"%1\".").arg(n);
    }
    return QString();
}

QByteArray CCamExport::ReportText(const CTavopcbDoc& doc, const CCamOptions& options,
                                  const Entries& entries, const std::vector<int>& written,
                                  const QDate& date, const std::vector<std::int32_t>& stalePlanes)
{
    const auto has = [&](int entry) {
        return std::find(written.begin(), written.end(), entry) != written.end();
    };
    QByteArray r = "Tavo PCB Export Manufacturing Files Report\n\n";
    r += "File: " +
         (doc.GetPathName().isEmpty() ? QByteArray("Unsaved File")
                                      : QDir::toNativeSeparators(doc.GetPathName()).toUtf8()) +
         "\n";
    // The date in English whatever the user's language, as other programs read it.
    r += "Generated: " +
         QLocale::c().toString(date, QStringLiteral("dddd, MMMM dd, yyyy")).toUtf8() + "\n\n";
    r += "Number Format\n------------\n";
    r += options.FormatLine().toUtf8() + "\n\n";
    r += "Files Generated:\n";
    r += "Layer Name        \tLayer Type        \tFile Type         \tFile Name\n";
    r += "----------        \t----------        \t---------         \t---------\n";
    if (has(kPlatedEntry))
        r += "Plated Holes      \tDrill             \tExcellon          \t" +
             entries[kPlatedEntry].name.toUtf8() + "\n";
    if (has(kUnplatedEntry))
        r += "Unplated Holes    \tDrill             \tExcellon          \t" +
             entries[kUnplatedEntry].name.toUtf8() + "\n";
    for (int layer = kFirstLayer; layer <= kLastLayer; ++layer) {
        if (layer == kOutlineEntry || !has(layer))
            continue;
        r += Column(NoAmpersand(GetLayerName(layer))) + Column(GetLayerTypeName(layer)) +
             Column(QStringLiteral("Gerber RS274X")) + entries[std::size_t(layer)].name.toUtf8() +
             "\n";
    }
    if (has(kOutlineEntry))
        r += "Board Outline     \tBoard Definition  \tGerber RS274X     \t" +
             entries[kOutlineEntry].name.toUtf8() + "\n";
    bool first = true;
    for (const std::int32_t layer : stalePlanes) {
        if (layer == kOutlineEntry || !has(layer))
            continue;
        r += (first ? "\n" : "") + QByteArray(kStalePlane) + " (" +
             NoAmpersand(GetLayerName(layer)).toUtf8() + ")\n";
        first = false;
    }
    r.replace("\n", "\r\n");
    return r;
}

CCamExport::Result CCamExport::Run(const CTavopcbDoc& doc, const QString& folder,
                                   const Entries& entries, const CCamOptions& options,
                                   const CamMessageSink& sink, const QDate& date)
{
    Result result;
    if (entries.size() != std::size_t(kEntryCount)) {
        result.refused = true;
        result.error = QStringLiteral("The list of files is incomplete.");
        return result;
    }
    result.error = CheckEntries(entries);
    if (!result.error.isEmpty()) {
        result.refused = true;
        return result;
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        result.refused = true;
        result.error = QStringLiteral("The folder, \"%1\", does not exist.").arg(folder);
        return result;
    }
    const QDir dir(folder);
    const auto pathOf = [&](int entry) { return dir.filePath(entries[std::size_t(entry)].name); };

    if (sink)
        sink(QStringLiteral("\fWriting CAM files:\n"));
    const std::uint32_t word = options.OptionWord();
    const std::vector<CamFile> files = FilesOf(doc, entries);

    const bool regions = (word & CGerberWriter::kRegions) != 0;
    std::vector<const SPoly*> sets;
    std::vector<CFillShapes*> ready;
    const std::vector<const cPlane*> planes = PlanesOf(doc);
    const std::vector<std::int32_t> stalePlanes = StalePlaneLayers(planes);
    std::uint32_t waitingLayers = 0;
    const std::uint32_t fillLayers = FillsOf(planes, files, regions, sets, ready, waitingLayers);
    // Shapes under way in the other mode are given up; the next fills are shaped in this one.
    CFillShapes::SetPreferredRegions(regions);
    for (CFillShapes* pReady : ready)
        if (pReady && pReady->GetRegions() != regions)
            pReady->Cancel();
    const auto hasFill = [&](const CamFile& file) {
        return !file.drill && (fillLayers >> file.layer & 1) != 0;
    };
    const auto waits = [&](const CamFile& file) {
        return !file.drill && (waitingLayers >> file.layer & 1) != 0;
    };
    CCamFills fills;
    // The files are drawn side by side; the objects that may not draw beside others take
    // turns.
    std::mutex alone;

    struct Formed {
        std::unique_ptr<CCamDevice> device;
        QStringList messages; // what the device reported, for the sink
        bool written = false;
    };
    std::vector<Formed> formed(files.size());
    // Files with fills take them from those prepared; the others have none to take.
    const auto form = [&](std::size_t k) {
        const CamFile& file = files[k];
        auto device = std::make_unique<CCamDevice>();
        device->SetOrigin(doc.GetOrigin());
        device->SetDigits(options.IntegerDigits(), options.FractionDigits());
        device->SetOptions(file.drill ? (word | CGerberWriter::kDrill)
                                      : (word & ~CGerberWriter::kDrill));
        if (hasFill(file))
            device->SetFills(&fills);
        QStringList& messages = formed[k].messages;
        if (sink)
            device->SetMessageSink([&messages](const QString& text) { messages << text; });
        device->SetOutputPath(pathOf(file.entry));
        if (file.entry == kOutlineEntry) {
            device->SetLayer(kLayerBoard, 0);
            device->SelectPen(0, kOutlinePen, 0);
            const std::vector<CPoint> outline = doc.GetBoardOutline();
            if (!outline.empty())
                device->Polygon(outline.data(), static_cast<std::int32_t>(outline.size()),
                                &device->GetMatrix(), CGerberWriter::kOutline);
        } else {
            device->ExportLayer(doc, file.layer, &alone);
        }
        formed[k].device = std::move(device);
    };
    // The files of the list side by side, those with fills first: as tasks rather than the
    // items of one run, so that what a file does in parts (a plane's shapes are written so)
    // is shared by the pool too.
    const auto formEach = [&](std::vector<std::size_t> list) {
        std::stable_partition(list.begin(), list.end(),
                              [&](std::size_t k) { return hasFill(files[k]); });
        std::vector<CWorkerPool::Task> tasks;
        tasks.reserve(list.size());
        for (const std::size_t k : list)
            tasks.push_back(CWorkerPool::Instance().Submit([&form, k] { form(k); }));
        std::exception_ptr error;
        for (CWorkerPool::Task& task : tasks) {
            try {
                task.Wait();
            } catch (...) {
                if (!error)
                    error = std::current_exception();
            }
        }
        if (error)
            std::rethrow_exception(error);
    };

    // Closes the files drawn so far that follow closed ones, up to the first file not drawn
    // yet: each numbers on from the files before it. What they report stays in their message
    // lists, which are handed on in order.
    std::int32_t nextDCode = 10, nextTool = 1;
    std::size_t closed = 0;
    const auto closeDrawn = [&] {
        const std::size_t from = closed;
        for (; closed < files.size() && formed[closed].device; ++closed) {
            CCamDevice& device = *formed[closed].device;
            std::int32_t& next = files[closed].drill ? nextTool : nextDCode;
            device.SetFirstCode(next);
            next += device.GetCodeCount();
        }
        // Numbered in order, the files are independent: each is written on a thread of its
        // own.
        polymath::RunPieces(int(closed - from), [&](int piece) {
            Formed& f = formed[from + std::size_t(piece)];
            f.written = f.device->CloseFile();
            f.device.reset();
        });
    };
    std::vector<int> written;
    std::size_t reported = 0;
    const auto reportClosed = [&] {
        for (; reported < closed; ++reported) {
            const CamFile& file = files[reported];
            if (sink)
                for (const QString& message : formed[reported].messages)
                    sink(message);
            if (formed[reported].written) {
                written.push_back(file.entry);
                result.written << pathOf(file.entry);
            } else {
                result.failed << pathOf(file.entry);
            }
            if (file.entry == kOutlineEntry || file.drill)
                continue;
            // Below the file's line, once for each plane of the layer that plotted nothing.
            for (const std::int32_t planeLayer : stalePlanes)
                if (planeLayer == file.layer && sink)
                    sink(QString::fromLatin1(kStalePlane) + QStringLiteral("\n"));
        }
    };

    // The files that need not wait for shapes, then those that do.
    std::vector<std::size_t> first, then;
    for (std::size_t k = 0; k < files.size(); ++k)
        (waits(files[k]) ? then : first).push_back(k);
    if (sets.empty()) {
        formEach(first);
        closeDrawn();
        reportClosed();
    } else {
        // The plane fills still to be shaped are triangulated here while a task draws the
        // files: first those that need not wait, writing those it can, then those that wait
        // at their fill for the shapes. Nothing else draws meanwhile, and the files report
        // only into their own message lists. Without a free worker the files are drawn here
        // once every fill is ready.
        fills.Expect(sets, regions, ready);
        CWorkerPool::Task drawing = CWorkerPool::Instance().Submit([&] {
            formEach(first);
            closeDrawn();
            formEach(then);
            closeDrawn();
        });
        std::exception_ptr fillError;
        try {
            fills.Prepare();
        } catch (...) {
            fillError = std::current_exception();
        }
        drawing.Wait();
        if (fillError)
            std::rethrow_exception(fillError);
        reportClosed();
    }

    // The report comes last, so it names only the files that were written.
    if (entries[kReportEntry].IsExported()) {
        const QString path = pathOf(kReportEntry);
        QString error;
        if (WriteFileAtomically(path, ReportText(doc, options, entries, written, date, stalePlanes),
                                &error)) {
            result.reportPath = path;
            result.written << path;
            if (sink)
                sink(path + QStringLiteral("\n"));
        } else {
            result.failed << path;
            if (sink)
                sink(QStringLiteral("Could not open the file : ") + path + QStringLiteral(" (") +
                     error + QStringLiteral(")\n"));
        }
    }
    return result;
}
