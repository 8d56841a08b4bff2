#!/usr/bin/env bash
# Installs what is missing, checks the layers and the formatting of the whole tree, builds
# and runs all tests: first a build with AddressSanitizer and UndefinedBehaviorSanitizer, in
# which it also looks for functions nothing calls, then the threaded layers' tests under
# ThreadSanitizer, then the normal build, whose CTest summary ends the output. Each stage sets
# all the options of its folder, and a stage that finds no tests fails.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh || exit 1
scripts/check-layers.sh || exit 1
scripts/check-format.sh || exit 1
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
# A test that reads our files with gerbv or pcb-rnd fails, rather than skips, without them.
export TAVO_REQUIRE_PEERS=1
jobs=$(nproc)
rc=0

# Each stage's tests get a temporary folder of their own (TMPDIR), and the stage fails when
# they leave anything in it: a test run leaves nothing behind.
ctest() {
    local tmp status
    tmp=$(mktemp -d) || return 1
    TMPDIR=$tmp command ctest "$@"
    status=$?
    if [ -n "$(ls -A "$tmp")" ]; then
        echo "== the tests left these behind in their temporary folder:"
        (cd "$tmp" && find . -mindepth 1 -maxdepth 3 | head -n 40)
        status=1
    fi
    rm -rf "$tmp"
    return $status
}

# The sanitizers' build is at -O0, with a section per function, and holds everything (the
# program, the tests, the benchmarks), so that every call is a relocation in the object files
# scripts/check-unused.py reads.
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DTAVO_SANITIZE=ON -DTAVO_WERROR=ON -DTAVO_FUZZ=OFF \
    -DTAVO_TESTS=ON -DTAVO_BENCH=ON -DCMAKE_CXX_FLAGS=-ffunction-sections || exit 1
echo "== functions nothing calls"
scripts/check-unused.py build-asan || rc=1
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --test-dir build-asan -j "$jobs" --no-tests=error --output-on-failure --timeout 600 || rc=1

# The layers whose work runs on several threads, under ThreadSanitizer: only their tests are
# built, and the tests of the folders above them (not built) and the fuzz targets' replays of
# their kept inputs (run under the other two builds) are left out.
tsan_tests=(test_platform test_model test_document test_interchange test_view)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVO_SANITIZE=thread \
    -DTAVO_WERROR=ON -DTAVO_FUZZ=OFF -DTAVO_TESTS=ON -DTAVO_BENCH=OFF >/dev/null || exit 1
cmake --build build-tsan --parallel "$jobs" --target "${tsan_tests[@]}" || exit 1
echo "== platform, model, document, interchange and view tests under ThreadSanitizer"
# The tests that read the manufacturing files back with gerbv run in the other two stages
# only: once a test has started another program, the tool no longer records the main
# thread's accesses (its state is left changed by the program's start), and the pool's
# reads of the main thread's stack in the next export are reported as races. A check inside
# the export found every read so reported made while the export ran.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
    ctest --test-dir build-tsan -j "$jobs" --no-tests=error --output-on-failure --timeout 600 \
    -E '(_NOT_BUILT|^fuzz_replay_.*|^GerbvTest\..*)$' || rc=1

scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVO_SANITIZE=OFF -DTAVO_WERROR=ON \
    -DTAVO_FUZZ=OFF -DTAVO_TESTS=ON -DTAVO_BENCH=ON || exit 1
echo "== tests"
ctest --test-dir build -j "$jobs" --no-tests=error --output-on-failure --timeout 600 || rc=1
exit $rc
