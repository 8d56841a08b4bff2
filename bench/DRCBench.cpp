// A full design-rule check of the benchmark board: every object's check, the final passes and
// the ratsnest, as the "Checking..." dialog runs it. The board is clean under the default
// rules but for its vias: 600 across with a 300 hole and a 150 ring they are under the default
// via size (1200), via hole (700) and hole-to-pad (250) minimums, so every via gives three
// records and the run stops after 100. The timed runs lower those three rules to the vias'
// own sizes, so the whole board is checked; TAVO_DRC_LIST=N lists a run under the defaults
// (with TAVO_DRC_VIAS_OK set, under the lowered rules).
//
// What such a run still reports are N x N - 1 "Incomplete net : 'GND'" records: the ground
// pins are joined only by the plane on Inner 1, and the check's connectivity comes from copper
// that touches (a plane cuts pads out of its copper rather than joining them), so each ground
// pin is a group of its own. They come from the netlist comparison after the last object, so
// they do not shorten the run. Every chained net (pad, Top track, via, Bottom track, pad) is
// one group.

#include "bench/BenchBoard.h"
#include "document/CDRCTask.h"
#include "document/CTavopcbDoc.h"
#include "model/CDRCErrorList.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <clocale>

namespace {

void BM_FullCheck(benchmark::State& state)
{
    const auto doc = MakeBenchBoard(static_cast<std::int32_t>(state.range(0)));
    DesignRuleValues rules = doc->GetDesignRules();
    rules.Value(DesignRule::kViaSize) = 600;
    rules.Value(DesignRule::kViaHole) = 300;
    rules.Value(DesignRule::kHoleToPad) = 150;
    doc->SetDesignRules(rules);
    for (auto _ : state) {
        CDRCTask task;
        task.Start(*doc);
        while (task.Step()) {
        }
    }
    state.counters["pads"] = static_cast<double>(state.range(0) * state.range(0) * 16);
    state.counters["errors"] = static_cast<double>(doc->GetErrorList().GetCount());
}

} // namespace

BENCHMARK(BM_FullCheck)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::setlocale(LC_ALL, "C");
    // The first errors of a run, for finding out why a clean board is not.
    if (qEnvironmentVariableIsSet("TAVO_DRC_LIST")) {
        const auto doc = MakeBenchBoard(
            static_cast<std::int32_t>(qEnvironmentVariableIntValue("TAVO_DRC_LIST")));
        if (qEnvironmentVariableIsSet("TAVO_DRC_VIAS_OK")) {
            DesignRuleValues rules = doc->GetDesignRules();
            rules.Value(DesignRule::kViaSize) = 600;
            rules.Value(DesignRule::kViaHole) = 300;
            rules.Value(DesignRule::kHoleToPad) = 150;
            doc->SetDesignRules(rules);
        }
        CDRCTask task;
        task.Start(*doc);
        while (task.Step()) {
        }
        CDRCErrorList& errors = doc->GetErrorList();
        int shown = 0;
        for (auto pos = errors.GetHeadPosition(); pos != CDRCErrorList::kEnd && shown < 20; ++shown)
            std::printf("%s\n", qPrintable(errors.GetNextText(pos)));
        std::printf("%zu error(s)\n", errors.GetCount());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
