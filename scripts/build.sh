#!/usr/bin/env bash
# scripts/build.sh <build dir> [cmake options...]: configures the folder with the options and
# builds it. A folder configured before with other values of the options takes these.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
