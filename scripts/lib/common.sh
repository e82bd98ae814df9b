# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by every script: the project's root and cache, the Debian packages a
# build needs and how they are installed, configuring and building with a
# preset, and the source archive. Source it; do not run it.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# What the Windows, arm64 and Debian release scripts keep between runs: the
# Windows Qt and the Debian roots.
QINGLUO_CACHE=${QINGLUO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qingluo}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# install_packages [--APT-OPTION...] PACKAGE... installs those that are not
# installed yet, passing the options to apt-get install.
install_packages() {
    local options=() missing=() package
    for package in "$@"; do
        case $package in
        --*) options+=("$package") ;;
        *)
            dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null \
                | grep -q '^install ok installed$' || missing+=("$package")
            ;;
        esac
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "== Installing ${missing[*]}"
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${options[@]}" "${missing[@]}"
}

# machine_mirror prints the Debian mirror that apt on this machine uses for
# the machine's own release, as apt has it configured (whatever the host and
# however the sources are written).
machine_mirror() {
    local codename mirror
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(TARGET_OF)' 2>/dev/null \
        | awk -v suite="$codename" '$2 == suite && $3 == "deb" { print $1; exit }')
    if [ -z "$mirror" ]; then
        echo "error: apt on this machine has no source for its own release '$codename';" \
            "a Debian mirror in /etc/apt/sources.list(.d) is needed" >&2
        return 1
    fi
    echo "$mirror"
}

# machine_security_mirror prints the mirror of the security updates that this
# machine's apt uses, or nothing.
machine_security_mirror() {
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(TARGET_OF)' 2>/dev/null \
        | awk '$2 ~ /-security$/ && $3 == "deb" { print $1; exit }'
}

# register_binfmt NAME DEFINITION: registers a user emulator with the
# kernel's binfmt_misc (until the machine restarts), mounting binfmt_misc
# where it is not; one already registered under NAME is left as it is.
register_binfmt() {
    local folder=/proc/sys/fs/binfmt_misc
    [ -e "$folder/register" ] || as_root mount -t binfmt_misc binfmt_misc "$folder" || return 1
    [ -e "$folder/$1" ] && return 0
    echo "== Registering $1 with binfmt_misc"
    printf '%s' "$2" | as_root tee "$folder/register" >/dev/null
}

# What every build needs, and what its tests and screenshots use.
BUILD_PACKAGES=(cmake make g++ qtbase5-dev qtbase5-dev-tools libx11-dev)
# The build with Qt 6. Its xcb platform plug-in is only recommended by Qt 6's
# libraries, so a machine that installs no recommended packages lacks it.
QT6_PACKAGES=(qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev)
# x11-xserver-utils brings xrdb, which sets the display's scale (Xft.dpi).
DISPLAY_PACKAGES=(xvfb xauth xdotool x11-apps x11-xserver-utils netpbm fonts-wqy-microhei)
# What the tests of the Windows resources, installation and package use.
# lintian, hardening-check (in devscripts) and reuse check the package, the
# hardening of the program and the licence information of every file.
PACKAGING_PACKAGES=(binutils-mingw-w64-i686 cpp desktop-file-utils appstream dpkg-dev file
    lintian man-db groff-base devscripts reuse)
# The check of the code's format.
STYLE_PACKAGES=(clang-format)
# The tones and rhymes of the verses (tests/texts/tst_verses.cpp): Rime's
# Middle Chinese dictionary and OpenCC's table of traditional forms.
TEXTS_PACKAGES=(rime-data-zyenpheng opencc)

# configure_and_build BUILD_DIR PRESET [CMAKE_ARGUMENT...] [-- TARGET...]:
# configures the build folder with one of CMakePresets.json's configure
# presets and the arguments, which override it, and builds the targets (all
# of them by default). A preset sets every option that decides what a build
# holds, each time, so that whatever an earlier command left in a build
# folder's cache (another script, cmake by hand) never changes what is
# built and tested.
configure_and_build() {
    local build_dir=$1 preset=$2 arguments=() targets=()
    shift 2
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        arguments+=("$1")
        shift
    done
    [ $# -eq 0 ] || { shift; targets=("$@"); }
    echo "== Building in $build_dir"
    cmake -S "$ROOT" -B "$build_dir" --preset "$preset" "${arguments[@]}"
    cmake --build "$build_dir" --parallel "$(nproc)" ${targets[@]:+--target "${targets[@]}"}
}

# make_source_archive DIR: the source of the checked-out commit as
# DIR/qingluo-VERSION-source.tar.gz. git archive gives each file the
# commit's time and a fixed mode, and gzip -n stores no name or time, so
# the same commit gives the same bytes. A tree unpacked from that archive is
# no git checkout: it makes none, being that source already.
make_source_archive() {
    local version
    if [ ! -e "$ROOT/.git" ]; then
        echo "== $ROOT is no git checkout: no source archive is made"
        return 0
    fi
    version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' "$ROOT/CMakeLists.txt" | head -n 1)
    git -C "$ROOT" archive --format=tar --prefix="qingluo-$version/" HEAD \
        | gzip -9 -n >"$1/qingluo-$version-source.tar.gz"
}
