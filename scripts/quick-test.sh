#!/usr/bin/env bash
# The quick tier of the tests, for checking a change in a minute or two:
# the default build's unit suites (no display, no program of the game, no
# outside tool) and layering checks, clang-format over the tree, and
# clang-tidy over the sources changed against main. scripts/test.sh runs
# everything, this included.
#
# Usage: quick-test.sh   (scripts/test.sh --quick)
# VOKARIN_JOBS: parallel builds and tests (default: the number of cores).
# VOKARIN_QUICK_BASE: what the change is taken against (default: main, else
# origin/main).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/standard-env.sh
source "$root/scripts/standard-env.sh"
cd "$root"
jobs="${VOKARIN_JOBS:-$(nproc)}"

# First, since the change is found with git, which may be missing too.
"$root/scripts/install-deps.sh" quick

base="${VOKARIN_QUICK_BASE:-}"
if [ -z "$base" ]; then
    for candidate in main origin/main; do
        if git rev-parse --verify --quiet "$candidate^{commit}" >/dev/null; then
            base="$candidate"
            break
        fi
    done
fi
[ -n "$base" ] ||
    { echo "quick-test: no main branch to compare with; set VOKARIN_QUICK_BASE" >&2; exit 2; }

cmake --preset default
cmake --build --preset unit --parallel "$jobs"
ctest --preset unit --parallel "$jobs"

VOKARIN_LINT_JOBS="$jobs" "$root/scripts/lint.sh" --changed-against "$base" build/default

echo "Quick tests passed."
