# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by every script: the project's root and cache, the Debian packages a
# build needs and how they are installed, the checks of the machine and the
# tree, configuring and building with a preset, and the downloads. Source it
# from a script that runs under set -euo pipefail and inherit_errexit; do not
# run it.
#
# The functions here that do several steps are called as plain commands,
# never on the left of || or &&, in an if or in $(…): there bash ignores
# set -e. Those that give a value set a variable named in their comment.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# What the Windows, arm64 and Debian release scripts keep between runs: the
# Windows Qt and the Debian roots.
QINGLUO_CACHE=${QINGLUO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qingluo}
# Which release this machine is (tests name another file).
OS_RELEASE=${QINGLUO_OS_RELEASE:-/etc/os-release}

fail() {
    echo "error: $*" >&2
    exit 1
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# APT_LOCK: what every apt-get and dpkg call of these scripts holds, on the
# machine and in a Debian root: the runs of these scripts side by side take
# turns. It lies beside apt's own lock of its archive folder, which apt does
# not wait for, and which a root shares with the other copies of it (its
# archive folder is kept in the cache). Programs of others that hold dpkg's
# lock are waited for too (DPkg::Lock::Timeout).
APT_LOCK=/var/cache/apt/archives/qingluo.lock

# apt_get ARGUMENT...: apt-get as root under APT_LOCK, without questions.
apt_get() {
    as_root flock "$APT_LOCK" env DEBIAN_FRONTEND=noninteractive \
        apt-get -o DPkg::Lock::Timeout=600 "$@"
}

# add_architecture ARCH: dpkg takes ARCH's packages beside the machine's own
# (multiarch), and apt reads their lists.
add_architecture() {
    dpkg --print-foreign-architectures | grep -qx "$1" && return 0
    echo "== Adding $1 to dpkg's architectures (multiarch)"
    as_root flock "$APT_LOCK" dpkg --add-architecture "$1"
    apt_get update -q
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
    apt_get update -q
    apt_get install -y -q "${options[@]}" "${missing[@]}"
}

# machine_mirror: MIRROR, the Debian mirror that apt on this machine uses for
# the machine's own release, as apt has it configured (whatever the host
# and however the sources are written).
machine_mirror() {
    local codename
    # shellcheck source=/dev/null # the machine's own description
    codename=$(. "$OS_RELEASE" && echo "${VERSION_CODENAME:-}")
    MIRROR=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(TARGET_OF)' \
        | awk -v suite="$codename" '$2 == suite && $3 == "deb" { print $1; exit }')
    [ -n "$MIRROR" ] || fail "apt on this machine has no source for its own release" \
        "'$codename'; a Debian mirror in /etc/apt/sources.list(.d) is needed"
}

# machine_security_mirror: SECURITY_MIRROR, the mirror of the security
# updates that this machine's apt uses, or nothing.
machine_security_mirror() {
    # shellcheck disable=SC2034 # used by the scripts that source this file
    SECURITY_MIRROR=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(TARGET_OF)' \
        | awk '$2 ~ /-security$/ && $3 == "deb" { print $1; exit }')
}

# register_binfmt NAME DEFINITION: registers a user emulator with the
# kernel's binfmt_misc (until the machine restarts), mounting binfmt_misc
# where it is not; one already registered under NAME is left as it is.
register_binfmt() {
    local folder=/proc/sys/fs/binfmt_misc
    [ -e "$folder/register" ] || as_root mount -t binfmt_misc binfmt_misc "$folder"
    [ -e "$folder/$1" ] && return 0
    echo "== Registering $1 with binfmt_misc"
    printf '%s' "$2" | as_root tee "$folder/register" >/dev/null
}

# require_debian_12 WHAT: stops, before anything is changed, unless this is
# Debian 12. The downloads are built with Debian 12's compilers, Qt, NSIS
# and MinGW-w64, and their bytes depend on them; scripts/release.sh builds
# the same downloads on any other Linux, in a Debian 12 root.
require_debian_12() {
    local id codename name
    # shellcheck source=/dev/null # the machine's own description
    read -r id codename name < <(. "$OS_RELEASE"
        echo "${ID:--} ${VERSION_CODENAME:--} ${PRETTY_NAME:-unknown}")
    if [ "$id" != debian ] || [ "$codename" != bookworm ]; then
        echo "error: $1 needs Debian 12 (bookworm), and this is $name: the downloads are" \
            "built with Debian 12's compilers and libraries, and on another release their" \
            "bytes would differ. scripts/release.sh builds the same downloads here, in a" \
            "Debian 12 root. Nothing was changed." >&2
        exit 1
    fi
}

# The Debian packages of each kind of work, read by the scripts that source
# this file.
# shellcheck disable=SC2034 # used by the scripts that source this file
{
    # What every build needs, and what its tests and screenshots use.
    BUILD_PACKAGES=(cmake make g++ qtbase5-dev qtbase5-dev-tools libx11-dev)
    # The build with Qt 6. Its xcb platform plug-in is only recommended by Qt 6's
    # libraries, so a machine that installs no recommended packages lacks it.
    QT6_PACKAGES=(qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev)
    # x11-xserver-utils brings xrdb, which sets the display's scale (Xft.dpi).
    DISPLAY_PACKAGES=(xvfb xauth xdotool x11-apps x11-xserver-utils netpbm fonts-wqy-microhei)
    # The checks of the installed files, the Windows resource compiler that
    # tst_winres reads the resource script with, and git, which tells the
    # files of a checkout.
    PACKAGING_PACKAGES=(appstream binutils-mingw-w64-i686 desktop-file-utils git man-db)
    # The checks of the checkout (test.sh --all): its licence information,
    # its style, its shell scripts, and the tools the tests of the release
    # scripts run on their fixtures.
    CHECKOUT_PACKAGES=(clang-format devscripts dpkg-dev mmdebstrap p7zip-full reuse shellcheck)
    # The tones and rhymes of the verses (tests/texts/tst_verses.cpp): Rime's
    # Middle Chinese dictionary and OpenCC's table of traditional forms.
    TEXTS_PACKAGES=(rime-data-zyenpheng opencc)
}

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

# check_folder DIR: stops unless DIR is new, empty or a folder of downloads
# these scripts wrote: every file in it is SHA256SUMS, its signature or
# named in SHA256SUMS. Nothing of a user's is ever replaced or removed.
check_folder() {
    local entry name listed=
    [ -e "$1" ] || return 0
    [ -d "$1" ] || fail "$1 is no folder. Nothing was changed."
    [ ! -f "$1/SHA256SUMS" ] || listed=$(cut -c67- "$1/SHA256SUMS")
    for entry in "$1"/* "$1"/.[!.]*; do
        [ -e "$entry" ] || continue
        name=${entry##*/}
        case $name in SHA256SUMS | SHA256SUMS.asc) continue ;; esac
        grep -qxF -- "$name" <<<"$listed" \
            || fail "$1 holds $name, which these scripts did not write: give a new or empty" \
                "folder, or one of downloads. Nothing was changed."
    done
}

# publish_folder FROM DIR: the files in FROM become the downloads in DIR
# (checked first): those an earlier run left there are removed, and
# SHA256SUMS lists the new ones.
publish_folder() {
    local name
    check_folder "$2"
    mkdir -p "$2"
    if [ -f "$2/SHA256SUMS" ]; then
        while IFS= read -r name; do
            rm -f "$2/$name"
        done < <(cut -c67- "$2/SHA256SUMS")
        rm -f "$2/SHA256SUMS" "$2/SHA256SUMS.asc"
    fi
    cp "$1"/* "$2/"
    (cd "$2" && find . -maxdepth 1 -type f ! -name 'SHA256SUMS*' -printf '%P\0' | LC_ALL=C sort -z \
        | xargs -0 -r sha256sum >SHA256SUMS)
    [ -s "$2/SHA256SUMS" ] || fail "$1 held no download"
}
