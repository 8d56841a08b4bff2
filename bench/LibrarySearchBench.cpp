// The library search over 200 generated libraries of 100 items each: the whole walk (target
// under 1 s) and the longest single step, which bounds how long Stop waits (under 100 ms).

#include "library/CLibraryFile.h"
#include "library/CLibrarySearch.h"
#include "model/cPad.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

// The 200 library files are spread over ten folders, 20 in each, so the search has to walk
// subfolders as well as files.
struct Libraries {
    QTemporaryDir dir;

    Libraries()
    {
        cPad pad;
        pad.SetLayer(0);
        pad.SetBox({0, 0, 1600, 1600});
        const QByteArray data = CLibraryFile::MakeItemData({&pad});
        for (int lib = 0; lib < 200; ++lib) {
            // Library 37 becomes group7/lib37.vlb. Later libraries meet a folder that exists
            // already, which mkpath accepts.
            const QString folder = dir.filePath(QStringLiteral("group%1").arg(lib % 10));
            QDir().mkpath(folder);
            CLibraryFile image;
            image.CreateMemory(CLibraryFile::NewLibraryDescription());
            for (int i = 0; i < 100; ++i) {
                // The number runs on across libraries, so names never repeat: item 5 of library 37
                // is R3705. i % 7 is zero for 15 of each 100 items, which makes 3,000 capacitors
                // in all, and the kind cycles through three values.
                CLibraryItemHeader header(QByteArray("R") + QByteArray::number(lib * 100 + i),
                                          i % 7 ? "resistor 0805" : "capacitor 10uF",
                                          kLibraryPad + i % 3);
                image.AddItemFromMemFile(header, data);
            }
            QFile out(QStringLiteral("%1/lib%2.vlb").arg(folder).arg(lib));
            out.open(QIODevice::WriteOnly);
            out.write(image.Image());
        }
    }
};

std::unique_ptr<Libraries> g_libraries;

void BM_SearchTwoHundredLibraries(benchmark::State& state)
{
    if (!g_libraries)
        g_libraries = std::make_unique<Libraries>();
    using Clock = std::chrono::steady_clock;
    // Kept over all iterations, so it reports the worst step of the whole run.
    double longest = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        // A fresh search for each pass, so no rows or position carry over from the previous one.
        CLibrarySearch search;
        search.Begin(g_libraries->dir.path() + QStringLiteral("/"), QStringLiteral("10uf"),
                     CLibrarySearch::kAllKinds, true, nullptr);
        // The step that reports kFinished is timed too, because the loop condition is tested only
        // after the measurement.
        for (bool more = true; more;) {
            const Clock::time_point start = Clock::now();
            more = search.Step() != CLibrarySearch::kFinished;
            longest =
                std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
        }
        // Copied out here because the search object ends with the iteration.
        rows = search.Rows().size();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["longest_step_ms"] = longest * 1000;
    state.SetLabel("target < 1000 ms, a step (Stop's wait) < 100 ms");
}
BENCHMARK(BM_SearchTwoHundredLibraries)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Removes the temporary libraries while the application object still exists, instead of
    // leaving them to static destruction.
    g_libraries.reset();
    return 0;
}
