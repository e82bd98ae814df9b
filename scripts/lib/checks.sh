# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# The checks of reproducible.sh, each in a subshell of its own. Source it.

# compare_downloads FIRST SECOND: the two folders hold the same downloads,
# byte for byte: each folder's files match its SHA256SUMS, and every file of
# either is in both and the same, but for the records of a build (its
# .buildinfo and .changes, and SHA256SUMS, which lists them), which hold the
# build's date. Where downloads differ, the package versions that the
# .buildinfo files list differently are shown. No download at all fails.
compare_downloads() (
    set -euo pipefail
    shopt -s inherit_errexit
    differences=0 compared=0
    for dir in "$1" "$2"; do
        [ -s "$dir/SHA256SUMS" ] || { echo "FAIL: $dir has no SHA256SUMS, or an empty one" >&2; exit 1; }
        (cd "$dir" && sha256sum --strict --quiet -c SHA256SUMS) \
            || { echo "FAIL: the files in $dir are not those its SHA256SUMS lists" >&2; exit 1; }
    done
    echo "== SHA-256 of the downloads in $1 and in $2"
    while IFS= read -r name; do
        case $name in SHA256SUMS* | *.buildinfo | *.changes) continue ;; esac
        one=missing two=missing verdict=same
        [ ! -f "$1/$name" ] || one=$(sha256sum <"$1/$name" | cut -c1-64)
        [ ! -f "$2/$name" ] || two=$(sha256sum <"$2/$name" | cut -c1-64)
        [ "$one" = "$two" ] || { verdict=DIFFERS; differences=$((differences + 1)); }
        compared=$((compared + 1))
        printf '%-48s %-64s %-64s %s\n' "$name" "$one" "$two" "$verdict"
    done < <({ ls -A "$1"; ls -A "$2"; } | LC_ALL=C sort -u)
    [ "$compared" -gt 0 ] || { echo "FAIL: neither folder holds a download" >&2; exit 1; }
    [ "$differences" -gt 0 ] || exit 0
    for record in "$1"/*.buildinfo; do
        [ -f "$2/${record##*/}" ] || continue
        echo "== Packages of the builds that differ (${record##*/}: $1, then $2)"
        diff <(installed_of "$record") <(installed_of "$2/${record##*/}") | grep '^[<>]' || true
    done
    echo "FAIL: $differences of the $compared downloads differ or are missing" >&2
    exit 1
)

# installed_of BUILDINFO: the packages a .buildinfo lists, one a line.
installed_of() {
    sed -n '/^Installed-Build-Depends:/,/^[^ ]/{s/^ \([^,]*\),*$/\1/p}' "$1"
}

# check_machine_paths PATH... -- DOWNLOAD...: no download holds one of the
# PATHs, paths of the machines that built them (clones, caches, home and
# temporary folders). It searches the strings (8-bit and UTF-16) of every
# program and the text of every other file, inside the Debian packages, the
# zip and the installer (whose own code is NSIS's) as well as in the files
# themselves. A download that cannot be opened fails the check.
check_machine_paths() (
    set -euo pipefail
    shopt -s inherit_errexit
    paths=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        paths+=("$1")
        shift
    done
    [ $# -ge 2 ] && [ ${#paths[@]} -gt 0 ] \
        || { echo "usage: check_machine_paths PATH... -- DOWNLOAD..." >&2; exit 2; }
    shift
    for tool in dpkg-deb strings zcat python3 7z; do
        command -v "$tool" >/dev/null || { echo "FAIL: the search needs $tool" >&2; exit 1; }
    done
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    # A folder is sought as the start of a path in it, "/tmp/": Qt itself
    # holds "C:/tmp", its last resort for a temporary folder on Windows.
    for path in "${paths[@]}"; do
        case $path in /*) echo "${path%/}/" ;; *) echo "$path" ;; esac
    done >"$work/paths"

    # search FILE NAME: the PATHs in FILE, by its name a program, compressed
    # or text, each line found prefixed with NAME in $work/found.
    search() {
        case $2 in
        *.gz) zcat "$1" >"$work/text" ;;
        *.exe | *.dll | *usr/bin/*)
            strings -a "$1" >"$work/text"
            strings -a -e l "$1" >>"$work/text"
            ;;
        *) cp "$1" "$work/text" ;;
        esac
        local status=0
        grep -a -F -f "$work/paths" "$work/text" >"$work/lines" || status=$?
        [ "$status" -le 1 ] || exit "$status"
        sed "s|^|$2: |" "$work/lines" >>"$work/found"
    }

    # unpack DOWNLOAD DIR: the files an archive holds, into DIR; its status
    # is that of every step.
    unpack() {
        case $1 in
        *.deb) dpkg-deb -x "$1" "$2" && dpkg-deb -e "$1" "$2/DEBIAN" ;;
        *.zip) python3 -m zipfile -e "$1" "$2" ;;
        *) 7z x -y -bd -o"$2" "$1" >/dev/null ;;
        esac
    }

    : >"$work/found"
    for download in "$@"; do
        name=${download##*/}
        [ -f "$download" ] || { echo "FAIL: $download is no file" >&2; exit 1; }
        inside=$work/$name.d
        case $name in
        *.deb | *.zip | *-setup.exe) ;;
        *)
            search "$download" "$name"
            continue
            ;;
        esac
        unpack "$download" "$inside" \
            || { echo "FAIL: $name could not be unpacked: its files were not searched" >&2; exit 1; }
        [ -n "$(find "$inside" -type f -print -quit)" ] || { echo "FAIL: $name holds no file" >&2; exit 1; }
        while IFS= read -r -d '' file; do
            search "$file" "$name/${file#"$inside"/}"
        done < <(find "$inside" -type f -print0 | sort -z)
    done
    if [ -s "$work/found" ]; then
        echo "FAIL: paths of the build machine in the downloads:" >&2
        sort -u "$work/found" | head -n 40 >&2
        exit 1
    fi
    echo "machine paths: none of $(tr '\n' ' ' <"$work/paths")in $# downloads"
)
