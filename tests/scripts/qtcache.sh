#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows Qt's cache (scripts/windows-qt/qt.sh), with the build itself
# replaced by one that only records that it ran, and apt's index by a fake:
# what the key holds, what a cache entry must be to be used, which source
# archives are refused, and two runs on one empty cache.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QINGLUO_CACHE=$work/cache
unset QINGLUO_QTIMAGEFORMATS_SOURCE QINGLUO_QTBASE_SOURCE
source "$ROOT/scripts/windows-qt/qt.sh"

# apt's index, as a mirror with deb-src for bookworm has it.
source_package_version() { echo 5.15.8-2; }
dsc_sha256() { echo 1111111111111111111111111111111111111111111111111111111111111111; }
# The build: an entry made as the real one makes it, and a line in a log.
build_qt_entry() {
    echo "built $1" >>"$work/builds"
    touch "$work/building"
    sleep "${BUILD_SECONDS:-0}"
    mkdir -p "$1/lib"
    echo qt >"$1/lib/libQt5Core.a"
    (cd "$1" && find . -type f ! -name .sha256 ! -name .complete -print0 | sort -z \
        | xargs -0 sha256sum >.sha256)
    printf '%s\n' "$2" >"$1/.complete"
}

source "$ROOT/tests/support/check.sh"
builds() { [ "$(grep -c . "$work/builds" 2>/dev/null || true)" -eq "$1" ]; }
refused() { # refused PATTERN COMMAND...: the command fails and says PATTERN
    local pattern=$1
    shift
    ! "$@" >/dev/null 2>"$work/error" && grep -q -- "$pattern" "$work/error"
}
key() { qt_key_inputs | sha256sum; }
appears() { # appears FILE: waits until FILE exists
    local tries=0
    until [ -e "$1" ] || [ $((tries += 1)) -gt 600 ]; do sleep 0.1; done
    [ -e "$1" ]
}
not() { ! "$@"; }

# The key follows every input.
debian_key=$(key)
archive=$work/$QT_IMAGEFORMATS_ARCHIVE
printf 'not the archive' >"$archive"
QT_IMAGEFORMATS_ARCHIVE_SHA256=$(sha256_of "$archive")
check "the key changes with the origin of qtimageformats" \
    test "$(QINGLUO_QTIMAGEFORMATS_SOURCE=$archive key)" != "$debian_key"
check "the key changes with the configure options" \
    test "$(QT_CONFIGURE_OPTIONS+=(-no-feature-sql) && key)" != "$debian_key"
mkdir "$work/builder"
cp "$ROOT"/scripts/windows-qt/{qt.sh,notices.py} "$work/builder/"
echo "# changed" >>"$work/builder/notices.py"
check "the key changes with the scripts that build and describe Qt" \
    test "$(QT_BUILDER_DIR=$work/builder key)" != "$debian_key"
check "the key changes with the version of qtimageformats that apt offers" \
    test "$(source_package_version() { echo 5.15.8-3; } && key)" != "$debian_key"

# Sources that are not the ones named are refused, by file name.
check "an archive of other bytes is refused, with both digests" \
    refused "$work/other.tar.xz has the SHA-256 [0-9a-f]\{64\}: .*, SHA-256 [0-9a-f]\{64\}" \
    env QINGLUO_QTIMAGEFORMATS_SOURCE="$work/other.tar.xz" bash -c \
    "echo other >'$work/other.tar.xz'; source '$ROOT/scripts/windows-qt/qt.sh'; qt_key_inputs"
check "an archive that is no file is refused" \
    refused "missing.tar.xz, named in QINGLUO_QTIMAGEFORMATS_SOURCE, is no file" \
    check_source "$work/missing.tar.xz" qtimageformats
echo "Format: 3.0" >"$work/other.dsc"
check "a qtbase .dsc of other bytes is refused" \
    refused "$work/other.dsc has the SHA-256 .*: it is not ${QT_SOURCE_PACKAGE}_" \
    check_source "$work/other.dsc" qtbase
mkdir "$work/published"
printf 'orig' >"$work/published/q.orig.tar.xz"
printf 'debian' >"$work/published/q.debian.tar.xz"
{
    echo "Format: 3.0 (quilt)"
    echo "Checksums-Sha256:"
    for file in q.orig.tar.xz q.debian.tar.xz; do
        echo " $(sha256_of "$work/published/$file") 1 $file"
    done
} >"$work/published/q.dsc"
published() { # published DIR: fetch_qtbase_source from the files above
    QT_SOURCE_DSC_SHA256=$(sha256_of "$work/published/q.dsc") \
        QINGLUO_QTBASE_SOURCE=$work/published/q.dsc fetch_qtbase_source "$1"
}
check "the published .dsc and the archives it names are taken" \
    published "$work/fetched" >/dev/null
printf 'changed' >>"$work/published/q.orig.tar.xz"
check "an archive beside the .dsc that is not the one it names is refused" \
    refused "q.orig.tar.xz has the SHA-256" published "$work/fetched-changed"
rm "$work/published/q.orig.tar.xz"
check "an archive missing beside the .dsc is asked for by name" \
    refused "q.orig.tar.xz, which .* names, is not beside it" published "$work/fetched-missing"

# The real build stops at its first failure: here the changed archive, before
# qtimageformats is even looked at.
printf 'orig' >"$work/published/q.orig.tar.xz"
printf 'changed' >>"$work/published/q.orig.tar.xz"
# A script of its own, as windows.sh runs it: set -e holds in a plain
# command only, never on the left of && or ||.
QINGLUO_CACHE=$work/real-cache QINGLUO_QTBASE_SOURCE=$work/published/q.dsc \
    QT_SOURCE_DSC_SHA256=$(sha256_of "$work/published/q.dsc") ROOT=$ROOT bash -c '
    set -euo pipefail
    source "$ROOT/scripts/windows-qt/qt.sh"
    QT_SOURCE_DSC_SHA256=$(sha256_of "$QINGLUO_QTBASE_SOURCE")
    source_package_version() { echo 5.15.8-2; }
    dsc_sha256() { echo 1111111111111111111111111111111111111111111111111111111111111111; }
    build_windows_qt' >"$work/real.log" 2>&1 && built=yes || built=no
check "a build whose source is refused fails" test "$built" = no
check "and stops there, naming the file" \
    bash -c "grep -q 'q.orig.tar.xz has the SHA-256' '$work/real.log' \
        && ! grep -q 'qtimageformats 5.15.8 from\|qtimageformats-opensource-src' '$work/real.log'"
check "without deb-src and without an archive, qtimageformats is asked for by name" \
    refused "QINGLUO_QTIMAGEFORMATS_SOURCE" \
    bash -c "source '$ROOT/scripts/windows-qt/qt.sh'; source_package_version() { :; }; qt_key_inputs"

# Two runs on one empty cache: one builds, the other waits and uses it.
BUILD_SECONDS=2 build_windows_qt >"$work/first.log" 2>&1 &
first=$!
appears "$work/building" # the first run holds qt.lock and builds
build_windows_qt >"$work/second.log" 2>&1
second_prefix=$QT_WIN32_PREFIX
wait "$first"
check "two runs on an empty cache build Qt once" builds 1
check "the second run waited and took the first one's Qt" \
    grep -q "from the cache: $second_prefix" "$work/second.log"

# What an entry must be to be used.
inputs=$(qt_key_inputs)
check "a whole entry is used" qt_entry_is_sound "$second_prefix" "$inputs"
check "an entry of other inputs is not" not qt_entry_is_sound "$second_prefix" other
echo changed >>"$second_prefix/lib/libQt5Core.a"
check "an entry whose files changed is not" not qt_entry_is_sound "$second_prefix" "$inputs"
build_windows_qt >"$work/third.log" 2>&1
check "a changed entry is built again, and the run says why" \
    grep -q "incomplete or has changed" "$work/third.log"
rm "$QT_WIN32_PREFIX/.complete"
mkdir "$QINGLUO_CACHE/qt-build.killed"
build_windows_qt >"$work/fourth.log" 2>&1
check "an entry without its completion mark is built again" builds 3
check "the work folder of a killed run is removed" test ! -e "$QINGLUO_CACHE/qt-build.killed"

# Entries of other keys: removed unless a run still uses one.
used=$QINGLUO_CACHE/qt-old-win32-000000000001
unused=$QINGLUO_CACHE/qt-old-win32-000000000002
mkdir "$used" "$unused"
(flock -s 9 && touch "$work/holding" && appears "$work/released") 9>"$used.lock" &
holder=$!
appears "$work/holding"
build_windows_qt >"$work/fifth.log" 2>&1
touch "$work/released"
wait "$holder"
check "an entry of another key that no run uses is removed" test ! -e "$unused"
check "an entry of another key that a run uses is kept" test -d "$used"

check_totals
