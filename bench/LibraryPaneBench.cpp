// The library pane's browser list over big folders and libraries: a folder of 10,000 files
// listed (target under 0.5 s) and refreshed with one new file (under 0.2 s), and a library of
// 5,000 items listed (under 0.3 s). Run offscreen from a Release build.

#include "bench/ViewBenchMain.h"
#include "library/CLibraryFile.h"
#include "librarypane/CFileListCtrl.h"
#include "model/cFootPrint.h"
#include "model/cPad.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The folder of the run: 10,000 files of mixed kinds and the library of 5,000 footprints.
struct BrowserFiles {
    // The temporary directory deletes its contents when destroyed, so both paths below stay valid
    // only as long as this object lives.
    QTemporaryDir dir;
    QString folder;
    QString library;

    BrowserFiles()
    {
        folder = dir.filePath(QStringLiteral("many"));
        QDir().mkpath(folder);
        const char* const extensions[] = {"pcb", "vlb", "txt", "gbr", "drl"};
        // The index modulo 5 gives each extension 2,000 files: i = 7 makes part7.txt. Opening a
        // file write-only creates it empty, and the temporary QFile closes it at once.
        for (int i = 0; i < 10000; ++i)
            QFile(QStringLiteral("%1/part%2.%3")
                      .arg(folder)
                      .arg(i)
                      .arg(QLatin1String(extensions[i % 5])))
                .open(QIODevice::WriteOnly);
        library = dir.filePath(QStringLiteral("big.vlb"));
        CLibraryFile lib;
        lib.Create(library);
        cFootPrint footprint;
        // Pads start 2540 apart and are 1600 wide, so p = 3 spans x from 7620 to 9220.
        for (int p = 0; p < 4; ++p) {
            auto pPad = std::make_unique<cPad>();
            pPad->SetLayer(0);
            pPad->SetBox({p * 2540, 0, p * 2540 + 1600, 1600});
            footprint.AddChild(std::move(pPad));
        }
        // The footprint is serialized once, since the items differ only in their headers.
        const QByteArray data = CLibraryFile::MakeItemData({&footprint});
        // Built in memory and written once, so 5,000 appends do not rewrite a file each.
        CLibraryFile image;
        image.CreateMemory(CLibraryFile::NewLibraryDescription());
        for (int i = 0; i < 5000; ++i) {
            // 7919 shares no factor with 5000, so each number from 0 to 4999 comes up exactly
            // once, in scattered order: i = 1 gives FP2919 and i = 2 gives FP838. The names are
            // thus unique but reach the library unsorted. The kind alternates between two
            // neighbouring values.
            CLibraryItemHeader header(QByteArray("FP") + QByteArray::number(i * 7919 % 5000),
                                      "four pads", kLibraryFootprint + i % 2);
            image.AddItemFromMemFile(header, data);
        }
        QFile out(library);
        out.open(QIODevice::WriteOnly);
        out.write(image.Image());
    }
};

std::unique_ptr<BrowserFiles> g_files;

// The first caller pays for building the files. Each benchmark calls this before its timed loop,
// so that cost stays out of the figures.
BrowserFiles& Files()
{
    if (!g_files)
        g_files = std::make_unique<BrowserFiles>();
    return *g_files;
}

void BM_ListFolderOf10000Files(benchmark::State& state)
{
    CFileListCtrl list;
    const BrowserSource source{Files().folder, kBrowserFolder};
    // The same list is filled again on every pass, so from the second pass on the time includes
    // replacing the earlier entries.
    for (auto _ : state) {
        list.ShowFolder(source);
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["entries"] = list.count();
    state.SetLabel("target < 500 ms");
}
BENCHMARK(BM_ListFolderOf10000Files)->Unit(benchmark::kMillisecond);

void BM_RefreshFolderOf10000FilesWithOneNew(benchmark::State& state)
{
    CFileListCtrl list;
    const BrowserSource source{Files().folder, kBrowserFolder};
    list.ShowFolder(source);
    // Row 5000 exists only once ShowFolder has filled the list, so this must follow it.
    list.item(5000)->setSelected(true);
    const QString added = Files().folder + QStringLiteral("/added.txt");
    // Only the refresh that meets the new file is timed. The file is then removed and the list
    // refreshed untimed, so the next pass finds it new again.
    for (auto _ : state) {
        state.PauseTiming();
        QFile(added).open(QIODevice::WriteOnly);
        state.ResumeTiming();
        list.Refresh(source);
        state.PauseTiming();
        QFile::remove(added);
        list.Refresh(source);
        state.ResumeTiming();
    }
    // Read after the last untimed refresh, when added.txt is already gone.
    state.counters["entries"] = list.count();
    state.SetLabel("target < 200 ms");
}
BENCHMARK(BM_RefreshFolderOf10000FilesWithOneNew)->Unit(benchmark::kMillisecond);

void BM_ListLibraryOf5000Items(benchmark::State& state)
{
    CFileListCtrl list;
    const BrowserSource source{Files().library, kBrowserLibrary};
    for (auto _ : state) {
        list.ShowFolder(source);
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["items"] = list.count();
    state.SetLabel("target < 300 ms");
}
BENCHMARK(BM_ListLibraryOf5000Items)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunViewBenchmarks(argc, argv, [] { g_files.reset(); });
}
