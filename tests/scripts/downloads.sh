#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# The downloads of a release (scripts/lib/downloads.sh and the publishing in
# scripts/lib/common.sh), with cmake and cpack replaced by fakes that make
# the files a build makes, or fail: a failing build step and a missing
# download fail the build, naming them; a download of an older version left
# in a build folder is not published; two sets of downloads that differ, or
# where one lacks a file, are told apart.
set -euo pipefail
shopt -s inherit_errexit
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$ROOT/tests/support/check.sh"

# cmake and cpack as the project's build makes the files: configuring writes
# downloads.txt as CMake does, building makes the Windows files, cpack the
# Debian package. FAIL_STEP="build arm64" fails that step; SKIP_FILE names a
# file that is not made.
mkdir "$work/bin"
cat >"$work/bin/cmake" <<'EOF'
#!/usr/bin/env bash
set -euo pipefail
version=3.0.0.0
if [ "$1" = --build ]; then
    dir=$2 step="build $(basename "$2")"
else
    while [ "$1" != -B ]; do shift; done
    dir=$2 step="configure $(basename "$2")"
fi
[ "$step" != "${FAIL_STEP:-}" ] || { echo "fake cmake: $step fails" >&2; exit 1; }
make() { [ "$(basename "$1")" = "${SKIP_FILE:-}" ] || echo "$1" >"$1"; }
case $step in
"configure windows")
    mkdir -p "$dir/app"
    printf '%s\n' "$dir/app/qingluo.exe" "$dir/qingluo-$version-win32.zip" \
        "$dir/qingluo-$version-win32-setup.exe" "$dir/qingluo-$version-source.tar.gz" \
        >"$dir/downloads.txt"
    ;;
configure*)
    mkdir -p "$dir"
    arch=amd64
    [ "$(basename "$dir")" != arm64 ] || arch=arm64
    printf '%s\n' "$dir/package/qingluo_${version}_$arch.deb" "$dir/qingluo-$version-source.tar.gz" \
        >"$dir/downloads.txt"
    echo "$arch" >"$dir/CPackConfig.cmake"
    ;;
"build windows")
    make "$dir/app/qingluo.exe"
    make "$dir/qingluo-$version-win32.zip"
    make "$dir/qingluo-$version-win32-setup.exe"
    ;;
esac
EOF
cat >"$work/bin/cpack" <<'EOF'
#!/usr/bin/env bash
set -euo pipefail
dir=$(dirname "$2")
mkdir -p "$dir/package"
deb=$dir/package/qingluo_3.0.0.0_$(cat "$2").deb
[ "$(basename "$deb")" = "${SKIP_FILE:-}" ] || echo "$deb" >"$deb"
EOF
chmod +x "$work/bin/cmake" "$work/bin/cpack"
export PATH=$work/bin:$PATH

# The Windows Qt's published source: a .dsc and the archives it names.
mkdir -p "$work/qt/qt-source"
printf 'orig' >"$work/qt/qt-source/q_1.orig.tar.xz"
printf 'imageformats' >"$work/qt/qt-source/qtimageformats-5.15.8.tar.xz"
cat >"$work/qt/qt-source/q_1.dsc" <<EOF
Format: 3.0 (quilt)
Checksums-Sha256:
 $(sha256sum <"$work/qt/qt-source/q_1.orig.tar.xz" | cut -c1-64) 4 q_1.orig.tar.xz
EOF

# build DIR [VARIABLE=VALUE...]: build_downloads of this checkout into DIR,
# in a script of its own, as release.sh runs it (set -e holds there).
build() {
    local dir=$1
    shift
    mkdir -p "$dir"
    env "$@" ROOT="$ROOT" QT_WIN32_PREFIX="$work/qt" bash -c '
        set -euo pipefail
        shopt -s inherit_errexit
        source "$ROOT/scripts/lib/common.sh"
        source "$ROOT/scripts/windows-qt/qt.sh"
        source "$ROOT/scripts/lib/downloads.sh"
        QT_SOURCE_PACKAGE=q QT_SOURCE_VERSION=1
        QT_SOURCE_DSC_SHA256=$(sha256_of "$QT_WIN32_PREFIX/qt-source/q_1.dsc")
        make_source_archive() { echo source >"$1"; }
        build_downloads "$ROOT" "$0"' "$dir" >"$dir.log" 2>&1
}
said() { grep -q -- "$2" "$1.log"; } # said DIR PATTERN: the build's output says it
expected=(SHA256SUMS q_1.dsc q_1.orig.tar.xz qingluo-3.0.0.0-source.tar.gz
    qingluo-3.0.0.0-win32-setup.exe qingluo-3.0.0.0-win32.zip qingluo.exe
    qingluo_3.0.0.0_amd64.deb qingluo_3.0.0.0_arm64.deb qtimageformats-5.15.8.tar.xz)
holds() { # holds DIR: exactly those files
    diff <(ls -A "$1" | LC_ALL=C sort) <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort) >/dev/null
}
fails() { ! "$@"; }

check "a whole build gathers every download, the Qt source and SHA256SUMS" \
    build "$work/whole"
check "and nothing else" holds "$work/whole/downloads"
check "SHA256SUMS holds every other file" \
    bash -c "cd '$work/whole/downloads' && sha256sum --quiet -c SHA256SUMS \
        && [ \$(wc -l <SHA256SUMS) -eq 9 ]"

check "a failing build step fails the build" \
    fails build "$work/failing" FAIL_STEP="build arm64"
check "and names the step" said "$work/failing" "building arm64 failed"
check "and gathers nothing" test ! -e "$work/failing/downloads"
check "a failing configuration fails the build" \
    fails build "$work/unconfigured" FAIL_STEP="configure windows"
check "a download that is not built fails the build" \
    fails build "$work/missing" SKIP_FILE=qingluo-3.0.0.0-win32-setup.exe
check "and is named" said "$work/missing" "qingluo-3.0.0.0-win32-setup.exe, a download of .* was not built"
check "a Debian package that cpack does not make fails the build" \
    fails build "$work/nodeb" SKIP_FILE=qingluo_3.0.0.0_arm64.deb
check "and is named" said "$work/nodeb" "qingluo_3.0.0.0_arm64.deb, a download of"

# An older version's downloads in the build folders: the package folder is
# made anew, and only the downloads that the build lists are published.
mkdir -p "$work/stale/arm64/package" "$work/stale/windows"
echo old >"$work/stale/arm64/package/qingluo_2.9.0.0_arm64.deb"
echo old >"$work/stale/windows/qingluo-2.9.0.0-win32.zip"
check "a build over an older version's downloads succeeds" build "$work/stale"
check "and publishes only this version's" holds "$work/stale/downloads"
check "the older package is gone from the package folder" \
    test ! -e "$work/stale/arm64/package/qingluo_2.9.0.0_arm64.deb"

# Two sets of downloads compared.
compare() { # compare FIRST SECOND
    ROOT=$ROOT bash -c 'set -euo pipefail; shopt -s inherit_errexit
        source "$ROOT/scripts/lib/common.sh"; source "$ROOT/scripts/windows-qt/qt.sh"
        source "$ROOT/scripts/lib/downloads.sh"; compare_downloads "$0" "$1"' "$1" "$2" \
        >"$work/compare.log" 2>&1
}
cp -r "$work/whole/downloads" "$work/same"
check "the same downloads compare equal" compare "$work/whole/downloads" "$work/same"
cp -r "$work/whole/downloads" "$work/changed"
echo changed >>"$work/changed/qingluo.exe"
check "a download that differs is found" fails compare "$work/whole/downloads" "$work/changed"
check "and named" grep -q "^qingluo.exe .*DIFFERS" "$work/compare.log"
cp -r "$work/whole/downloads" "$work/short"
rm "$work/short/qingluo-3.0.0.0-win32.zip"
check "a download that one side lacks is found" fails compare "$work/short" "$work/whole/downloads"
check "and named" grep -q "^qingluo-3.0.0.0-win32.zip *missing .*DIFFERS" "$work/compare.log"
check "so is one that only the second side lacks" \
    fails compare "$work/whole/downloads" "$work/short"
check "folders that do not exist are no downloads" fails compare "$work/none1" "$work/none2"

check_totals
