#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Checks that the downloads are reproducible: builds them twice, from two
# clones of the checked-out commit in different folders, at different times,
# with different umasks and time zones, and compares them byte for byte: the
# Debian packages for amd64 and (cross-built) arm64, the source archive
# and, built against the Windows Qt that
# scripts/windows.sh keeps in its cache, qingluo.exe, the portable zip and
# the installer. Prints the SHA-256 of both builds of each side by side and
# fails if any differs. Then searches the built downloads for paths of the
# machine: the clones, the Windows Qt's cache and build folders, the home
# folder and the temporary folder.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source "$ROOT/scripts/lib/windows-packages.sh"
source "$ROOT/scripts/windows-qt/qt.sh"
source "$ROOT/scripts/lib/arm64-packages.sh"
source "$ROOT/scripts/lib/machinepaths.sh"

require_debian_12
mkdir -p "$QINGLUO_CACHE"
install_packages "${BUILD_PACKAGES[@]}" dpkg-dev git binutils file p7zip-full
install_windows_build_packages
install_arm64_build_packages
build_windows_qt

work=$(mktemp -d "${TMPDIR:-/tmp}/qingluo-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT

# build_once FOLDER UMASK TZ: one clone and one build of every download,
# gathered in FOLDER/downloads.
build_once() {
    local dir=$work/$1
    echo "== Building in $dir (umask $2, TZ=$3)"
    (
        umask "$2"
        export TZ=$3
        git clone -q --no-local "$ROOT" "$dir/source"
        # The presets of the downloads, without the tests and benchmarks.
        local options=(-DBUILD_TESTING=OFF -DQINGLUO_BUILD_BENCH=OFF)
        cmake -S "$dir/source" -B "$dir/linux" --preset release "${options[@]}" >"$dir/linux.log"
        cmake --build "$dir/linux" --parallel "$(nproc)" >>"$dir/linux.log"
        cpack --config "$dir/linux/CPackConfig.cmake" -B "$dir/deb" >>"$dir/linux.log"
        cmake -S "$dir/source" -B "$dir/arm64" --preset arm64 "${options[@]}" >"$dir/arm64.log"
        cmake --build "$dir/arm64" --parallel "$(nproc)" >>"$dir/arm64.log"
        cpack --config "$dir/arm64/CPackConfig.cmake" -B "$dir/deb-arm64" >>"$dir/arm64.log"
        QT_WIN32_PREFIX=$QT_WIN32_PREFIX cmake -S "$dir/source" -B "$dir/windows" \
            --preset windows "${options[@]}" >"$dir/windows.log"
        cmake --build "$dir/windows" --parallel "$(nproc)" >>"$dir/windows.log"
        mkdir "$dir/downloads"
        cp "$dir"/deb/*.deb "$dir"/deb-arm64/*.deb "$dir/windows/app/qingluo.exe" \
            "$dir"/windows/qingluo-*-win32.zip "$dir"/windows/qingluo-*-win32-setup.exe \
            "$dir/downloads/"
        ROOT=$dir/source make_source_archive "$dir/downloads"
    ) || {
        tail -n 30 "$dir"/*.log >&2
        return 1
    }
}

build_once first 0022 UTC
sleep 2 # a later time, which nothing may store
build_once "second build" 0002 Asia/Shanghai

echo "== SHA-256 of the two builds"
differences=0
for file in "$work/first/downloads"/*; do
    name=$(basename "$file")
    first=$(sha256sum <"$file" | cut -c1-64)
    second=$(sha256sum <"$work/second build/downloads/$name" | cut -c1-64)
    verdict=same
    if [ "$first" != "$second" ]; then
        verdict=DIFFERS
        differences=$((differences + 1))
        cmp -l "$file" "$work/second build/downloads/$name" | head -n 5 >&2 || true
    fi
    printf '%-36s %s %s %s\n' "$name" "$first" "$second" "$verdict"
done
if [ "$differences" -ne 0 ]; then
    echo "FAIL: $differences of the downloads differ between the two builds" >&2
    exit 1
fi
echo "reproducible: every download is the same in both builds"

echo "== Paths of the build machine in the downloads"
built=()
for file in "$work/first/downloads"/*; do
    case $file in
    *-source.tar.gz) ;; # the source itself, scripts and all
    *) built+=("$file") ;;
    esac
done
check_machine_paths "$QINGLUO_CACHE" qt-build. "$HOME" "$ROOT" "$work" \
    /tmp ${TMPDIR:+"$TMPDIR"} -- "${built[@]}"
