#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# The search for paths of the build machine in the downloads
# (scripts/lib/machinepaths.sh): a path inside a Debian package, a zip or an
# installer is found, a clean download passes, and a download that cannot be
# unpacked (dpkg-deb failing, 7z failing or missing) fails the search
# instead of passing unsearched.
set -euo pipefail
shopt -s inherit_errexit
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$ROOT/tests/support/check.sh"
source "$ROOT/scripts/lib/machinepaths.sh"

# A Debian package, a zip and an installer (a 7z archive, as 7z opens an
# NSIS installer), each holding a program that names FOLDER.
downloads() { # downloads DIR FOLDER
    local dir=$1
    mkdir -p "$dir/deb/usr/bin" "$dir/deb/DEBIAN" "$dir/files"
    printf 'Package: qingluo\nVersion: 1\nArchitecture: all\nMaintainer: m <m@invalid>\nDescription: d\n' \
        >"$dir/deb/DEBIAN/control"
    printf 'program built in %s/source\n' "$2" | gzip -n >"$dir/deb/usr/bin/notes.gz"
    dpkg-deb --root-owner-group -b "$dir/deb" "$dir/qingluo_1_all.deb" >/dev/null
    printf 'program built in %s/source\n' "$2" >"$dir/files/qingluo.txt"
    (cd "$dir/files" && python3 -c 'import zipfile; zipfile.ZipFile("../qingluo-win32.zip", "w").write("qingluo.txt")')
    if command -v 7z >/dev/null; then
        (cd "$dir/files" && 7z a -bd ../qingluo-win32-setup.exe qingluo.txt >/dev/null)
    fi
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
check "a clean package and zip pass" \
    search "$work/clean/qingluo_1_all.deb" "$work/clean/qingluo-win32.zip"
if command -v 7z >/dev/null; then
    check "a path in an installer's file is found" fails search "$work/dirty/qingluo-win32-setup.exe"
    check "a clean installer passes" search "$work/clean/qingluo-win32-setup.exe"
fi

# dpkg-deb that cannot unpack the files (-x) but can the control files (-e),
# and 7z that fails or is not there.
mkdir "$work/broken" "$work/no7z"
cat >"$work/broken/dpkg-deb" <<'EOF'
#!/usr/bin/env bash
[ "$1" = -x ] && { echo "dpkg-deb: error: unexpected end of file" >&2; exit 2; }
exec /usr/bin/dpkg-deb "$@"
EOF
printf '#!/usr/bin/env bash\necho "7z: cannot open" >&2\nexit 2\n' >"$work/broken/7z"
chmod +x "$work/broken/dpkg-deb" "$work/broken/7z"
find /usr/bin -mindepth 1 -maxdepth 1 ! -name 7z -exec ln -s -t "$work/no7z" {} +
# search_on PATH DOWNLOAD: the search with that PATH, its output in $work/log
search_on() {
    env PATH="$1" ROOT="$ROOT" bash -c 'source "$ROOT/scripts/lib/machinepaths.sh"
        check_machine_paths /x -- "$0"' "$2" >"$work/log" 2>&1
}
check "a package whose files cannot be unpacked fails the search" \
    fails search_on "$work/broken:$PATH" "$work/clean/qingluo_1_all.deb"
check "and is named" said "qingluo_1_all.deb could not be unpacked"
touch "$work/clean/qingluo-2-win32-setup.exe"
check "an installer that 7z cannot open fails the search" \
    fails search_on "$work/broken:$PATH" "$work/clean/qingluo-2-win32-setup.exe"
check "an installer without 7z to open it fails the search" \
    fails search_on "$work/no7z" "$work/clean/qingluo-2-win32-setup.exe"
check "and says what is missing" said "7z (p7zip-full) is needed"
check "a download that is not there fails the search" fails search "$work/none.zip"

check_totals
