#!/usr/bin/env bash
# Checks the tree: its C++ against .clang-format (no drift allowed) and
# .clang-tidy (warnings are errors) over the compile_commands.json of a build
# that has been configured; that no source reaches another layer's files by
# a relative path; its shell scripts with shellcheck; and the odds tool's
# Russian catalogue against its sources (scripts/check-catalogue.sh).
#
# Usage: lint.sh [--changed-against REF] [BUILD_DIR]   (default: build/default)
# --changed-against: clang-tidy only over the sources a change against REF
# touches (scripts/changed-sources.sh); everything else as always.
# VOKARIN_LINT_JOBS: parallel clang-tidy runs (default: the number of cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/standard-env.sh
source "$root/scripts/standard-env.sh"
changed_against=""
if [ "${1:-}" = --changed-against ]; then
    changed_against="$2"
    shift 2
fi
build="$(cd "${1:-$root/build/default}" && pwd)"
jobs="${VOKARIN_LINT_JOBS:-$(nproc)}"
cd "$root"
# shellcheck source=scripts/find-tool.sh
source "$root/scripts/find-tool.sh"
# shellcheck source=scripts/tree-files.sh
source "$root/scripts/tree-files.sh"
clang_format="$(find_tool clang-format)"
run_clang_tidy="$(find_tool run-clang-tidy)"
clang_tidy="$(find_tool clang-tidy)"

# The project's own sources, as git knows them (new files count once added).
sources_dirs='(game|window|tools|tests|bench|fuzz)'
listed="$(tree_files '*.cpp' '*.h')"
mapfile -t files < <(grep -E "^$sources_dirs/" <<<"$listed" || true)
require_files "C++ sources" "${#files[@]}"

echo "clang-format: ${#files[@]} files"
"$clang_format" --dry-run -Werror "${files[@]}"

# Each layer includes through its own include root ("game/x.h"), which
# holds no layer above it; a path up and out of a folder would get round it.
if grep -nE '^\s*#\s*include\s*"(\.\./|[^"]*/\.\./)' "${files[@]}" >&2; then
    echo "lint: the includes above leave their folder by a relative path" >&2
    exit 1
fi

echo "shellcheck: scripts/, packaging/, .ci/ and the tests' scripts"
listed="$(tree_files scripts packaging .ci tests)"
mapfile -t shell_scripts < <(while IFS= read -r file; do
    case "$file" in
    *.sh) echo "$file" ;;
    *) head -n 1 "$file" | grep -qE '^#!.*\b(ba)?sh\b' && echo "$file" ;;
    esac
done <<<"$listed" || true)
require_files "shell scripts" "${#shell_scripts[@]}"
shellcheck="$(find_tool shellcheck)"
"$shellcheck" --external-sources "${shell_scripts[@]}"

"$root/scripts/check-catalogue.sh"

[ -f "$build/compile_commands.json" ] ||
    { echo "lint: no $build/compile_commands.json; configure the build first" >&2; exit 1; }
# Every translation unit of the build that is one of the project's sources
# (not the generated Qt files in the build directory), and the headers they
# include from the tree, directly or through the layers' include roots in
# the build directory.
tidy_sources="^$root/$sources_dirs/"
if [ -n "$changed_against" ]; then
    mapfile -t changed < <("$root/scripts/changed-sources.sh" "$changed_against")
    if [ ${#changed[@]} -eq 0 ]; then
        echo "clang-tidy: no source changed against $changed_against"
        echo "lint: passed"
        exit 0
    fi
    tidy_sources="^$root/($(printf '%s\n' "${changed[@]}" | sed 's/[.+]/\\&/g' | paste -sd '|'))\$"
fi
echo "clang-tidy: $build/compile_commands.json, $jobs at a time"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! "$run_clang_tidy" -quiet -j "$jobs" -p "$build" -clang-tidy-binary "$clang_tidy" \
    -header-filter "^($root/$sources_dirs|$build/include)/" \
    "$tidy_sources" >"$log" 2>&1; then
    # Only the findings, without colours, per-file command lines and counts
    # of the warnings suppressed in system headers.
    sed -E 's/\x1b\[[0-9;]*m//g' "$log" |
        grep -vE '^(clang-tidy(-[0-9]+)? |[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter|Running clang-tidy)' >&2 ||
        true
    echo "lint: clang-tidy found problems (above)" >&2
    exit 1
fi
echo "lint: passed"
