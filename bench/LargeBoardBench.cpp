// Every step a user waits for on a large board, each on the benchmark board opened from its
// file as the program opens it: load, save, the ground plane's fill, the full design-rule
// check, Gerber and drill output (right after the fill, and after an idle pause in which the
// fill's shapes were worked out in the background), the longest connectivity idle step of a
// full regroup, and the longest idle step a user meets: right after opening a board saved with
// its fill, the regroup and the check of the fill read.
// Each timed step runs on a board just opened (with the steps it needs first, untimed), as the
// user meets it, and every size is timed that way, so the figures of the sizes compare: a step
// repeated on one board runs warm, and a size that fits few iterations in the time would be
// timed colder than one that fits many; for the same reason a closed board gives its free memory
// back, as in the program, so no step runs on a heap that the one before grew. Timed at N = 30,
// 60 and 90 (14,400, 57,600 and 129,600 pads), in nine rounds of every step at each size (with
// no filter or repetitions given); after the runs each step's time at N = 60 and N = 90 (the
// median of the nine) against its target and its growth from the size before (the median of
// the rounds' ratios) are printed (N = 30 to 60 is 4 times the pads, n log n growth stays
// within 4.6; N = 60 to 90 is 2.25 times, within 2.6).
//
// --peak=<file>: opens the board file, fills its plane, checks it and writes its CAM files,
// then prints the process's peak memory (the default run prints it at N = 60 and 90 last,
// against its bound); --write=<N>,<file> saves the benchmark board there.
// --step=<load|save|fill|drc|cam|campause|idle|firstidle>,<file> runs one step once on the
// opened board (campause: Gerber and drill once the fill's shapes are there; firstidle: the idle
// passes right after the open, a plane's fill read with the board checked too), inside
// RunProfiledStep (for callgrind's --toggle-collect). --results=<file> prints what the steps
// produce on the opened board: a digest of the saved bytes, every object's group, net and
// ratsnest line after a full regroup and after the check, and the check's records; two builds
// are compared by the difference of their outputs. --files=<file>,<folder> fills the opened
// board's plane, saves the board as filled.pcb in the folder and writes the CAM files beside it,
// so that the files can be compared byte for byte after a change.

#include "bench/BenchBoard.h"
#include "document/CDRCTask.h"
#include "document/CTavopcbDoc.h"
#include "interchange/CCamExport.h"
#include "model/CDRCError.h"
#include "model/CDRCErrorList.h"
#include "model/CFillShapes.h"
#include "model/CGroup.h"
#include "model/Triangulate.h"
#include "model/cFootPrint.h"
#include "model/cNet.h"
#include "model/cPlane.h"
#include "platform/HeapSettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The rules the vias meet (see DRCBench.cpp): the check then reports only the N x N - 1
// "Incomplete net : 'GND'" records.
void LowerViaRules(CTavopcbDoc& doc)
{
    DesignRuleValues rules = doc.GetDesignRules();
    rules.Value(DesignRule::kViaSize) = 600;
    rules.Value(DesignRule::kViaHole) = 300;
    rules.Value(DesignRule::kHoleToPad) = 150;
    doc.SetDesignRules(rules);
}

bool WriteBoard(std::int32_t n, const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(MakeBenchBoard(n)->StoreToBytes()) > 0;
}

// One saved board per N for the whole run.
const QString& BoardFile(std::int32_t n)
{
    static QTemporaryDir dir;
    static std::map<std::int32_t, QString> paths;
    auto it = paths.find(n);
    if (it == paths.end()) {
        const QString path = dir.filePath(QStringLiteral("bench%1.pcb").arg(n));
        if (!WriteBoard(n, path))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        it = paths.emplace(n, path).first;
    }
    return it->second;
}

std::unique_ptr<CTavopcbDoc> Open(const QString& path)
{
    auto doc = std::make_unique<CTavopcbDoc>();
    if (!doc->OnOpenDocument(path))
        return nullptr;
    return doc;
}

// The board goes, and the heap's free memory with it, as when the program closes a board: each
// step then starts from the heap that a board just opened meets, whatever ran before it.
void Close(std::unique_ptr<CTavopcbDoc>& doc)
{
    doc.reset();
    ReleaseFreeMemory();
}

void Regroup(CTavopcbDoc& doc)
{
    doc.MarkConnectivityDirty();
    while (doc.ConnectivityIdleStep()) {
    }
}

bool Fill(CTavopcbDoc& doc)
{
    return BenchBoardPlane(doc).Update() == cPlane::UpdateResult::Filled;
}

std::size_t Check(CTavopcbDoc& doc)
{
    CDRCTask task;
    task.Start(doc);
    while (task.Step()) {
    }
    return doc.GetErrorList().GetCount();
}

// The default number format (3.4 in millimetres) holds coordinates below 1 m; from N = 45 on
// the board is wider, and the files take four integer digits.
std::size_t WriteCam(const CTavopcbDoc& doc, const QString& folder)
{
    CCamOptions options;
    if (std::abs(doc.GetBoardRect().Width()) >= 1000000)
        options.integerDigitsIndex = 2;
    const auto result = CCamExport::Run(
        doc, folder, CCamExport::DefaultEntries(QStringLiteral("bench")), options, {});
    return result.failed.isEmpty() ? result.written.size() : 0;
}

// The longest of the calls of step until one says there is no more, in seconds.
template <typename StepFn> double LongestStep(StepFn&& step)
{
    using Clock = std::chrono::steady_clock;
    double longest = 0;
    for (bool more = true; more;) {
        const Clock::time_point start = Clock::now();
        more = step();
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return longest;
}

double LongestIdleStep(CTavopcbDoc& doc)
{
    doc.ClearConnectivity(false);
    doc.MarkConnectivityDirty();
    return LongestStep([&] { return doc.ConnectivityIdleStep(); });
}

// The board saved with its plane filled, as a user saves it, beside BoardFile's: opened, it has
// the fill it read checked against its copper in the idle passes too. One per N for the run.
const QString& FilledBoardFile(std::int32_t n)
{
    static std::map<std::int32_t, QString> paths;
    auto it = paths.find(n);
    if (it == paths.end()) {
        const QString path =
            QFileInfo(BoardFile(n)).dir().filePath(QStringLiteral("filled%1.pcb").arg(n));
        auto doc = Open(BoardFile(n));
        bool written = false;
        if (doc) {
            Regroup(*doc);
            written = Fill(*doc) && doc->OnSaveDocument(path);
            Close(doc);
        }
        if (!written)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        it = paths.emplace(n, path).first;
    }
    return it->second;
}

// The idle passes after a fresh open, each step as the program's idle loop makes it for one
// board (its connectivity, then its plane checks): the longest step, in seconds.
double LongestFirstIdleStep(CTavopcbDoc& doc)
{
    return LongestStep([&] { return doc.IdleStep(); });
}

std::int32_t N(const benchmark::State& state)
{
    return static_cast<std::int32_t>(state.range(0));
}

void Counters(benchmark::State& state)
{
    state.counters["pads"] = static_cast<double>(16 * state.range(0) * state.range(0));
}

void BM_Load(benchmark::State& state)
{
    const QString& path = BoardFile(N(state));
    for (auto _ : state) {
        auto doc = Open(path);
        if (!doc)
            state.SkipWithError("load failed");
        state.PauseTiming();
        Close(doc);
        state.ResumeTiming();
    }
    Counters(state);
}

// Runs prepare (untimed) on a board just opened, then times step; the board is closed untimed.
template <typename Prepare, typename StepFn>
void TimeOnOpenedBoard(benchmark::State& state, Prepare&& prepare, StepFn&& step)
{
    const QString& path = BoardFile(N(state));
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = Open(path);
        const bool prepared = doc && prepare(*doc);
        state.ResumeTiming();
        if (!prepared) {
            state.SkipWithError("the board could not be opened and prepared");
            break;
        }
        if (!step(*doc))
            state.SkipWithError("the step failed");
        state.PauseTiming();
        // A closed board's fill shapes are still worked out on the pool when their work has
        // begun: waited for here, they take no threads from the next step timed.
        if (CFillShapes* pShapes = BenchBoardPlane(*doc).GetFillShapes())
            pShapes->Wait();
        Close(doc);
        state.ResumeTiming();
    }
    Counters(state);
}

void BM_Save(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.pcb"));
    TimeOnOpenedBoard(
        state, [](CTavopcbDoc&) { return true; },
        [&](CTavopcbDoc& doc) { return doc.OnSaveDocument(path); });
}

void BM_PlaneFill(benchmark::State& state)
{
    TimeOnOpenedBoard(
        state,
        [](CTavopcbDoc& doc) {
            Regroup(doc);
            return true;
        },
        [](CTavopcbDoc& doc) { return Fill(doc); });
}

void BM_DesignRuleCheck(benchmark::State& state)
{
    std::size_t errors = 0;
    TimeOnOpenedBoard(
        state,
        [](CTavopcbDoc& doc) {
            LowerViaRules(doc);
            return true;
        },
        [&](CTavopcbDoc& doc) {
            errors = Check(doc);
            return true;
        });
    state.counters["errors"] = static_cast<double>(errors);
}

// Nanoseconds the triangulator's calls have taken since the watch was installed; the calls
// run one at a time, so one start serves them all.
std::atomic<std::int64_t> g_triangulatorNanoseconds{0};

void WatchTriangulator(bool starting)
{
    static std::chrono::steady_clock::time_point start;
    const auto now = std::chrono::steady_clock::now();
    if (starting)
        start = now;
    else
        g_triangulatorNanoseconds.fetch_add(
            std::chrono::duration_cast<std::chrono::nanoseconds>(now - start).count(),
            std::memory_order_relaxed);
}

double TriangulatorSeconds()
{
    return static_cast<double>(g_triangulatorNanoseconds.load(std::memory_order_relaxed)) * 1e-9;
}

void GerberAndDrill(benchmark::State& state, bool pause)
{
    QTemporaryDir dir;
    std::size_t files = 0;
    // The triangulator's time for the fill's shapes, which right after the fill is spent
    // mostly while the output waits.
    double triangulatorBefore = 0, triangulatorSeconds = 0;
    const TriangulatorWatch previousWatch = SetTriangulatorWatch(&WatchTriangulator);
    TimeOnOpenedBoard(
        state,
        [&, pause](CTavopcbDoc& doc) {
            triangulatorBefore = TriangulatorSeconds();
            Regroup(doc);
            if (!Fill(doc))
                return false;
            // The pause lasts until the fill's shapes are there, as after a user's idle time.
            CFillShapes* pShapes = BenchBoardPlane(doc).GetFillShapes();
            return !pause || (pShapes && pShapes->Wait());
        },
        [&](CTavopcbDoc& doc) {
            files = WriteCam(doc, dir.path());
            triangulatorSeconds += TriangulatorSeconds() - triangulatorBefore;
            return files > 0;
        });
    SetTriangulatorWatch(previousWatch);
    state.counters["files"] = static_cast<double>(files);
    state.counters["triangulator_ms"] =
        benchmark::Counter(triangulatorSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_GerberAndDrill(benchmark::State& state)
{
    GerberAndDrill(state, false);
}

void BM_GerberAndDrillAfterPause(benchmark::State& state)
{
    GerberAndDrill(state, true);
}

// The figure is the longest step of each regroup (manual time).
void BM_LongestIdleStep(benchmark::State& state)
{
    auto doc = Open(BoardFile(N(state)));
    for (auto _ : state)
        state.SetIterationTime(LongestIdleStep(*doc));
    Close(doc);
    Counters(state);
}

// The figure is the longest idle step after opening the board saved with its fill (manual
// time): every iteration opens it afresh, untimed, as the user meets it.
void BM_FirstIdleStep(benchmark::State& state)
{
    const QString& path = FilledBoardFile(N(state));
    for (auto _ : state) {
        auto doc = Open(path);
        if (!doc) {
            state.SkipWithError("the board could not be opened");
            break;
        }
        state.SetIterationTime(LongestFirstIdleStep(*doc));
        // The check of the fill read goes on on the pool: waited for by the close.
        Close(doc);
    }
    Counters(state);
}

// The steps work on the worker pool too: the number of iterations goes by the time they take,
// not by this thread's processor time.
BENCHMARK(BM_Load)->Arg(30)->Arg(60)->Arg(90)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(30)->Arg(60)->Arg(90)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaneFill)->Arg(30)->Arg(60)->Arg(90)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignRuleCheck)
    ->Arg(30)
    ->Arg(60)
    ->Arg(90)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GerberAndDrill)
    ->Arg(30)
    ->Arg(60)
    ->Arg(90)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GerberAndDrillAfterPause)
    ->Arg(30)
    ->Arg(60)
    ->Arg(90)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongestIdleStep)
    ->Arg(30)
    ->Arg(60)
    ->Arg(90)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstIdleStep)
    ->Arg(30)
    ->Arg(60)
    ->Arg(90)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The console output, then each step's time at N = 60 and 90 (the median of its repetitions)
// against its target and its growth from the size before. Right after a fill, Gerber and drill
// wait for the fill's triangulation, which no target bounds by itself: the rest of their work
// is bounded instead, at 20 % of the triangulator's own time in the same repetitions.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    // The run's context is shown once, however many times the cases are run.
    bool ReportContext(const Context& context) override
    {
        if (!m_contextShown) {
            m_contextShown = true;
            return ConsoleReporter::ReportContext(context);
        }
        name_field_width_ = std::max(name_field_width_, context.name_field_width);
        return true;
    }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                const std::string& name = run.run_name.function_name;
                const std::string& n = run.run_name.args;
                m_seconds[name][n].push_back(run.GetAdjustedRealTime() /
                                             benchmark::GetTimeUnitMultiplier(run.time_unit));
                if (const auto it = run.counters.find("triangulator_ms"); it != run.counters.end())
                    m_triangulatorSeconds[name][n].push_back(it->second.value * 1e-3);
            }
    }
    void PrintTargets()
    {
        // Seconds by step and N; a negative target means none, 0 the triangulator's time and 20 %.
        static const std::map<std::string, std::map<std::string, double>> targets = {
            {"BM_Load", {{"60", 0.3}, {"90", 1.0}}},
            {"BM_Save", {{"60", 0.3}, {"90", 1.0}}},
            {"BM_PlaneFill", {{"60", 1.0}, {"90", 1.0}}},
            {"BM_DesignRuleCheck", {{"60", 0.5}, {"90", 1.0}}},
            {"BM_GerberAndDrill", {{"60", 0}, {"90", 0}}},
            {"BM_GerberAndDrillAfterPause", {{"60", 0.3}, {"90", 0.4}}},
            {"BM_LongestIdleStep", {{"60", 0.016}, {"90", -1}}},
            {"BM_FirstIdleStep", {{"60", 0.008}, {"90", 0.016}}}};
        static const std::pair<const char*, const char*> steps[] = {{"30", "60"}, {"60", "90"}};
        static const std::map<std::string, double> maxGrowth = {{"60", 4.6}, {"90", 2.6}};
        for (const auto& [name, byN] : m_seconds) {
            for (const auto& [from, to] : steps) {
                const auto small = byN.find(from), large = byN.find(to);
                if (large == byN.end())
                    continue;
                const double seconds = Median(large->second);
                double target = targets.at(name).at(to);
                std::printf("%-28s N = %s: %8.1f ms", name.c_str(), to, seconds * 1e3);
                if (target == 0) {
                    const std::vector<double>& alone = m_triangulatorSeconds[name][to];
                    target = alone.empty() ? -1 : 1.2 * Median(alone);
                    if (!alone.empty())
                        std::printf(" (triangulator %6.1f ms)", Median(alone) * 1e3);
                }
                if (target > 0)
                    std::printf(" (target %6.1f ms, %s)", target * 1e3,
                                seconds <= target ? "met" : "NOT met");
                if (small != byN.end() && Median(small->second) > 0) {
                    const double growth = Growth(small->second, large->second);
                    const double most = maxGrowth.at(to);
                    std::printf("; N = %s -> %s: %.2f times (%s)", from, to, growth,
                                growth <= most ? "met" : "NOT met");
                }
                std::printf("\n");
            }
        }
    }

private:
    // Repetitions taken in rounds pair up, each size's k-th right after the one before it, and
    // the growth is the median of the pairs' ratios: the machine's speed changes over seconds,
    // and what a pair shares cancels out.
    static double Growth(const std::vector<double>& small, const std::vector<double>& large)
    {
        if (small.size() != large.size())
            return Median(large) / Median(small);
        std::vector<double> ratios;
        for (std::size_t k = 0; k < small.size(); ++k)
            ratios.push_back(large[k] / small[k]);
        return Median(ratios);
    }
    static double Median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }

    // Each repetition's time, by step and N, and the triangulator's share of it.
    std::map<std::string, std::map<std::string, std::vector<double>>> m_seconds;
    std::map<std::string, std::map<std::string, std::vector<double>>> m_triangulatorSeconds;
    bool m_contextShown = false;
};

// The most this process's memory has held since it started its program: the system's own
// count of a process's peak takes over that of the process it was forked from, as the default
// run's children are.
long PeakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

int Peak(const QString& path)
{
    const auto doc = Open(path);
    if (!doc)
        return 1;
    LowerViaRules(*doc);
    Regroup(*doc);
    if (!Fill(*doc))
        return 1;
    const std::size_t errors = Check(*doc);
    QTemporaryDir dir;
    const std::size_t files = WriteCam(*doc, dir.path());
    std::printf("%zu error record(s), %zu CAM file(s); peak memory %.1f MiB\n", errors, files,
                static_cast<double>(PeakKiB()) / 1024.0);
    return 0;
}

// The peak of --peak at N = 60 and 90 against its bound, each run in a process of its own, so
// that neither the timed steps nor the other size count in it.
void PrintPeaks()
{
    static const std::pair<std::int32_t, double> bounds[] = {{60, 270.0}, {90, 600.0}};
    for (const auto& [n, bound] : bounds) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--peak=") + BoardFile(n)});
        const bool ran = child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit &&
                         child.exitCode() == 0;
        const QByteArray out = child.readAllStandardOutput();
        const qsizetype at = out.lastIndexOf("peak memory ");
        bool read = false;
        const double mib = out.mid(at + 12).split(' ').value(0).toDouble(&read);
        if (!ran || at < 0 || !read) {
            std::printf("%-28s N = %d: not measured\n", "Peak memory", n);
            continue;
        }
        std::printf("%-28s N = %d: %8.1f MiB (bound %6.1f MiB, %s)\n", "Peak memory", n, mib, bound,
                    mib <= bound ? "met" : "NOT met");
    }
}

// Every object in list order, a footprint followed by its children.
std::vector<cPCBObject*> Leaves(const CTavopcbDoc& doc)
{
    std::vector<cPCBObject*> leaves;
    for (const auto& pObject : doc.GetObjects()) {
        leaves.push_back(pObject.get());
        if (pObject->GetType() == cPCBObject::kTypeFootPrint)
            for (const auto& pChild : static_cast<const cFootPrint&>(*pObject).GetChildren())
                leaves.push_back(pChild.get());
    }
    return leaves;
}

// Groups are named by the order in which the leaves first meet them.
void PrintGroups(const char* when, const std::vector<cPCBObject*>& leaves)
{
    std::unordered_map<const CGroup*, std::size_t> names;
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        const CGroup* pGroup = leaves[i]->GetGroup();
        if (!pGroup) {
            std::printf("%s %zu -\n", when, i);
            continue;
        }
        const auto [it, added] = names.emplace(pGroup, names.size());
        std::printf("%s %zu g%zu", when, i, it->second);
        if (added)
            std::printf(" %s (%d %d %d %d)",
                        pGroup->m_pNet ? qPrintable(pGroup->m_pNet->m_name) : "-", pGroup->m_x1,
                        pGroup->m_y1, pGroup->m_x2, pGroup->m_y2);
        std::printf("\n");
    }
}

int Files(const QString& path, const QString& folder)
{
    const auto doc = Open(path);
    if (!doc)
        return 1;
    Regroup(*doc);
    if (!Fill(*doc) || !doc->OnSaveDocument(folder + QStringLiteral("/filled.pcb")))
        return 1;
    return WriteCam(*doc, folder) > 0 ? 0 : 1;
}

int Results(const QString& path)
{
    const auto doc = Open(path);
    if (!doc)
        return 1;
    std::printf("saved %s\n",
                QCryptographicHash::hash(doc->StoreToBytes(), QCryptographicHash::Sha256)
                    .toHex()
                    .constData());
    const std::vector<cPCBObject*> leaves = Leaves(*doc);
    Regroup(*doc);
    PrintGroups("regroup", leaves);
    std::unordered_map<const cPCBObject*, std::size_t> indexOf;
    for (std::size_t i = 0; i < leaves.size(); ++i)
        indexOf.emplace(leaves[i], i);
    const auto name = [&](const cPCBObject* p) {
        return p ? static_cast<long long>(indexOf.at(p)) : -1LL;
    };
    // The default rules first (the vias break three of them, and the check stops at its
    // limit), then the rules the vias meet.
    for (const bool lowered : {false, true}) {
        if (lowered)
            LowerViaRules(*doc);
        Check(*doc);
        const CDRCErrorList& errors = doc->GetErrorList();
        for (std::size_t i = 0; i < errors.GetCount(); ++i) {
            const CDRCError& error = errors.GetAt(i);
            QString text;
            error.GetText(text);
            std::printf("error %d %lld %lld %s\n", error.GetType(), name(error.GetObjectA()),
                        name(error.GetObjectB()), qPrintable(text));
        }
        PrintGroups(lowered ? "checked" : "checked-default", leaves);
    }
    return 0;
}

// Kept out of line so that a profiler can collect this function alone.
[[gnu::noinline]] void RunProfiledStep(const std::function<void()>& step)
{
    step();
}

int Step(const std::string& what, const QString& path)
{
    if (what == "load") {
        std::unique_ptr<CTavopcbDoc> doc;
        RunProfiledStep([&] { doc = Open(path); });
        return doc ? 0 : 1;
    }
    const auto doc = Open(path);
    if (!doc)
        return 1;
    QTemporaryDir dir;
    if (what == "save")
        RunProfiledStep([&] { doc->OnSaveDocument(dir.filePath(QStringLiteral("saved.pcb"))); });
    else if (what == "idle")
        RunProfiledStep([&] { LongestIdleStep(*doc); });
    else if (what == "firstidle")
        RunProfiledStep([&] { LongestFirstIdleStep(*doc); });
    else if (what == "drc") {
        LowerViaRules(*doc);
        RunProfiledStep([&] { Check(*doc); });
    } else {
        Regroup(*doc);
        if (what == "fill")
            RunProfiledStep([&] { Fill(*doc); });
        else if (what == "cam" && Fill(*doc))
            RunProfiledStep([&] { WriteCam(*doc, dir.path()); });
        else if (what == "campause" && Fill(*doc)) {
            if (CFillShapes* pShapes = BenchBoardPlane(*doc).GetFillShapes())
                pShapes->Wait();
            RunProfiledStep([&] { WriteCam(*doc, dir.path()); });
        } else
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The program's own heap settings, so that the steps use memory as they do there.
    ApplyHeapSettings();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_ALL, "C");
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](const char* option) -> std::string {
            const std::size_t length = std::strlen(option);
            return arg.compare(0, length, option) == 0 ? arg.substr(length) : std::string();
        };
        if (const std::string file = value("--peak="); !file.empty())
            return Peak(QString::fromStdString(file));
        if (const std::string file = value("--results="); !file.empty())
            return Results(QString::fromStdString(file));
        const std::string write = value("--write="), step = value("--step="),
                          files = value("--files=");
        if (const std::size_t comma = write.find(','); comma != std::string::npos)
            return WriteBoard(std::stoi(write.substr(0, comma)),
                              QString::fromStdString(write.substr(comma + 1)))
                       ? 0
                       : 1;
        if (const std::size_t comma = step.find(','); comma != std::string::npos)
            return Step(step.substr(0, comma), QString::fromStdString(step.substr(comma + 1)));
        if (const std::size_t comma = files.find(','); comma != std::string::npos)
            return Files(QString::fromStdString(files.substr(0, comma)),
                         QString::fromStdString(files.substr(comma + 1)));
    }
    // A short minimum time, a flag given on the command line coming later and winning: one
    // iteration of a large board's step is enough, and repetitions make the figures.
    char minTime[] = "--benchmark_min_time=0.1";
    std::vector<char*> args{argv[0], minTime};
    args.insert(args.end(), argv + 1, argv + argc);
    const bool chosen = std::any_of(args.begin(), args.end(), [](const char* p) {
        return std::strncmp(p, "--benchmark_filter", 18) == 0 ||
               std::strncmp(p, "--benchmark_repetitions", 23) == 0;
    });
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    TargetReporter reporter;
    if (chosen) {
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        // Nine rounds of every case in the order they are registered, a step's sizes one right
        // after another: the machine's speed changes over seconds, so a step's sizes compare
        // within a round, and the rounds spread each figure over the run.
        for (int round = 0; round < 9; ++round)
            benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    reporter.PrintTargets();
    if (!chosen)
        PrintPeaks();
    benchmark::Shutdown();
    return 0;
}
