#!/usr/bin/env bash
# Installs the Debian packages the build needs and that are missing.
# Usage: install-deps.sh play|quick|test|package
set -euo pipefail

play_packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    # Faces for the window's fonts: a sans for the window font, serifs for the
    # pay table and the display, all with Cyrillic.
    fonts-liberation2 fonts-dejavu-core fonts-urw-base35 fonts-texgyre
    # The window asks fontconfig which of a family's files are OpenType.
    libfontconfig-dev
    # The window reads the frame the X11 window manager reports.
    libxcb1-dev
    # The odds tool, which the play command builds too, writes its JSON
    # report with it.
    nlohmann-json3-dev
    # msgfmt, which builds the odds tool's Russian catalogue.
    gettext
)
# scripts/quick-test.sh: the unit suites, and the lint of a change
# (clang-format, clang-tidy, shellcheck, and git, which lists the files).
quick_packages=(
    "${play_packages[@]}"
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    # The odds tool's Russian tests compile the ru_RU.UTF-8 locale from the
    # sources this package ships.
    locales
    clang-format-14 clang-tidy-14 shellcheck git
)
test_packages=(
    "${quick_packages[@]}"
    # The fuzz targets: clang with libFuzzer and its sanitizer runtimes.
    clang-14 libclang-rt-14-dev
    # The start-up benchmark counts instructions with callgrind; a test whose
    # program never ends shows its threads' stacks with gdb.
    valgrind gdb
    # The status line read through AT-SPI in a virtual X server: private
    # session and accessibility buses and a Python client on libatspi.
    xvfb xauth dbus-daemon dbus-bin at-spi2-core python3-gi gir1.2-atspi-2.0
    # The window's frames under a headless Wayland compositor, and under a
    # real X11 window manager in a virtual X server (read with xdotool, xprop
    # and xwininfo); both windows played there by the behaviour suite, which
    # reads what is on the screen with xwd and places the frame under icewm
    # as well.
    weston qt6-wayland openbox icewm xdotool x11-utils x11-apps
    # Counter file faults: a FUSE mount that refuses chmod, and an
    # access-control list set and read back.
    bindfs fuse3 acl
    # scripts/windows-test.sh: the Windows build (MinGW-w64, posix threads),
    # run through 64-bit wine under Xvfb (xdpyinfo checks it is there), its
    # installer (NSIS) and its checks (strings from binutils, unzip; chattr
    # from e2fsprogs).
    g++-mingw-w64-x86-64-posix wine wine64 nsis googletest python3 binutils unzip e2fsprogs
    x11-utils
    # scripts/bench.sh compares two builds' JSON reports figure by figure.
    jq
)
package_packages=(
    "${play_packages[@]}"
    # scripts/package-check.sh: building the .deb, checking it with lintian,
    # validating what it installs and playing the installed game in a
    # virtual X server.
    dpkg-dev file man-db desktop-file-utils appstream lintian xvfb xauth xdotool
)

case "${1:-}" in
play) wanted=("${play_packages[@]}") ;;
quick) wanted=("${quick_packages[@]}") ;;
test) wanted=("${test_packages[@]}") ;;
package) wanted=("${package_packages[@]}") ;;
*)
    echo "usage: $0 play|quick|test|package" >&2
    exit 2
    ;;
esac

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
