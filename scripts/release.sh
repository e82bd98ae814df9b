#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# release.sh [--here] [--signatures DIR] [DIST_DIR]: every download of the
# checked-out commit, built and tested from a clean clone of it, into
# DIST_DIR (build/downloads by default; new, empty or one of downloads):
#  - the Debian source package and the amd64 and arm64 packages (arm64
#    cross-built), by dpkg-buildpackage, checked by blhc and lintian;
#  - qingluo.exe, its zip and installer, tested under Wine; with
#    --signatures, the detached signatures in DIR (scripts/sign.sh) attached
#    (checked against the machine's certificates, or QINGLUO_SIGNING_CA);
#  - the source of the Windows Qt, a .buildinfo of each build, SHA256SUMS.
# DEB_BUILD_OPTIONS=nocheck leaves the tests out. The builds are Debian
# 12's: in a fresh Debian 12 root (lib/root.sh) on any amd64 Linux with apt,
# as root or with sudo; or --here, on Debian 12, installing what they need.
set -euo pipefail
shopt -s inherit_errexit
# shellcheck source=lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

here=no signatures=
while [ $# -gt 0 ]; do
    case $1 in
    --here) here=yes ;;
    --signatures) signatures=$(realpath "${2:?--signatures needs a folder}") && shift ;;
    -*) echo "usage: $0 [--here] [--signatures DIR] [DIST_DIR]" >&2 && exit 2 ;;
    *) break ;;
    esac
    shift
done
DIST_DIR=$(realpath -m "${1:-$ROOT/build/downloads}")
check_folder "$DIST_DIR"
[ -e "$ROOT/.git" ] || fail "$ROOT is no git checkout: the downloads are built from a commit"
[ -z "$(git -C "$ROOT" status --porcelain)" ] || echo "== The checkout has uncommitted" \
    "changes; the downloads are of the commit $(git -C "$ROOT" rev-parse --short HEAD)"
tests=yes testing=ON profiles=()
[[ " ${DEB_BUILD_OPTIONS:-} " != *" nocheck "* ]] || tests=no testing=OFF profiles=(-Pnocheck)
work=$(mktemp -d "${TMPDIR:-/tmp}/qingluo-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
git clone -q --no-local "$ROOT" "$work/source"
git -C "$work/source" checkout -q --detach "$(git -C "$ROOT" rev-parse HEAD)"

# build_debian ARCH OPTION...: dpkg-buildpackage in $work/ARCH, from the
# source archive, logged in $work/ARCH.log, which blhc reads.
build_debian() {
    local arch=$1
    shift
    echo "== Building the $arch package"
    mkdir "$work/$arch"
    cp "$work/$orig" "$work/$arch/"
    tar -C "$work/$arch" -xzf "$work/$orig"
    cp -r "$work/source/debian" "$work/$arch/qingluo-$upstream/"
    (cd "$work/$arch/qingluo-$upstream" && dpkg-buildpackage -us -uc "$@") >"$work/$arch.log" 2>&1 \
        || { tail -n 40 "$work/$arch.log" >&2; fail "the $arch package did not build"; }
    # AUTOMOC asks the compiler for its predefined macros (-dM -E), which blhc
    # takes for a compilation without the flags when the compiler is a cross one.
    blhc --bindnow --arch="$arch" --ignore-line '.* -dM -E -c .*' "$work/$arch.log"
}

# build_windows: the Windows downloads in $work/windows, tested under Wine on
# a virtual X server, one test at a time (they read the program's window
# back from the screen), each failing after ten minutes.
build_windows() {
    echo "== Building the Windows downloads"
    build_windows_qt
    QT_WIN32_PREFIX=$QT_WIN32_PREFIX cmake -S "$work/source" -B "$work/windows" --preset windows \
        -DBUILD_TESTING=$testing -DQINGLUO_REQUIRE_ALL_TESTS=ON \
        "-DQINGLUO_WINDOWS_SIGNATURES=$signatures" \
        "-DQINGLUO_WINDOWS_SIGNING_CA=${QINGLUO_SIGNING_CA:-}" >"$work/windows.log" 2>&1 \
        && cmake --build "$work/windows" --parallel "$(nproc)" >>"$work/windows.log" 2>&1 \
        || { tail -n 40 "$work/windows.log" >&2; fail "the Windows downloads did not build"; }
    [ $tests = yes ] || return 0
    make_wine_prefix "$work/wine"
    WINEPREFIX=$work/wine bash "$ROOT/scripts/xserver.sh" bash -c 'wineserver --persistent
        "$0/cmake/wine-run.sh" cmd /c exit >/dev/null 2>&1
        ctest --test-dir "$1" --output-on-failure --no-tests=error --timeout 600; status=$?
        wineserver --kill; exit $status' "$ROOT" "$work/windows"
}

# windows_buildinfo FILE...: what the Windows downloads were made from, in
# the form of dpkg-genbuildinfo (which makes one for package builds only):
# the commit, the time, every package of the build machine.
windows_buildinfo() {
    local commit architecture file
    commit=$(git -C "$work/source" rev-parse HEAD)
    architecture=$(dpkg --print-architecture)
    printf 'Format: 1.0\nSource: qingluo\nVersion: %s\nCommit: %s\nBuild-Architecture: %s\n' \
        "$upstream" "$commit" "$architecture"
    echo "Checksums-Sha256:"
    for file in "$@"; do
        sha256sum "$file" | awk -v size="$(stat -c %s "$file")" -v name="${file##*/}" \
            '{ print " " $1, size, name }'
    done
    printf 'Environment:\n SOURCE_DATE_EPOCH="%s"\nInstalled-Build-Depends:\n' "$SOURCE_DATE_EPOCH"
    dpkg-query -W -f='${db:Status-Status} ${Package}:${Architecture} (= ${Version})\n' \
        | sed -n 's/^installed / /p' | LC_ALL=C sort | sed '$!s/$/,/'
}

build_here() {
    require_debian_12 "release.sh --here"
    # shellcheck source=lib/packages.sh
    source "$ROOT/scripts/lib/packages.sh"
    # shellcheck source=windows-qt/qt.sh
    source "$ROOT/scripts/windows-qt/qt.sh"
    install_release_packages "$work/source" $tests
    export SOURCE_DATE_EPOCH
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$work/source/debian/changelog" -STimestamp)
    upstream=$(dpkg-parsechangelog -l "$work/source/debian/changelog" -SVersion)
    upstream=${upstream%-*}
    orig=qingluo_$upstream.orig.tar.gz
    git -C "$work/source" archive --format=tar --prefix="qingluo-$upstream/" HEAD \
        | gzip -9 -n >"$work/$orig"
    build_debian amd64 -sa "${profiles[@]}"
    build_debian arm64 -B -a arm64 -Pcross,nocheck
    lintian --pedantic --display-info --display-experimental \
        --fail-on error,warning,info,pedantic,experimental \
        "$work"/amd64/*.changes "$work"/arm64/*.changes
    build_windows
    mkdir "$work/downloads"
    mapfile -t windows <"$work/windows/downloads.txt"
    windows_buildinfo "${windows[@]}" >"$work/downloads/qingluo-$upstream-win32.buildinfo"
    cp "$work"/amd64/*_* "$work"/arm64/*_arm64.* "${windows[@]}" "$QT_WIN32_PREFIX"/qt-source/* \
        "$work/downloads/"
    if [ -n "$signatures" ]; then
        # The signatures, and the digests of the downloads as built without
        # them, in sign.sh's order (program, zip, installer).
        cp "$signatures"/*.sig "$work/downloads/"
        (cd "$work/windows" && sha256sum app/qingluo.exe "unsigned/qingluo-$upstream-win32.zip" \
            "unsigned/qingluo-$upstream-win32-setup.exe") \
            | sed 's|  [^ ]*/|  |' >"$work/downloads/qingluo-$upstream-win32-unsigned.sha256"
    fi
}

build_in_root() {
    # shellcheck source=lib/root.sh
    source "$ROOT/scripts/lib/root.sh"
    [ "$(dpkg --print-architecture)" = amd64 ] || fail "release.sh builds in an amd64 root;" \
        "this machine is $(dpkg --print-architecture). Nothing was changed."
    install_packages mmdebstrap
    make_root bookworm amd64
    trap 'remove_folder "$work"' EXIT # it holds the root's files
    mkdir -p "$QINGLUO_CACHE"
    ROOT_BINDS=("$work:/build" "$QINGLUO_CACHE:/cache")
    # git in the root, as root, works in the clone of this machine's user.
    ROOT_ENVIRONMENT=(QINGLUO_CACHE=/cache "TZ=${TZ:-UTC}" "DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-}"
        GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0=*)
    local variable
    for variable in QINGLUO_QTIMAGEFORMATS_SOURCE QINGLUO_QTBASE_SOURCE; do
        [ -n "${!variable:-}" ] || continue
        ROOT_BINDS+=("$(dirname "$(realpath "${!variable}")"):/sources/$variable")
        ROOT_ENVIRONMENT+=("$variable=/sources/$variable/$(basename "${!variable}")")
    done
    [ -z "$signatures" ] || ROOT_BINDS+=("$signatures:/signatures")
    if [ -n "${QINGLUO_SIGNING_CA:-}" ]; then
        ROOT_BINDS+=("$(dirname "$(realpath "$QINGLUO_SIGNING_CA")"):/signing-ca")
        ROOT_ENVIRONMENT+=("QINGLUO_SIGNING_CA=/signing-ca/$(basename "$QINGLUO_SIGNING_CA")")
    fi
    in_root bash -c "umask $(umask) && $ROOT_APT_GET -q update >/dev/null \
        && $ROOT_APT_GET -q -y install git >/dev/null && cd /build/source \
        && ./scripts/release.sh --here ${signatures:+--signatures /signatures} /build/downloads"
}

if [ $here = yes ]; then
    build_here
else
    build_in_root
fi
publish_folder "$work/downloads" "$DIST_DIR"
echo "== The downloads of $(git -C "$ROOT" rev-parse --short HEAD) are in $DIST_DIR:"
cat "$DIST_DIR/SHA256SUMS"
