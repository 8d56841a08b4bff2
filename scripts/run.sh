#!/usr/bin/env bash
# Installs what is missing, builds Tavo PCB and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVO_TESTS=OFF -DTAVO_BENCH=OFF
exec build/tavopcb "$@"
