#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# reproducible.sh [FIRST SECOND]: whether the downloads are reproducible.
# Without folders it builds every download of the checked-out commit twice,
# without the tests, from two clones in different folders, at different
# times, with other umasks and time zones: on this machine (release.sh
# --here, so Debian 12) into build/reproducible/here, and in a fresh Debian 12
# root (release.sh) into build/reproducible/root; or it takes two folders of
# downloads built so. It compares them byte for byte (scripts/lib/checks.sh:
# compare_downloads, which names the packages of the builds that differ),
# then searches the downloads for paths of the machines that built them.
set -euo pipefail
shopt -s inherit_errexit
# shellcheck source=lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=lib/checks.sh
source "$ROOT/scripts/lib/checks.sh"

case $# in
0)
    first=$ROOT/build/reproducible/here second=$ROOT/build/reproducible/root
    echo "== The downloads built here (umask 0022, TZ=UTC)"
    (umask 0022 && DEB_BUILD_OPTIONS=nocheck TZ=UTC exec "$ROOT/scripts/release.sh" --here "$first")
    sleep 2 # a later time, which nothing may store
    echo "== The downloads built in a Debian 12 root (umask 0002, TZ=Asia/Shanghai)"
    (umask 0002 && DEB_BUILD_OPTIONS=nocheck TZ=Asia/Shanghai exec "$ROOT/scripts/release.sh" "$second")
    ;;
2) first=$1 second=$2 ;;
*) echo "usage: $0 [FIRST SECOND]" >&2 && exit 2 ;;
esac
install_packages binutils p7zip-full
compare_downloads "$first" "$second"
echo "reproducible: every download is the same in both builds"

echo "== Paths of the build machines in the downloads"
built=()
for file in "$first"/*; do
    case $file in
    *.deb | *.exe | *.zip) built+=("$file") ;;
    esac
done
# The clones are in temporary folders, /build in the root; the Windows Qt is
# built in the cache (/cache in the root).
check_machine_paths "$QINGLUO_CACHE" qt-build. "$HOME" "$ROOT" /build/source /cache/ /tmp \
    ${TMPDIR:+"$TMPDIR"} -- "${built[@]}"
