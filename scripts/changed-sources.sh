#!/usr/bin/env bash
# Prints the project's C++ translation units that a change touches: the
# sources changed against REF (committed, staged, unstaged or new), and the
# sources that include a changed header, by its path from the tree's top or
# by its name. Over-including is harmless: the caller only checks more.
#
# Usage: changed-sources.sh REF
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 REF" >&2; exit 2; }
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

sources_dirs='^(game|window|tools|tests|bench|fuzz)/'
base="$(git merge-base "$1" HEAD)"
mapfile -t changed < <({
    git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'
    git ls-files --others --exclude-standard -- '*.cpp' '*.h'
} | grep -E "$sources_dirs" | sort -u)

# The headers changed, and every header that includes one of them, in turn.
mapfile -t tree < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
    grep -E "$sources_dirs")
sources="$(mktemp)"
trap 'rm -f "$sources"' EXIT
declare -A seen=()
headers=()
for file in "${changed[@]}"; do
    case "$file" in
    *.cpp) echo "$file" ;;
    *.h) seen[$file]=1 && headers+=("$file") ;;
    esac
done >"$sources"
while [ ${#headers[@]} -gt 0 ]; do
    header="${headers[0]}"
    headers=("${headers[@]:1}")
    name="$(basename "$header")"
    while IFS= read -r includer; do
        case "$includer" in
        *.cpp) echo "$includer" ;;
        *.h) [ -n "${seen[$includer]:-}" ] || { seen[$includer]=1 && headers+=("$includer"); } ;;
        esac
    done < <(grep -lE "^\s*#\s*include\s*\"($header|([^\"]*/)?$name)\"" "${tree[@]}" || true)
done >>"$sources"
sort -u "$sources"
