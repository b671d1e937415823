#!/usr/bin/env bash
# Applies the fixes clang-tidy offers for the checks of .clang-tidy to the
# project's sources and the headers they include, over the
# compile_commands.json of a configured build, then formats what changed
# with clang-format. Review the result (git diff) before committing: a fix
# may need a word of its own, and what clang-tidy cannot fix scripts/lint.sh
# still reports.
#
# Usage: tidy-fix.sh [BUILD_DIR]   (default: build/default)
# VOKARIN_LINT_JOBS: parallel clang-tidy runs (default: the number of cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build/default}" && pwd)"
jobs="${VOKARIN_LINT_JOBS:-$(nproc)}"
cd "$root"
# shellcheck source=scripts/find-tool.sh
source "$root/scripts/find-tool.sh"
clang_format="$(find_tool clang-format)"
run_clang_tidy="$(find_tool run-clang-tidy)"
clang_tidy="$(find_tool clang-tidy)"
apply_replacements="$(find_tool clang-apply-replacements)"

[ -f "$build/compile_commands.json" ] ||
    { echo "tidy-fix: no $build/compile_commands.json; configure the build first" >&2; exit 1; }
sources_dirs='(game|window|tools|tests|bench|fuzz)'
# A header is seen by the path it was included by: its own folder's path
# from a source beside it, its layer's include root in the build directory
# from elsewhere. Fixes are gathered over all units and applied once per
# pass, so that a header two units fix alike is changed once; the two paths
# of a header are taken in two passes, the second finding only what the
# first left.
for headers in "$root/$sources_dirs" "$build/include"; do
    "$run_clang_tidy" -quiet -j "$jobs" -p "$build" -clang-tidy-binary "$clang_tidy" -fix \
        -clang-apply-replacements-binary "$apply_replacements" \
        -header-filter "^$headers/" \
        "^$root/$sources_dirs/" >"$build/tidy-fix.log" 2>&1 || true
    if grep -q 'The new replacement overlaps\|The new insertion has the same insert location' \
        "$build/tidy-fix.log"; then
        # clang-apply-replacements applies nothing when two fixes collide.
        sed -E 's/\x1b\[[0-9;]*m//g' "$build/tidy-fix.log" | grep -A1 -B2 '^The new' >&2
        echo "tidy-fix: two fixes collide (above); make one of them by hand and run again" >&2
        exit 1
    fi
done

mapfile -t changed < <(git diff --name-only -- '*.cpp' '*.h')
if [ ${#changed[@]} -gt 0 ]; then
    "$clang_format" -i "${changed[@]}"
fi
echo "tidy-fix: ${#changed[@]} files changed; what is left: scripts/lint.sh $build"
