# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# check_machine_paths PATH... -- DOWNLOAD...
# Fails if a download holds one of the PATHs, which are paths of the machine
# that built it (its home, the clone, the cache of the Windows Qt, the
# temporary folder): whoever builds the same source elsewhere must get the
# same bytes, and no builder's folders belong in a release. It searches the
# strings (8-bit and UTF-16) of every program and library and the text of
# every other file, inside the Debian package, the zip and the installer as
# well as in the files themselves. An installer's own code is NSIS's: only
# what it unpacks is searched. A download that cannot be opened fails the
# check: its files would go unsearched.
# Source it; it runs in a subshell of its own.
check_machine_paths() (
    set -euo pipefail
    shopt -s inherit_errexit

    paths=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        paths+=("$1")
        shift
    done
    if [ $# -lt 2 ] || [ ${#paths[@]} -eq 0 ]; then
        echo "usage: check_machine_paths PATH... -- DOWNLOAD..." >&2
        exit 2
    fi
    shift

    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    # A folder is searched for as the start of a path inside it, "/tmp/": Qt
    # itself holds "C:/tmp", its last resort for a temporary folder on Windows.
    for path in "${paths[@]}"; do
        case $path in
        /*) echo "${path%/}/" ;;
        *) echo "$path" ;;
        esac
    done >"$work/paths"

    # text FILE: what is searched of FILE, on standard output.
    text() {
        case $(file -b "$1") in
        *executable* | *"shared object"* | *"ar archive"* | *"relocatable"*)
            strings -a "$1"
            strings -a -e l "$1"
            ;;
        gzip*) zcat "$1" ;;
        *) cat "$1" ;;
        esac
    }

    # search FILE NAME: the PATHs in FILE, each line prefixed with NAME, in
    # $work/found. grep finding nothing is no failure; text failing is.
    search() {
        text "$1" >"$work/text"
        local status=0
        grep -a -F -f "$work/paths" "$work/text" >"$work/lines" || status=$?
        [ "$status" -le 1 ] || exit "$status"
        sed "s|^|$2: |" "$work/lines" >>"$work/found"
    }

    # unpack DOWNLOAD DIR: the files that an archive holds, into DIR. Its
    # status is that of every step (it is called in a condition, where set
    # -e does not hold).
    unpack() {
        case $1 in
        *.deb) dpkg-deb -x "$1" "$2" && dpkg-deb -e "$1" "$2/DEBIAN" ;;
        *.zip) python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$1" "$2" ;;
        *-setup.exe) 7z x -y -bd -o"$2" "$1" >/dev/null ;;
        esac
    }

    : >"$work/found"
    for download in "$@"; do
        name=$(basename "$download")
        [ -f "$download" ] || { echo "FAIL: $download is no file" >&2; exit 1; }
        case $name in
        *.deb | *.zip | *-setup.exe)
            # An archive is searched in the files it holds (its own bytes are
            # compressed).
            if [[ $name == *-setup.exe ]] && ! command -v 7z >/dev/null; then
                echo "FAIL: 7z (p7zip-full) is needed to open $name" >&2
                exit 1
            fi
            inside=$work/$name.d
            mkdir "$inside"
            unpack "$download" "$inside" || {
                echo "FAIL: $name could not be unpacked: its files were not searched" >&2
                exit 1
            }
            [ -n "$(find "$inside" -type f -print -quit)" ] \
                || { echo "FAIL: $name holds no file" >&2; exit 1; }
            while IFS= read -r -d '' file; do
                search "$file" "$name/${file#"$inside"/}"
            done < <(find "$inside" -type f -print0 | sort -z)
            ;;
        *) search "$download" "$name" ;;
        esac
    done

    if [ -s "$work/found" ]; then
        echo "FAIL: paths of the build machine in the downloads:" >&2
        sort -u "$work/found" | head -n 40 >&2
        exit 1
    fi
    echo "machine paths: none of $(tr '\n' ' ' <"$work/paths")in $# downloads"
)
