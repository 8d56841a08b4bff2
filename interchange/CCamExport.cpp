#include "interchange/CCamExport.h"

#include "document/CTavopcbDoc.h"
#include "interchange/CCamDevice.h"
#include "interchange/CCamFills.h"
#include "model/LayerTable.h"
#include "model/SPoly.h"
#include "model/cPlane.h"
#include "platform/AtomicFile.h"
#include "platform/CWorkerPool.h"
#include "platform/HeapSettings.h"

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

// One run of the export over the checked entries.
//
// Who waits for whom: the files are drawn, each as a task of its own, first those that need
// no plane shapes still to be made, then those that do, which wait at their fill. Shapes
// already under way with their planes are waited for there, and the files are drawn from this
// thread; else a worker task draws them while this thread makes the shapes
// (CCamFills::Prepare). Whenever a group is drawn, the files drawn so far are numbered and
// closed in order, side by side. This thread then waits for the drawing, hands on what the
// files reported, and puts every file in place at once, or none.
class CCamExport::CExportRun {
public:
    CExportRun(const CTavopcbDoc& doc, const QString& folder, const CCamExport::Entries& entries,
               const CCamOptions& options, const CamMessageSink& sink, const QDate& date)
        : m_doc(doc), m_dir(folder), m_entries(entries), m_options(options), m_sink(sink),
          m_date(date), m_word(options.OptionWord()),
          m_regions((m_word & CGerberWriter::kRegions) != 0)
    {
    }

    CCamExport::Result Execute();

private:
    // A file of the run while it is drawn, closed and moved in.
    struct Formed {
        std::unique_ptr<CCamDevice> device;  // while drawn, until closed
        QStringList messages;                // what the device reported, for the sink
        std::unique_ptr<CStagedFile> staged; // written beside its target
        QString error;                       // why it was not
    };

    const CTavopcbDoc& m_doc;
    const QDir m_dir;
    const CCamExport::Entries& m_entries;
    const CCamOptions& m_options;
    const CamMessageSink& m_sink;
    const QDate m_date;
    const std::uint32_t m_word;
    const bool m_regions;

    std::vector<CamFile> m_files;
    std::vector<Formed> m_formed;
    std::vector<std::int32_t> m_stalePlanes;
    // The plane fills the files draw and the shapes kept for them; the layers that have
    // such fills, and those of them that wait for shapes still to be made.
    std::vector<const SPoly*> m_sets;
    std::vector<CFillShapes*> m_ready;
    std::uint32_t m_fillLayers = 0;
    std::uint32_t m_waitingLayers = 0;
    CCamFills m_fills;
    // The files are drawn side by side; the objects that may not draw beside others take
    // turns.
    std::mutex m_alone;
    // The next D-code and tool number, and the files closed so far, in order.
    std::int32_t m_nextDCode = 10;
    std::int32_t m_nextTool = 1;
    std::size_t m_closed = 0;

    QString PathOf(int entry) const { return m_dir.filePath(m_entries[std::size_t(entry)].name); }
    bool HasFill(const CamFile& file) const
    {
        return !file.drill && (m_fillLayers >> file.layer & 1) != 0;
    }
    bool Waits(const CamFile& file) const
    {
        return !file.drill && (m_waitingLayers >> file.layer & 1) != 0;
    }
    void Output(const QString& text) const
    {
        if (m_sink)
            m_sink(text);
    }

    // The files, the planes that plot nothing, the fills and which files wait for shapes;
    // shapes under way in the other mode are given up.
    void Plan();
    // Draws file k into a device of its own; files with fills take them from those prepared.
    void Draw(std::size_t k);
    // The files of the list side by side, those with fills first: as tasks rather than the
    // items of one run, so that what a file does in parts (a plane's shapes are written so)
    // is shared by the pool too.
    void DrawEach(std::vector<std::size_t> list);
    // Numbers and closes the files drawn so far that follow closed ones, up to the first file
    // not drawn yet: each numbers on from the files before it, and then they are written side
    // by side. What they report stays in their message lists.
    void CloseDrawn();
    // Every file drawn and closed: here without fills to shape, else on a worker task while
    // this thread shapes them.
    void DrawAndClose();
    // The files' messages and a warning below each plane's layer that plots nothing, in
    // order; the entries of the files written.
    std::vector<int> HandOnMessages() const;
    // The report of the files written, beside its target; null when it was not exported or
    // could not be written (failures names it).
    std::unique_ptr<CStagedFile> StageReport(const std::vector<int>& written,
                                             QStringList& failures) const;
};

void CCamExport::CExportRun::Plan()
{
    m_files = FilesOf(m_doc, m_entries);
    m_formed.resize(m_files.size());
    const std::vector<const cPlane*> planes = PlanesOf(m_doc);
    m_stalePlanes = StalePlaneLayers(planes);
    m_fillLayers = FillsOf(planes, m_files, m_regions, m_sets, m_ready, m_waitingLayers);
    for (CFillShapes* pReady : m_ready)
        if (pReady && pReady->GetRegions() != m_regions)
            pReady->Cancel();
}

void CCamExport::CExportRun::Draw(std::size_t k)
{
    const CamFile& file = m_files[k];
    auto device = std::make_unique<CCamDevice>();
    device->SetStaging(true);
    device->SetOrigin(m_doc.GetOrigin());
    device->SetDigits(m_options.IntegerDigits(), m_options.FractionDigits());
    device->SetOptions(file.drill ? (m_word | CGerberWriter::kDrill)
                                  : (m_word & ~CGerberWriter::kDrill));
    if (HasFill(file))
        device->SetFills(&m_fills);
    QStringList& messages = m_formed[k].messages;
    if (m_sink)
        device->SetMessageSink([&messages](const QString& text) { messages << text; });
    device->SetOutputPath(PathOf(file.entry));
    if (file.entry == CCamExport::kOutlineEntry) {
        device->SetLayer(kLayerBoard, 0);
        device->SelectPen(0, CCamExport::kOutlinePen, 0);
        const std::vector<CPoint> outline = m_doc.GetBoardOutline();
        if (!outline.empty())
            device->Polygon(outline.data(), static_cast<std::int32_t>(outline.size()),
                            &device->GetMatrix(), CGerberWriter::kOutline);
    } else {
        device->ExportLayer(m_doc, file.layer, &m_alone);
    }
    m_formed[k].device = std::move(device);
}

void CCamExport::CExportRun::DrawEach(std::vector<std::size_t> list)
{
    // A single file is drawn here, as its task would keep this thread waiting.
    if (list.size() == 1) {
        Draw(list.front());
        return;
    }
    std::stable_partition(list.begin(), list.end(),
                          [&](std::size_t k) { return HasFill(m_files[k]); });
    std::vector<CWorkerPool::Task> tasks;
    tasks.reserve(list.size());
    for (const std::size_t k : list)
        tasks.push_back(CWorkerPool::Instance().Submit([this, k] { Draw(k); }));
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
}

void CCamExport::CExportRun::CloseDrawn()
{
    const std::size_t from = m_closed;
    for (; m_closed < m_files.size() && m_formed[m_closed].device; ++m_closed) {
        CCamDevice& device = *m_formed[m_closed].device;
        std::int32_t& next = m_files[m_closed].drill ? m_nextTool : m_nextDCode;
        device.SetFirstCode(next);
        next += device.GetCodeCount();
    }
    CWorkerPool::Instance().Run(int(m_closed - from), [&](int piece) {
        Formed& f = m_formed[from + std::size_t(piece)];
        f.device->CloseFile();
        f.staged = f.device->TakeStagedFile();
        f.error = f.device->GetError();
        f.device.reset();
    });
}

void CCamExport::CExportRun::DrawAndClose()
{
    std::vector<std::size_t> first, then;
    for (std::size_t k = 0; k < m_files.size(); ++k)
        (Waits(m_files[k]) ? then : first).push_back(k);
    const auto drawAll = [&] {
        DrawEach(first);
        CloseDrawn();
        // The files closed so far are freed on the heaps of the workers that drew them,
        // where the triangulation of a fill's shapes, which the files still to be drawn wait
        // for and the largest block of work in the program, takes none of it: given back, it
        // is not held beside the triangulation's own.
        if (!then.empty())
            ReleaseFreeMemory();
        DrawEach(then);
        CloseDrawn();
    };
    m_fills.Expect(m_sets, m_regions, m_ready);
    // With every fill's shapes under way, the files that wait for them wait here, and the
    // workers are left to the shapes: the other files are drawn once the shapes' work is down
    // to its one thread, the rest of which takes longer than all the rest of the output.
    if (!m_fills.Computes()) {
        for (const CFillShapes* pReady : m_ready)
            if (pReady)
                pReady->WaitUntilAlone();
        drawAll();
        return;
    }
    // Without a free worker the files are drawn here once every fill is ready.
    CWorkerPool::Task drawing = CWorkerPool::Instance().Submit(drawAll);
    std::exception_ptr fillError;
    try {
        m_fills.Prepare();
    } catch (...) {
        fillError = std::current_exception();
    }
    drawing.Wait();
    if (fillError)
        std::rethrow_exception(fillError);
}

std::vector<int> CCamExport::CExportRun::HandOnMessages() const
{
    std::vector<int> written;
    for (std::size_t k = 0; k < m_files.size(); ++k) {
        const CamFile& file = m_files[k];
        for (const QString& message : m_formed[k].messages)
            Output(message);
        if (m_formed[k].staged)
            written.push_back(file.entry);
        if (file.entry == CCamExport::kOutlineEntry || file.drill)
            continue;
        // Below the file's line, once for each plane of the layer that plotted nothing.
        for (const std::int32_t planeLayer : m_stalePlanes)
            if (planeLayer == file.layer)
                Output(QString::fromLatin1(kStalePlane) + QStringLiteral("\n"));
    }
    return written;
}

std::unique_ptr<CStagedFile> CCamExport::CExportRun::StageReport(const std::vector<int>& written,
                                                                 QStringList& failures) const
{
    if (!m_entries[CCamExport::kReportEntry].IsExported())
        return nullptr;
    const QString path = PathOf(CCamExport::kReportEntry);
    const QByteArray text =
        CCamExport::ReportText(m_doc, m_options, m_entries, written, m_date, m_stalePlanes);
    auto pFile = std::make_unique<CStagedFile>(path);
    QString error;
    if (pFile->Open(&error) && pFile->Write(text.constData(), text.size(), &error) &&
        pFile->Finish(&error)) {
        Output(path + QStringLiteral("\n"));
        return pFile;
    }
    Output(QStringLiteral("Could not write the file : ") + path + QStringLiteral(" (") + error +
           QStringLiteral(")\n"));
    failures << QDir::toNativeSeparators(path) + QStringLiteral(": ") + error;
    return nullptr;
}

CCamExport::Result CCamExport::CExportRun::Execute()
{
    CCamExport::Result result;
    Output(QStringLiteral("\fWriting CAM files:\n"));
    Plan();
    try {
        DrawAndClose();
    } catch (const std::bad_alloc&) {
        Output(QStringLiteral("Out of memory: no file was written.\n"));
        throw;
    }
    // The report comes last, naming the files written.
    const std::vector<int> written = HandOnMessages();
    QStringList paths, failures;
    std::vector<CStagedFile*> staged;
    for (std::size_t k = 0; k < m_files.size(); ++k) {
        paths << PathOf(m_files[k].entry);
        if (m_formed[k].staged)
            staged.push_back(m_formed[k].staged.get());
        else
            failures << QDir::toNativeSeparators(paths.back()) + QStringLiteral(": ") +
                            m_formed[k].error;
    }
    const std::unique_ptr<CStagedFile> report = StageReport(written, failures);
    if (report)
        staged.push_back(report.get());
    if (m_entries[CCamExport::kReportEntry].IsExported())
        paths << PathOf(CCamExport::kReportEntry);
    QString error, failed;
    if (failures.isEmpty() && !CStagedFile::CommitAll(staged, &error, &failed))
        failures << QDir::toNativeSeparators(failed) + QStringLiteral(": ") + error;
    if (failures.isEmpty()) {
        result.written = paths;
        if (report)
            result.reportPath = PathOf(CCamExport::kReportEntry);
        return result;
    }
    // Files of two runs side by side would make a board of two boards' layers.
    result.failed = paths;
    result.failure =
        QStringLiteral("No manufacturing file was written, and the files in %1 are "
                       "as they were, since these could not be written:\n%2")
            .arg(QDir::toNativeSeparators(m_dir.path()), failures.join(QLatin1Char('\n')));
    Output(QStringLiteral("No file was replaced.\n"));
    return result;
}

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
    return CExportRun(doc, folder, entries, options, sink, date).Execute();
}
