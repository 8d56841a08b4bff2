#!/usr/bin/env bash
# Fails when lines a change touches differ from what clang-format 14 makes of them (the repo's
# .clang-format). The change is the branch since it left main; on main itself, or in a plain
# clone of it, the last commit. Only the changed lines are looked at, so untouched code keeps
# its layout until it is edited. Skips (passing) without git, a repository or clang-format.
set -uo pipefail
cd "$(dirname "$0")/.."
if ! command -v git >/dev/null || ! git rev-parse --git-dir >/dev/null 2>&1; then
    echo "check-format: no git repository, skipped"
    exit 0
fi
if ! command -v clang-format-diff-14 >/dev/null; then
    echo "check-format: clang-format-diff-14 not installed, skipped"
    exit 0
fi
base=""
for ref in main origin/main; do
    if git rev-parse --verify -q "$ref" >/dev/null; then
        base=$(git merge-base HEAD "$ref" 2>/dev/null) || base=""
        break
    fi
done
# On main (or without it): the last commit, when it has a parent.
if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then
    base=$(git rev-parse -q --verify HEAD~1) || {
        echo "check-format: no earlier commit, skipped"
        exit 0
    }
fi
out=$(git diff -U0 --no-color "$base" -- '*.cpp' '*.h' | clang-format-diff-14 -p1)
if [ -n "$out" ]; then
    echo "$out"
    echo "check-format: the lines above differ from clang-format (scripts/check-format.sh)"
    exit 1
fi
