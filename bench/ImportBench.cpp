// Board imports: the benchmark board written as a Protel Autotrax file (target: N = 30, 900
// components, 14,400 pads and 12,180 track segments, in under 1 s) and a DXF drawing of
// 100,000 vertices added to a board (target: under 1 s).

#include "bench/BenchBoard.h"
#include "document/CTavopcbDoc.h"
#include "interchange/CBoardImport.h"
#include "interchange/CDxfImportSink.h"
#include "interchange/CDxfReader.h"
#include "model/cPCBObject.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

// Micrometres as the nearest whole mil.
int Mils(std::int32_t um)
{
    // One mil is 25.4 micrometres: 2540 gives 100, and 22000 gives 866.14, so 866.
    return static_cast<int>(std::lround(um / 25.4));
}

// The benchmark board's footprints, pads, vias and tracks as Autotrax records, in the board's
// own order: N x N DIP16 components with 16 through pads, and per neighbour connection a via
// with a Top and a Bottom segment.
QByteArray BenchBoardAutotrax(std::int32_t n)
{
    // Positions below are the same sums as in MakeBenchBoard, so the two layouts have to change
    // together.
    const std::int32_t w = BenchBoardSize(n);
    std::string text = "PCB FILE 4\r\n";
    char line[160];
    // Appends one record line with its CR LF. Text beyond the 160-byte buffer would be cut; the
    // records here are far shorter.
    const auto add = [&](const char* fmt, auto... args) {
        std::snprintf(line, sizeof line, fmt, args...);
        text += line;
        text += "\r\n";
    };
    for (std::int32_t i = 0; i < n; ++i) {
        for (std::int32_t j = 0; j < n; ++j) {
            const std::int32_t ox = 5000 + i * 22000, oy = w - 5000 - j * 22000;
            add("COMP");
            add("U%d", i * n + j);
            add("DIP16");
            add("74HC595");
            add("%d %d 60 0 8 7", Mils(ox), Mils(oy + 2000));
            add("%d %d 60 0 8 7", Mils(ox), Mils(oy + 4000));
            // For n = 10 the first component is at (5000, 225000), which becomes 197 8858.
            add("%d %d 1 1 0", Mils(ox), Mils(oy));
            for (int p = 0; p < 16; ++p) {
                add("CP");
                // Converted from the full board position rather than by adding up mils, so
                // rounding errors do not build up along the row. Pin 2 of the first component is
                // at y = 222460, which gives 8758.
                add("%d %d 63 63 1 31 0 13", Mils(ox + (p < 8 ? 0 : 7620)),
                    Mils(oy - (p % 8) * 2540));
                add("%d", p + 1);
            }
            add("ENDCOMP");
        }
    }
    for (std::int32_t i = 0; i + 1 < n; ++i) {
        for (std::int32_t j = 0; j < n; ++j) {
            const std::int32_t ox = 5000 + i * 22000, oy = w - 5000 - j * 22000;
            for (int p = 8; p <= 14; ++p) {
                const std::int32_t y = oy - (p % 8) * 2540;
                const std::int32_t xa = ox + 7620, xb = ox + 22000, xm = (xa + xb) / 2;
                add("FV");
                add("%d %d 24 12", Mils(xm), Mils(y));
                add("FT");
                // The segments round the same xm as the via and the same outer values as the pads,
                // so the ends still meet after rounding: for i = 0 the x values are 497, 780 and
                // 1063.
                add("%d %d %d %d 10 1 0", Mils(xa), Mils(y), Mils(xm), Mils(y));
                add("FT");
                add("%d %d %d %d 10 6 0", Mils(xm), Mils(y), Mils(xb), Mils(y));
            }
        }
    }
    text += "ENDPCB\r\n";
    return QByteArray::fromStdString(text);
}

// The text is generated once, outside the timing; creating and destroying the document is inside
// it. A failed read reports the importer's own messages and ends the benchmark.
void BM_ImportAutotrax(benchmark::State& state)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    const QByteArray file = BenchBoardAutotrax(n);
    std::size_t objects = 0;
    for (auto _ : state) {
        CTavopcbDoc doc;
        std::ostringstream out;
        if (!CBoardImport::ReadText(CBoardImport::Format::Autotrax, file, doc, out)) {
            state.SkipWithError(out.str().c_str());
            return;
        }
        objects = doc.GetObjectCount();
    }
    state.counters["bytes"] = double(file.size());
    state.counters["objects"] = double(objects);
    state.counters["pads"] = double(16 * n * n);
    // Seven connections of two segments for each neighbouring pair: n = 30 gives 14 * 29 * 30 =
    // 12180.
    state.counters["segments"] = double(14 * (n - 1) * n);
}
BENCHMARK(BM_ImportAutotrax)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

// Polylines of 100 vertices in the R12 form (POLYLINE, VERTEX, SEQEND), inches.
QByteArray DxfDrawing(std::int32_t vertices)
{
    std::string text = "  0\nSECTION\n  2\nENTITIES\n";
    char line[96];
    for (std::int32_t v = 0; v < vertices; ++v) {
        // Every 100th vertex closes the polyline before it, except at the very start. The last
        // polyline is closed after the loop, so at least one vertex is needed.
        if (v % 100 == 0) {
            if (v != 0)
                text += "  0\nSEQEND\n";
            text += "  0\nPOLYLINE\n  8\n0\n 66\n1\n 40\n0.01\n";
        }
        // Vertex 250 is point 50 of polyline 2, at x = 2.5 and y = 0.04.
        std::snprintf(line, sizeof line, "  0\nVERTEX\n  8\n0\n 10\n%.4f\n 20\n%.4f\n",
                      (v % 100) * 0.05, (v / 100) * 0.02);
        text += line;
    }
    text += "  0\nSEQEND\n  0\nENDSEC\n  0\nEOF\n";
    return QByteArray::fromStdString(text);
}

void BM_ImportDxf(benchmark::State& state)
{
    const auto vertices = static_cast<std::int32_t>(state.range(0));
    const QByteArray file = DxfDrawing(vertices);
    std::size_t tracks = 0;
    for (auto _ : state) {
        CTavopcbDoc doc;
        std::ostringstream out;
        CDxfImportSink sink(out, doc.GetOrigin());
        CDxfReader reader;
        reader.ReadDxfText(file, sink);
        // The reader has filled the sink by now. The tracks are taken out of it and counted before
        // AddWithUndo receives the list.
        CTavopcbDoc::OwnedObjects made = sink.TakeTracks();
        tracks = made.size();
        doc.AddWithUndo(made);
    }
    state.counters["bytes"] = double(file.size());
    state.counters["tracks"] = double(tracks);
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_ImportDxf)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Must follow QGuiApplication, which adopts the environment's locale on Unix: the "%.4f" of
    // the DXF text would otherwise write a comma in some locales.
    std::setlocale(LC_ALL, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
