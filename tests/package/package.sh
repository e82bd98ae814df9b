#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# package.sh BUILD_DIR: the build installed into a temporary prefix holds
# exactly the files a package of it takes (the program, its manual page, its
# desktop entry, AppStream metadata and icons), and they pass the checks a
# distribution runs on them. The Debian package made of them is checked by
# lintian and, installed, by its own tests (debian/tests).
set -euo pipefail
shopt -s inherit_errexit
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

app_id=org.qingluo.Qingluo
expected_files=(
    bin/qingluo
    share/man/man1/qingluo.1
    "share/applications/$app_id.desktop"
    "share/metainfo/$app_id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$app_id.svg"
)
icon_sizes=(16 22 24 32 48 64 128 256)
for size in "${icon_sizes[@]}"; do
    expected_files+=("share/icons/hicolor/${size}x$size/apps/$app_id.png")
done

cmake --install "$build" --prefix "$work/prefix" >/dev/null
diff <(printf '%s\n' "${expected_files[@]}" | sort) \
    <(cd "$work/prefix" && find . -type f -printf '%P\n' | sort) \
    || fail "installed files differ from the expected list"
desktop-file-validate "$work/prefix/share/applications/$app_id.desktop" \
    || fail "desktop-file-validate"
appstreamcli validate --no-net "$work/prefix/share/metainfo/$app_id.metainfo.xml" \
    || fail "appstreamcli validate"
man --warnings -l "$work/prefix/share/man/man1/qingluo.1" 2>&1 >/dev/null | { ! grep .; } \
    || fail "the manual page has faults"
for size in "${icon_sizes[@]}"; do
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    read -r width height < <(od -A n -t u1 -j 16 -N 8 \
        "$work/prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png" \
        | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
    [ "$width x $height" = "$size x $size" ] || fail "icon ${size}x$size is $width x $height"
done
echo "installed files, their validators and the manual page: ok"
