#!/usr/bin/env bash
# Installs what is missing, builds Tavo PCB and starts it. The program has a build folder of
# its own, so that it and scripts/test.sh can run in either order without rebuilding each other.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build-run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVO_SANITIZE=OFF -DTAVO_WERROR=OFF \
    -DTAVO_FUZZ=OFF -DTAVO_TESTS=OFF -DTAVO_BENCH=OFF
exec build-run/tavopcb "$@"
