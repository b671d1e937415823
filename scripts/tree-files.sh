# shellcheck shell=bash
# Sourced by the checks that read the tree's own files. tree_files
# PATHSPEC... prints the files git tracks, or has not been told to ignore,
# that match the pathspecs, one a line; it fails, saying why, where git is
# missing, the tree is no git checkout or nothing matches, so that a check
# never passes over an empty list.
tree_files() {
    command -v git >/dev/null ||
        { echo "no git: run scripts/install-deps.sh test" >&2; return 1; }
    git rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
        { echo "$(pwd) is no git checkout: the checks read the files git knows" >&2; return 1; }
    local listed
    listed="$(git ls-files --cached --others --exclude-standard -- "$@")" || return 1
    [ -n "$listed" ] || { echo "no file matches $*" >&2; return 1; }
    printf '%s\n' "$listed"
}

# require_files WHAT COUNT: fails, naming WHAT, when a check's list of files
# came out empty (COUNT 0).
require_files() {
    [ "$2" -gt 0 ] || { echo "no $1 to check: the list of files came out empty" >&2; exit 1; }
}
