# shellcheck shell=bash
# Sourced by the scripts that run clang's tools. find_tool NAME prints the
# command to run NAME by: NAME itself where it is on the PATH, else the
# newest NAME-<version> installed (Debian installs both, clang-format and
# clang-format-14). Fails with a hint where neither is installed.
find_tool() {
    local name="$1" candidate version newest="" newest_version=-1
    if command -v "$name" >/dev/null; then
        echo "$name"
        return 0
    fi
    while IFS= read -r candidate; do
        version="${candidate#"$name"-}"
        if [[ "$version" =~ ^[0-9]+$ ]] && ((version > newest_version)); then
            newest="$candidate"
            newest_version="$version"
        fi
    done < <(compgen -c -- "$name-" | sort -u)
    if [ -n "$newest" ]; then
        echo "$newest"
        return 0
    fi
    echo "no $name found: run scripts/install-deps.sh test" >&2
    return 1
}
