#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# enterroot.sh COPY [FOLDER:PATH...] -- COMMAND...: run by root.sh's in_root,
# as root, in a mount and process namespace of its own: mounts what programs
# in the root need (/proc, /sys, /dev and the FOLDERs at their PATHs) and runs
# COMMAND there. The mounts go when the namespace's last process ends.
set -euo pipefail
shopt -s inherit_errexit
copy=$1
shift
mount -t proc proc "$copy/proc"
mount --rbind /sys "$copy/sys"
mount --rbind /dev "$copy/dev"
mount -t tmpfs tmpfs "$copy/dev/shm"
while [ "$1" != -- ]; do
    mkdir -p "$copy${1#*:}"
    mount --bind "${1%%:*}" "$copy${1#*:}"
    shift
done
shift
cp -L /etc/resolv.conf "$copy/etc/resolv.conf" 2>/dev/null || true
# Keep what apt downloads for the next copy.
echo 'Binary::apt::APT::Keep-Downloaded-Packages "true";' >"$copy/etc/apt/apt.conf.d/10keep"
exec chroot "$copy" "$@"
