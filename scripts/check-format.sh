#!/usr/bin/env bash
# Fails when a C or C++ file git tracks is not formatted as .clang-format says.
# To format them all: git ls-files '*.c' '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h')
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! clang-format --dry-run -Werror "${files[@]}" 2>"$report"; then
    sed -n 's/^\([^ :][^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' "$report" | sort -u | sed 's/^/not formatted: /'
    echo "check-format: run clang-format -i on the files above" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files formatted as .clang-format says"
