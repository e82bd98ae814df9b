#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# The folders of downloads (scripts/lib/common.sh: check_folder and
# publish_folder) and their comparison (scripts/lib/checks.sh:
# compare_downloads), on small folders: a folder holding a file the scripts
# did not write is refused with nothing changed, one of an earlier run is
# replaced; two folders are the same only when every file of either is in
# both with the same bytes, each matching its SHA256SUMS, and an empty pair
# or an empty SHA256SUMS is no proof.
set -euo pipefail
shopt -s inherit_errexit
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$ROOT/tests/support/check.sh"
source "$ROOT/scripts/lib/common.sh"
source "$ROOT/scripts/lib/checks.sh"

fails() { ! ( "$@" ) >"$work/log" 2>&1; }
said() { grep -q -- "$1" "$work/log"; }
# downloads DIR NAME=TEXT...: a folder of downloads as release.sh leaves it.
downloads() {
    local dir=$1 file
    shift
    mkdir -p "$work/new" && rm -f "$work/new"/*
    for file in "$@"; do
        printf '%s' "${file#*=}" >"$work/new/${file%%=*}"
    done
    publish_folder "$work/new" "$dir" >/dev/null
}

# Folders that are not the scripts' own.
mkdir "$work/user"
echo "notes" >"$work/user/notes.txt"
check "a folder holding a user's file is refused" fails publish_folder "$work/user" "$work/user"
check "and says which file" said "holds notes.txt, which these scripts did not write"
check "and keeps it" grep -q notes "$work/user/notes.txt"
downloads "$work/ours" a.deb=1 b.exe=2
echo "mine" >"$work/ours/mine.txt"
check "a folder of downloads to which a user added a file is refused" \
    fails check_folder "$work/ours"
rm "$work/ours/mine.txt"
touch "$work/file"
check "a file is no folder" fails check_folder "$work/file"
check "an empty folder is taken" check_folder "$work/empty-$$"

# An earlier run's folder is replaced: its files go, SHA256SUMS lists the new.
downloads "$work/ours" a.deb=one c.zip=three
check "the folder of an earlier run holds the new downloads only" \
    test "$(ls "$work/ours" | tr '\n' ' ')" = "SHA256SUMS a.deb c.zip "
check "SHA256SUMS lists them" bash -c "cd '$work/ours' && sha256sum --quiet --strict -c SHA256SUMS"
mkdir "$work/nothing"
check "no download at all is published as none" fails publish_folder "$work/nothing" "$work/none"

# Two builds compared.
downloads "$work/first" a.deb=1 b.exe=2 c.buildinfo=date1
downloads "$work/second" a.deb=1 b.exe=2 c.buildinfo=date2
check "the same downloads are the same, their records aside" \
    compare_downloads "$work/first" "$work/second"
downloads "$work/other" a.deb=1 b.exe=X
check "a download that differs fails" fails compare_downloads "$work/first" "$work/other"
check "and is named" said "b.exe .* DIFFERS"
downloads "$work/fewer" a.deb=1
check "a download missing from one fails" fails compare_downloads "$work/first" "$work/fewer"
check "and is named" said "b.exe .*missing"
cp -r "$work/first" "$work/changed"
printf 'X' >"$work/changed/b.exe"
check "a file changed after its SHA256SUMS was written fails" \
    fails compare_downloads "$work/changed" "$work/first"
cp -r "$work/first" "$work/short"
rm "$work/short/b.exe"
check "a file missing beside its SHA256SUMS line fails" \
    fails compare_downloads "$work/short" "$work/first"
mkdir "$work/blank1" "$work/blank2"
: >"$work/blank1/SHA256SUMS"
: >"$work/blank2/SHA256SUMS"
check "two empty SHA256SUMS prove nothing" fails compare_downloads "$work/blank1" "$work/blank2"
downloads "$work/records1" c.buildinfo=date1
downloads "$work/records2" c.buildinfo=date2
check "folders holding records only prove nothing" \
    fails compare_downloads "$work/records1" "$work/records2"

# Where downloads differ, the packages of the builds that differ are named.
buildinfo() { # buildinfo VERSION: a .buildinfo as dpkg-genbuildinfo writes it
    printf 'Format: 1.0\nSource: qingluo\nInstalled-Build-Depends:\n'
    printf ' base-files (= 12.4+deb12u8),\n g++-12 (= %s),\n zlib1g (= 1:1.2.13.dfsg-1)\n' "$1"
    printf 'Environment:\n DEB_BUILD_OPTIONS="nocheck"\n'
}
downloads "$work/old" a.deb=1 "q.buildinfo=$(buildinfo 12.2.0-14)"
downloads "$work/new-toolchain" a.deb=2 "q.buildinfo=$(buildinfo 12.2.0-14+deb12u1)"
fails compare_downloads "$work/old" "$work/new-toolchain"
check "the package that differs between the builds is named" \
    bash -c "grep -qx '< g++-12 (= 12.2.0-14)' '$work/log' \
        && grep -qx '> g++-12 (= 12.2.0-14+deb12u1)' '$work/log' && ! grep -q zlib1g '$work/log'"

check_totals
