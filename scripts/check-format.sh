#!/usr/bin/env bash
# Fails when a C++ source of the tree differs from what clang-format 14 makes of it (the repo's
# .clang-format), naming the files; `clang-format-14 -i <file>` formats one. The sources are
# the files git tracks, or all of them outside a repository. Skips (passing) without
# clang-format.
set -uo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format-14 >/dev/null; then
    echo "check-format: clang-format-14 not installed, skipped"
    exit 0
fi
if command -v git >/dev/null && git rev-parse --git-dir >/dev/null 2>&1; then
    list() { git ls-files -z -- '*.cpp' '*.h'; }
else
    list() { find . -path './build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0; }
fi
out=$(list | xargs -0 -r -n 40 -P "$(nproc)" clang-format-14 --dry-run -Werror 2>&1)
if [ -n "$out" ]; then
    echo "$out" | grep -o '^[^:]*:[0-9]*:[0-9]*: error' | cut -d: -f1 | sort -u |
        sed 's/^/check-format: differs from clang-format: /'
    echo "$out" | head -n 40
    exit 1
fi
