#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# reproducible.sh [DIST_DIR...]: checks that the downloads are reproducible.
# Builds every download of the checked-out commit twice, from two clones in
# different folders, at different times, with different umasks and time
# zones: once on this machine (scripts/release.sh --here) and once in a
# fresh Debian 12 root (scripts/release.sh), and compares them byte for
# byte: every download of either build must be in both, and the same. Then
# searches the downloads for paths of the machines that built them (the
# clones, the caches, the home and temporary folders). The DIST_DIRs, the
# downloads of scripts/windows.sh and scripts/arm64.sh for instance, must
# hold the same bytes for each file they share with the builds.
#
# Needs Debian 12 and root rights (for the root); leaves both builds in
# build/reproducible/here and build/reproducible/root.
set -euo pipefail
shopt -s inherit_errexit
# shellcheck source=lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=windows-qt/qt.sh
source "$ROOT/scripts/windows-qt/qt.sh"
# shellcheck source=lib/downloads.sh
source "$ROOT/scripts/lib/downloads.sh"
# shellcheck source=lib/machinepaths.sh
source "$ROOT/scripts/lib/machinepaths.sh"

require_debian_12 "reproducible.sh"
out=$ROOT/build/reproducible
others=()
for dist in "$@"; do
    [ -f "$dist/SHA256SUMS" ] || fail "$dist holds no SHA256SUMS: it is no folder of downloads"
    others+=("$(realpath "$dist")")
done
install_packages binutils file p7zip-full

echo "== The downloads built here (umask 0022, TZ=UTC)"
(umask 0022 && TZ=UTC exec bash "$ROOT/scripts/release.sh" --here "$out/here")
sleep 2 # a later time, which nothing may store
echo "== The downloads built in a Debian 12 root (umask 0002, TZ=Asia/Shanghai)"
(umask 0002 && TZ=Asia/Shanghai exec bash "$ROOT/scripts/release.sh" "$out/root")

compare_downloads "$out/here" "$out/root"
echo "reproducible: every download is the same in both builds"

for dist in "${others[@]}"; do
    echo "== $dist against the builds"
    while read -r digest name; do
        [ "$(sha256_of "$out/here/$name")" = "$digest" ] \
            || fail "$dist/$name is not the $name of the builds"
        echo "$name: the same"
    done <"$dist/SHA256SUMS"
done

echo "== Paths of the build machines in the downloads"
built=()
for file in "$out/here"/*; do
    case $file in
    */SHA256SUMS | *-source.tar.gz | *.dsc | *.orig.tar.* | *.debian.tar.* | */qtimageformats-*) ;;
    *) built+=("$file") ;;
    esac
done
# The root's clone is /build/source; its builds are in its /tmp, as here.
check_machine_paths "$QINGLUO_CACHE" qt-build. "$HOME" "$ROOT" /build/source /tmp \
    ${TMPDIR:+"$TMPDIR"} -- "${built[@]}"
