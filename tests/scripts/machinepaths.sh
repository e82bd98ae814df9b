#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# The search for paths of the build machine in the downloads
# (scripts/lib/checks.sh), with the real tools on small downloads: a path
# inside a Debian package, a zip or an installer, or in UTF-16 in a Windows
# program, is found, a clean download passes, and a download that cannot be
# unpacked (a package cut short, an installer that is no archive, a machine
# without 7z) fails the search instead of passing unsearched.
set -euo pipefail
shopt -s inherit_errexit
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$ROOT/tests/support/check.sh"
source "$ROOT/scripts/lib/checks.sh"

# A Debian package, a zip, an installer (a 7z archive, as 7z opens an NSIS
# installer) and a program, each naming FOLDER.
downloads() { # downloads DIR FOLDER
    local dir=$1
    mkdir -p "$dir/deb/usr/bin" "$dir/deb/DEBIAN" "$dir/files"
    printf 'Package: qingluo\nVersion: 1\nArchitecture: all\nMaintainer: m <m@invalid>\nDescription: d\n' \
        >"$dir/deb/DEBIAN/control"
    printf 'program built in %s/source\n' "$2" | gzip -n >"$dir/deb/usr/bin/notes.gz"
    head -c 4096 /dev/urandom >"$dir/deb/usr/bin/padding"
    dpkg-deb --root-owner-group -Znone -b "$dir/deb" "$dir/qingluo_1_all.deb" >/dev/null
    printf 'program built in %s/source\n' "$2" >"$dir/files/qingluo.txt"
    (cd "$dir/files" && python3 -c 'import zipfile; zipfile.ZipFile("../qingluo-win32.zip", "w").write("qingluo.txt")')
    (cd "$dir/files" && 7z a -bd ../qingluo-win32-setup.exe qingluo.txt >/dev/null)
    { printf 'MZ\x90\x00'; printf '%s/source' "$2" | iconv -f UTF-8 -t UTF-16LE; } >"$dir/qingluo.exe"
}
downloads "$work/dirty" /home/builder
downloads "$work/clean" /nowhere
search() { # search DOWNLOAD...: the search for /home/builder, its output in $work/log
    check_machine_paths /home/builder -- "$@" >"$work/log" 2>&1
}
fails() { ! "$@"; }
said() { grep -q -- "$1" "$work/log"; }

check "a path in a Debian package's file is found" fails search "$work/dirty/qingluo_1_all.deb"
check "and named with the file" said "qingluo_1_all.deb/usr/bin/notes.gz: program built in /home/builder/"
check "a path in a zip's file is found" fails search "$work/dirty/qingluo-win32.zip"
check "a path in an installer's file is found" fails search "$work/dirty/qingluo-win32-setup.exe"
check "a path in UTF-16 in a Windows program is found" fails search "$work/dirty/qingluo.exe"
check "clean downloads pass" search "$work"/clean/qingluo*

mkdir "$work/broken" "$work/no7z"
head -c "$(($(stat -c %s "$work/clean/qingluo_1_all.deb") - 2000))" "$work/clean/qingluo_1_all.deb" \
    >"$work/broken/qingluo_2_all.deb"
printf 'MZ, no archive' >"$work/broken/qingluo-2-win32-setup.exe"
find /usr/bin -mindepth 1 -maxdepth 1 ! -name 7z -exec ln -s -t "$work/no7z" {} +
check "a package whose files cannot be unpacked fails the search" \
    fails search "$work/broken/qingluo_2_all.deb"
check "and is named" said "qingluo_2_all.deb could not be unpacked"
check "an installer that 7z cannot open fails the search" \
    fails search "$work/broken/qingluo-2-win32-setup.exe"
check "a search without 7z fails" fails env PATH="$work/no7z" ROOT="$ROOT" bash -c \
    'source "$ROOT/scripts/lib/checks.sh"; check_machine_paths /x -- "$0"' \
    "$work/clean/qingluo-win32-setup.exe" 2>/dev/null
check "a download that is not there fails the search" fails search "$work/none.zip"

check_totals
