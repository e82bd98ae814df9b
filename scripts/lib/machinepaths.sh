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
# what it unpacks is searched.
# Source it; it runs in a subshell of its own.
check_machine_paths() (
    set -euo pipefail

    paths=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        paths+=("$1")
        shift
    done
    [ $# -gt 1 ] && [ ${#paths[@]} -gt 0 ] || {
        echo "usage: check_machine_paths PATH... -- DOWNLOAD..." >&2
        exit 2
    }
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

    # search FILE NAME: the PATHs in FILE, each line prefixed with NAME.
    search() {
        local file=$1 name=$2
        case $(file -b "$file") in
        *executable* | *"shared object"* | *"ar archive"* | *"relocatable"*)
            { strings -a "$file"; strings -a -e l "$file"; } ;;
        gzip*) zcat "$file" ;;
        *) cat "$file" ;;
        esac | grep -a -F -f "$work/paths" | sed "s|^|$name: |" || true
    }

    # unpack DOWNLOAD DIR: the files that the download holds, if it holds any.
    unpack() {
        case $1 in
        *.deb)
            dpkg-deb -x "$1" "$2"
            dpkg-deb -e "$1" "$2/DEBIAN"
            ;;
        *.zip) python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$1" "$2" ;;
        *-setup.exe) 7z x -y -bd -o"$2" "$1" >/dev/null ;;
        *) return 1 ;;
        esac
    }

    found=$work/found
    : >"$found"
    for download in "$@"; do
        name=$(basename "$download")
        inside=$work/$name.d
        mkdir "$inside"
        # An archive is searched in the files it holds (its own bytes are
        # compressed), a program in itself.
        if unpack "$download" "$inside"; then
            while IFS= read -r -d '' file; do
                search "$file" "$name/${file#"$inside"/}" >>"$found"
            done < <(find "$inside" -type f -print0 | sort -z)
        else
            search "$download" "$name" >>"$found"
        fi
    done

    if [ -s "$found" ]; then
        echo "FAIL: paths of the build machine in the downloads:" >&2
        sort -u "$found" | head -n 40 >&2
        exit 1
    fi
    echo "machine paths: none of $(tr '\n' ' ' <"$work/paths")in $# downloads"
)
