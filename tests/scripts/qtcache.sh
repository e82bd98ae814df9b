#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows Qt's cache (scripts/windows-qt/qt.sh), with the build itself
# replaced by one that only records that it ran: what the key follows, which
# sources are refused (dget and its checks run on fixtures), what an entry
# must be to be used, and two runs on one empty cache.
set -euo pipefail
shopt -s inherit_errexit
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QINGLUO_CACHE=$work/cache
source "$ROOT/tests/support/check.sh"
source "$ROOT/scripts/lib/common.sh"
source "$ROOT/scripts/windows-qt/qt.sh"

# The sources as a release publishes them: an archive of qtimageformats and
# a .dsc with the archives it names.
export QINGLUO_QTIMAGEFORMATS_SOURCE=$work/$QT_IMAGEFORMATS_ARCHIVE
printf 'imageformats' >"$QINGLUO_QTIMAGEFORMATS_SOURCE"
QT_IMAGEFORMATS_ARCHIVE_SHA256=$(sha256_of "$QINGLUO_QTIMAGEFORMATS_SOURCE")
mkdir "$work/published"
printf 'orig' >"$work/published/q_1.orig.tar.xz"
printf 'debian' >"$work/published/q_1-1.debian.tar.xz"
dsc=$work/published/${QT_SOURCE_PACKAGE}_$QT_SOURCE_VERSION.dsc
{
    printf 'Format: 3.0 (quilt)\nSource: %s\nVersion: %s\nChecksums-Sha256:\n' \
        "$QT_SOURCE_PACKAGE" "$QT_SOURCE_VERSION"
    for file in q_1.orig.tar.xz q_1-1.debian.tar.xz; do
        echo " $(sha256_of "$work/published/$file") $(stat -c %s "$work/published/$file") $file"
    done
    echo "Files:" # what dget fetches
    for file in q_1.orig.tar.xz q_1-1.debian.tar.xz; do
        echo " $(md5sum <"$work/published/$file" | cut -c1-32) $(stat -c %s "$work/published/$file") $file"
    done
} >"$dsc"
QT_SOURCE_DSC_SHA256=$(sha256_of "$dsc")
export QINGLUO_QTBASE_SOURCE=$dsc

fails() { ! ( "$@" ) >"$work/log" 2>&1; }
said() { grep -q -- "$1" "$work/log"; }
key() { qt_key_inputs && printf '%s\n' "$QT_INPUTS" | sha256sum; }
first_key=$(key)
check "the key follows the configure options" \
    test "$(QT_CONFIGURE_OPTIONS+=(-no-feature-sql) && key)" != "$first_key"
check "the key follows the steps of the build" \
    test "$(eval "$(declare -f build_qt_entry | sed 's/-j"$(nproc)"/-j1/')" && key)" != "$first_key"
mkdir "$work/builder"
cp "$ROOT/scripts/windows-qt/notices.py" "$work/builder/"
echo "# changed" >>"$work/builder/notices.py"
check "the key follows the script that writes the notices" \
    test "$(QT_BUILDER_DIR=$work/builder key)" != "$first_key"
check "the key follows the compilers' packages" \
    test "$(QT_TOOLCHAIN_PACKAGES+=(dpkg) && key)" != "$first_key"
check "the key leaves out what does not build Qt" \
    test "$(eval "$(declare -f build_windows_qt | sed 's/Another run/Some run/')" && key)" = "$first_key"

# Sources that are not the ones named are refused, naming the file.
printf 'other' >"$work/other.tar.xz"
check "an archive of qtimageformats of other bytes is refused" \
    fails env QINGLUO_QTIMAGEFORMATS_SOURCE="$work/other.tar.xz" bash -c \
    "source '$ROOT/scripts/lib/common.sh'; source '$ROOT/scripts/windows-qt/qt.sh'; qt_key_inputs"
check "with both digests" said "other.tar.xz has the SHA-256 [0-9a-f]\{64\}, not [0-9a-f]\{64\}"
check "an archive that is no file is refused" \
    fails env QINGLUO_QTIMAGEFORMATS_SOURCE="$work/missing.tar.xz" bash -c \
    "source '$ROOT/scripts/lib/common.sh'; source '$ROOT/scripts/windows-qt/qt.sh'; qt_key_inputs"
check "and named" said "QINGLUO_QTIMAGEFORMATS_SOURCE names '$work/missing.tar.xz', which is no file"
check "the published .dsc and its archives are fetched" fetch_qt_sources "$work/fetched"
check "all of them" test -f "$work/fetched/q_1.orig.tar.xz" -a -f "$work/fetched/$QT_IMAGEFORMATS_ARCHIVE"
printf 'changed' >>"$work/published/q_1.orig.tar.xz"
check "an archive beside the .dsc that is not the one it names is refused" \
    fails fetch_qt_sources "$work/fetched-changed"
rm "$work/published/q_1.orig.tar.xz"
check "so is one missing" fails fetch_qt_sources "$work/fetched-missing"
check "and named" said "q_1.orig.tar.xz, which .* names, could not be fetched"
printf 'Format: 3.0\n' >"$work/published/other.dsc"
check "a .dsc other than the pinned one is refused" \
    fails env QINGLUO_QTBASE_SOURCE="$work/published/other.dsc" bash -c \
    "source '$ROOT/scripts/lib/common.sh'; source '$ROOT/scripts/windows-qt/qt.sh'
     QT_SOURCE_DSC_SHA256=$QT_SOURCE_DSC_SHA256; fetch_qt_sources '$work/fetched-other'"

# The build: an entry made as the real one makes it, and a line in a log.
build_qt_entry() {
    echo "built $1" >>"$work/builds"
    touch "$work/building"
    sleep "${BUILD_SECONDS:-0}"
    mkdir -p "$1.part/lib"
    echo qt >"$1.part/lib/libQt5Core.a"
    (cd "$1.part" && sha256sum lib/libQt5Core.a >.sha256)
    mv "$1.part" "$1"
}
builds() { [ "$(grep -c . "$work/builds" 2>/dev/null || true)" -eq "$1" ]; }
appears() { # appears FILE: waits until FILE exists
    local tries=0
    until [ -e "$1" ] || [ $((tries += 1)) -gt 600 ]; do sleep 0.1; done
    [ -e "$1" ]
}

BUILD_SECONDS=2 build_windows_qt >"$work/first.log" 2>&1 &
first=$!
appears "$work/building" # the first run holds qt.lock and builds
build_windows_qt >"$work/second.log" 2>&1
wait "$first"
check "two runs on an empty cache build Qt once" builds 1
check "the second waited and took the first one's Qt" \
    grep -q "from the cache: $QT_WIN32_PREFIX" "$work/second.log"
echo changed >>"$QT_WIN32_PREFIX/lib/libQt5Core.a"
build_windows_qt >"$work/log" 2>&1
check "an entry whose files changed is built again, and the run says why" \
    bash -c "grep -q 'has changed: building it again' '$work/log' && [ \$(grep -c . '$work/builds') = 2 ]"
mkdir "$QINGLUO_CACHE/qt-build.killed" "$QT_WIN32_PREFIX.part"
rm "$QT_WIN32_PREFIX/.sha256"
build_windows_qt >/dev/null 2>&1
check "an entry without its digests is built again" builds 3
check "and the folders of a killed build are removed" \
    test ! -e "$QINGLUO_CACHE/qt-build.killed" -a ! -e "$QT_WIN32_PREFIX.part"

# Entries of other keys: removed unless a run still uses one.
used=$QINGLUO_CACHE/qt-old-win32-000000000001
unused=$QINGLUO_CACHE/qt-old-win32-000000000002
mkdir "$used" "$unused"
(flock -s 9 && touch "$work/holding" && appears "$work/released") 9>"$used.lock" &
holder=$!
appears "$work/holding"
build_windows_qt >/dev/null 2>&1
touch "$work/released"
wait "$holder"
check "an entry of another key that no run uses is removed" test ! -e "$unused"
check "an entry of another key that a run uses is kept" test -d "$used"

check_totals
