// Saving and loading a board of box shapes, against a plain read of the same file.

#include "document/CTavopcbDoc.h"
#include "model/cRect.h"
#include "platform/CArchive.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <clocale>
#include <memory>

namespace {

// A board of n boxes in rows, on the copper and overlay layers.
std::unique_ptr<CTavopcbDoc> MakeBoard(std::int64_t n)
{
    auto doc = std::make_unique<CTavopcbDoc>();
    CTavopcbDoc::OwnedObjects boxes;
    boxes.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) {
        auto box = std::make_unique<cRect>();
        const auto x = static_cast<std::int32_t>((i % 300) * 3000);
        const auto y = static_cast<std::int32_t>(-(i / 300) * 3000);
        box->SetBox({x, y - 2000, x + 2000, y});
        box->SetLayer(1 + static_cast<std::int32_t>(i % 4));
        box->SetKind(static_cast<std::int32_t>(i % 3));
        boxes.push_back(std::move(box));
    }
    doc->AddObjects(std::move(boxes), CTavopcbDoc::kSetDocument);
    return doc;
}

struct BoardFile {
    QTemporaryDir dir;
    QString path;
    explicit BoardFile(std::int64_t n) : path(dir.filePath(QStringLiteral("bench.pcb")))
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(MakeBoard(n)->StoreToBytes());
    }
};

void SetCounters(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["objects/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * state.range(0)), benchmark::Counter::kIsRate);
}

void BM_Save(benchmark::State& state)
{
    const auto doc = MakeBoard(state.range(0));
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray stored = doc->StoreToBytes();
        bytes = stored.size();
        benchmark::DoNotOptimize(stored.constData());
    }
    SetCounters(state);
    state.counters["file bytes"] = static_cast<double>(bytes);
}

// What opening a board costs: reading the file and building the document from it.
void BM_Load(benchmark::State& state)
{
    const BoardFile file(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CTavopcbDoc>();
        state.ResumeTiming();
        if (!doc->OnOpenDocument(file.path))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc->GetObjectCount());
        // Closing the board is not part of opening it.
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    SetCounters(state);
}

// The floor: the same file read into memory and nothing else.
void BM_ReadFile(benchmark::State& state)
{
    const BoardFile file(state.range(0));
    for (auto _ : state) {
        QFile f(file.path);
        if (!f.open(QIODevice::ReadOnly))
            state.SkipWithError("read failed");
        const QByteArray bytes = f.readAll();
        benchmark::DoNotOptimize(bytes.constData());
    }
    SetCounters(state);
}

} // namespace

BENCHMARK(BM_Save)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
