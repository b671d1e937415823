#!/usr/bin/env bash
# Checks the tree's C++ against .clang-format (clang-format 14, no drift
# allowed) and .clang-tidy (clang-tidy 14, warnings are errors) over the
# compile_commands.json of a build that has been configured.
#
# Usage: lint.sh [BUILD_DIR]   (default: build/default)
# VOKARIN_LINT_JOBS: parallel clang-tidy runs (default: the number of cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build/default}" && pwd)"
jobs="${VOKARIN_LINT_JOBS:-$(nproc)}"
cd "$root"

# The project's own sources, as git knows them (new files count once added).
sources_dirs='(game|window|tools|tests|bench|fuzz)'
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
    grep -E "^$sources_dirs/")

echo "clang-format: ${#files[@]} files"
clang-format-14 --dry-run -Werror "${files[@]}"

[ -f "$build/compile_commands.json" ] ||
    { echo "lint: no $build/compile_commands.json; configure the build first" >&2; exit 1; }
# Every translation unit of the build that is one of the project's sources
# (not the generated Qt files in the build directory), and the headers they
# include from the tree.
echo "clang-tidy: $build/compile_commands.json, $jobs at a time"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! run-clang-tidy-14 -quiet -j "$jobs" -p "$build" \
    -header-filter "^$root/$sources_dirs/" \
    "^$root/$sources_dirs/" >"$log" 2>&1; then
    # Only the findings, without colours, per-file command lines and counts
    # of the warnings suppressed in system headers.
    sed -E 's/\x1b\[[0-9;]*m//g' "$log" |
        grep -vE '^(clang-tidy-14 |[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter|Running clang-tidy)' >&2 ||
        true
    echo "lint: clang-tidy found problems (above)" >&2
    exit 1
fi
echo "lint passed"
