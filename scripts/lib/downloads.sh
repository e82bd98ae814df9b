# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# Every download of a release, built on this machine (Debian 12), and two
# sets of downloads compared. Source it after common.sh, windows-packages.sh,
# arm64-packages.sh and windows-qt/qt.sh.

# install_release_packages: what building every download needs.
install_release_packages() {
    require_debian_12 "Building the downloads"
    install_packages "${BUILD_PACKAGES[@]}" "${RELEASE_PACKAGES[@]}"
    install_windows_build_packages
    install_arm64_build_packages
}

# publish_qt_source DIST_DIR: the exact source of the Qt linked into
# qingluo.exe (which the LGPL asks to go with it), from the Qt's cache entry
# (QT_WIN32_PREFIX), checked: the .dsc that qt.sh names, every archive that
# it names with the digest it gives, and the qtimageformats source.
publish_qt_source() {
    local dist=$1 check
    cp "$QT_WIN32_PREFIX"/qt-source/* "$dist/"
    check=$(mktemp -d)
    rm -rf "$check"
    QINGLUO_QTBASE_SOURCE=$dist/${QT_SOURCE_PACKAGE}_$QT_SOURCE_VERSION.dsc \
        fetch_qtbase_source "$check" >/dev/null
    rm -rf "$check"
}

# build_downloads SOURCE WORK: every download of the commit checked out in
# SOURCE, a clean clone: built in WORK/release, WORK/arm64 and WORK/windows
# with those presets (the tests and benchmarks left out), and gathered with
# the source of the Windows Qt (QT_WIN32_PREFIX, from build_windows_qt) and
# SHA256SUMS in WORK/downloads.
build_downloads() {
    local source=$1 work=$2 preset options=(-DBUILD_TESTING=OFF -DQINGLUO_BUILD_BENCH=OFF)
    for preset in release arm64 windows; do
        echo "== Building the $preset downloads in $work/$preset"
        QT_WIN32_PREFIX=$QT_WIN32_PREFIX cmake -S "$source" -B "$work/$preset" \
            --preset "$preset" "${options[@]}" >"$work/$preset.log" 2>&1 \
            || { tail -n 30 "$work/$preset.log" >&2; fail "configuring $preset failed"; }
        cmake --build "$work/$preset" --parallel "$(nproc)" >>"$work/$preset.log" 2>&1 \
            || { tail -n 30 "$work/$preset.log" >&2; fail "building $preset failed"; }
        [ "$preset" = windows ] || make_packages "$work/$preset"
    done
    publish_downloads "$work/downloads" "$work/release" "$work/arm64" "$work/windows"
    publish_qt_source "$work/downloads"
    write_checksums "$work/downloads"
}

# compare_downloads FIRST SECOND: whether the two folders hold the same
# downloads, byte for byte: every file of either must be in both, and the
# same. Prints the SHA-256 of each side by side (sha256_of is qt.sh's).
compare_downloads() {
    local first=$1 second=$2 name one two verdict differences=0
    [ -d "$first" ] || fail "$first is no folder"
    [ -d "$second" ] || fail "$second is no folder"
    echo "== SHA-256 of the downloads in $first and in $second"
    while IFS= read -r name; do
        one=missing two=missing verdict=same
        [ ! -f "$first/$name" ] || one=$(sha256_of "$first/$name")
        [ ! -f "$second/$name" ] || two=$(sha256_of "$second/$name")
        if [ "$one" != "$two" ]; then
            verdict=DIFFERS
            differences=$((differences + 1))
        fi
        printf '%-44s %-64s %-64s %s\n' "$name" "$one" "$two" "$verdict"
    done < <({ ls -A "$first"; ls -A "$second"; } | sort -u)
    [ "$differences" -eq 0 ] || fail "$differences of the downloads differ or are missing"
}
