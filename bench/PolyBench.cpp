// Boolean operations of polygon sets against the reference clipper on the workloads of
// power-plane filling. After the runs, each workload's time is printed as a ratio to the
// reference's time on the same input.

#include "model/SPoly.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <polyclipping/clipper.hpp>
#include <random>
#include <string>

namespace {

using Ring = std::vector<CPoint>;

// An octagon with axis-parallel and 45-degree edges, half-size a (micrometres).
Ring Octagon(std::int32_t cx, std::int32_t cy, std::int32_t a)
{
    // Half the length of a side: 0.41421356 is the square root of 2 less 1, which makes all eight
    // sides equal but for rounding. For a = 1000, b is 414, so a straight side is 828 long and a
    // diagonal one spans 586 in x and in y, about 829. Adding 0.5 rounds to nearest, as a is
    // positive.
    const std::int32_t b = static_cast<std::int32_t>(a * 0.41421356 + 0.5);
    return {{cx + a, cy - b}, {cx + a, cy + b}, {cx + b, cy + a}, {cx - b, cy + a},
            {cx - a, cy + b}, {cx - a, cy - b}, {cx - b, cy - a}, {cx + b, cy - a}};
}

Ring Rect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    // With x1 < x2 and y1 < y2 the corners turn the same way as those of Octagon. Under the
    // non-zero rule overlapping rings therefore add up and cannot cancel each other.
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

constexpr std::int32_t kPlane = 100000; // 100 mm

// Pad clearances spread over the plane on a jittered grid: rectangles and octagons of
// 1 to 2 mm, neighbours sometimes overlapping, a few crossing the plane's edge.
std::vector<Ring> PadClearances(int n)
{
    // The fixed seed gives both libraries the same input for a given n.
    std::mt19937 rng(7);
    std::vector<Ring> rings;
    int side = 1;
    // Finds the smallest square grid with room for n pads: 500 needs 23 a side (529 cells), a
    // pitch of 4347, and 4000 needs 64, a pitch of 1562.
    while (side * side < n)
        ++side;
    const std::int32_t pitch = kPlane / side;
    // The jitter shrinks with the pitch while the pad size does not, so crowding grows with n. At
    // n = 500 centres in a row stay at least 2175 apart, more than two half-sizes of 1000, so
    // neighbours cannot touch; at n = 4000 they may come within 782 and overlap.
    std::uniform_int_distribution<int> jitter(-pitch / 4, pitch / 4), size(500, 1000);
    for (int i = 0; i < n; ++i) {
        const std::int32_t cx = (i % side) * pitch + pitch / 2 + jitter(rng);
        const std::int32_t cy = (i / side) * pitch + pitch / 2 + jitter(rng);
        const std::int32_t s = size(rng);
        rings.push_back(i % 2 ? Octagon(cx, cy, s) : Rect(cx - s, cy - s / 2, cx + s, cy + s / 2));
    }
    return rings;
}

// Octagons scattered so that most overlap several others.
std::vector<Ring> OverlappingOctagons(int n)
{
    std::mt19937 rng(11);
    // The area grows in step with n, so the density and the amount of overlap stay alike at every
    // size: 1250 octagons spread over 50000 a side, 5000 over 100000.
    const std::int32_t extent = static_cast<std::int32_t>(kPlane * std::sqrt(n / 5000.0));
    std::uniform_int_distribution<int> pos(0, extent), size(800, 1500);
    std::vector<Ring> rings;
    for (int i = 0; i < n; ++i)
        rings.push_back(Octagon(pos(rng), pos(rng), size(rng)));
    return rings;
}

// Each ring becomes a contour of its own, appended to an initially empty SPoly, which takes over
// its ownership.
std::unique_ptr<SPoly> MakeSet(const std::vector<Ring>& rings)
{
    auto set = std::make_unique<SPoly>();
    for (const Ring& r : rings) {
        auto c = std::make_unique<SPoly>();
        c->SetPoints(r);
        set->AppendSet(std::move(c));
    }
    return set;
}

// Coordinates are passed on unscaled, so both libraries work on the same integers.
ClipperLib::Paths MakePaths(const std::vector<Ring>& rings)
{
    ClipperLib::Paths paths;
    for (const Ring& r : rings) {
        ClipperLib::Path p;
        for (const CPoint& v : r)
            p.emplace_back(v.x, v.y);
        paths.push_back(std::move(p));
    }
    return paths;
}

void OursPlane(benchmark::State& state)
{
    const auto pads = PadClearances(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Subtract changes the plane in place, so every pass needs a new one. Building the sets is
        // kept out of the time, but their destruction at the end of the pass is counted.
        state.PauseTiming();
        auto plane = MakeSet({Rect(0, 0, kPlane, kPlane)});
        auto cut = MakeSet(pads);
        state.ResumeTiming();
        plane->Subtract(*cut);
        benchmark::DoNotOptimize(plane.get());
    }
}

void ClipperPlane(benchmark::State& state)
{
    // Clipper copies paths into its own edge lists and leaves these untouched, so one conversion
    // serves all passes. That copying, in AddPaths, is part of the measured time.
    const auto pads = MakePaths(PadClearances(static_cast<int>(state.range(0))));
    const auto plane = MakePaths({Rect(0, 0, kPlane, kPlane)});
    for (auto _ : state) {
        ClipperLib::Clipper c;
        c.AddPaths(plane, ClipperLib::ptSubject, true);
        c.AddPaths(pads, ClipperLib::ptClip, true);
        ClipperLib::PolyTree tree; // a tree, as our result is
        c.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        benchmark::DoNotOptimize(&tree);
    }
}

void OursUnion(benchmark::State& state)
{
    const auto octagons = OverlappingOctagons(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // The union starts from an empty set, so all the work lies in merging the octagons of b
        // with one another.
        auto a = std::make_unique<SPoly>();
        auto b = MakeSet(octagons);
        state.ResumeTiming();
        a->Union(*b);
        benchmark::DoNotOptimize(a.get());
    }
}

void ClipperUnion(benchmark::State& state)
{
    const auto octagons = MakePaths(OverlappingOctagons(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        ClipperLib::Clipper c;
        c.AddPaths(octagons, ClipperLib::ptSubject, true);
        ClipperLib::PolyTree tree;
        c.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        benchmark::DoNotOptimize(&tree);
    }
}

// One outline at a time, as a plane update without batching would do.
void OursPlaneSequential(benchmark::State& state)
{
    const auto pads = PadClearances(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Unlike in OursPlane, building the plane and each cut is timed here. Every subtraction
        // works on the result of the one before, so the plane gains contours as the loop goes on.
        auto plane = MakeSet({Rect(0, 0, kPlane, kPlane)});
        for (const Ring& r : pads) {
            SPoly cut;
            cut.SetPoints(r);
            plane->Subtract(cut);
        }
        benchmark::DoNotOptimize(plane.get());
    }
}

void ClipperPlaneSequential(benchmark::State& state)
{
    const auto pads = MakePaths(PadClearances(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        ClipperLib::Paths plane = MakePaths({Rect(0, 0, kPlane, kPlane)});
        for (const auto& p : pads) {
            // A Clipper object keeps the paths added to it, so each pad gets a new one. AddPaths
            // has copied the plane by the time Execute overwrites it with the result. The flat
            // paths keep their holes between rounds, because Clipper orients holes opposite to
            // outlines and the non-zero rule then counts them as empty.
            ClipperLib::Clipper c;
            c.AddPaths(plane, ClipperLib::ptSubject, true);
            c.AddPath(p, ClipperLib::ptClip, true);
            c.Execute(ClipperLib::ctDifference, plane, ClipperLib::pftNonZero,
                      ClipperLib::pftNonZero);
        }
        benchmark::DoNotOptimize(&plane);
    }
}

// The ratios pair runs by name and size, so an Ours benchmark and its Clipper partner need the
// same name ending and the same arguments.
BENCHMARK(OursPlane)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(ClipperPlane)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(OursUnion)->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ClipperUnion)->Arg(1250)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(OursPlaneSequential)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ClipperPlaneSequential)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);

// Keeps every run's time so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // The key includes the argument, as in OursPlane/500. The map sorts keys as text, so the line
    // for 1000 is printed before the one for 500.
    std::map<std::string, double> m_times; // benchmark name -> real time per iteration
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio to the reference clipper (ours / reference):\n");
    for (const auto& [name, time] : reporter.m_times) {
        // rfind from position 0 tests only the start of the name, so the reference's own runs are
        // passed over.
        if (name.rfind("Ours", 0) != 0)
            continue;
        // Dropping the four letters of Ours turns OursPlane/500 into ClipperPlane/500. When a
        // filter left that run out, or its time is zero, no ratio is printed. Both times are in
        // milliseconds, so the unit cancels: 30 against 20 prints 1.50, and a value below 1 means
        // ours is faster.
        const auto ref = reporter.m_times.find("Clipper" + name.substr(4));
        if (ref != reporter.m_times.end() && ref->second > 0)
            std::printf("  %-28s %6.2f\n", name.c_str() + 4, time / ref->second);
    }
    return 0;
}
