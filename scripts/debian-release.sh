#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# debian-release.sh [SUITE [COMMAND...]]: runs the README's two commands,
# run.sh and then test.sh (or the scripts named, in the order named), from a
# clean clone of the checked-out commit in a fresh root of that Debian
# release (trixie, Debian 13, by default), as root and with no display, as a
# new user of that release would. The root is made with
# debootstrap from the Debian mirror this machine's apt uses, once, and kept
# in the cache (QINGLUO_CACHE, by default ~/.cache/qingluo); each run starts
# from a fresh copy of it. Needs root (debootstrap, chroot and mounts).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source "$ROOT/scripts/lib/debianroot.sh"

suite=${1:-trixie}
shift || true
commands=("$@")
[ ${#commands[@]} -gt 0 ] || commands=(run.sh test.sh)
for command in "${commands[@]}"; do
    [ -f "$ROOT/scripts/$command" ] || {
        echo "error: there is no scripts/$command" >&2
        exit 2
    }
done
mkdir -p "$QINGLUO_CACHE"
if [ ! -e "$ROOT/.git" ]; then
    echo "error: $ROOT is no git checkout: there is no commit to clone" >&2
    exit 1
fi

install_packages debootstrap debian-archive-keyring git
packed=$(make_root "$suite" "$(dpkg --print-architecture)")

folder=$(mktemp -d "${TMPDIR:-/tmp}/qingluo-$suite.XXXXXX")
trap 'leave_root "$folder"' EXIT
enter_root "$packed" "$folder"
echo "== Debian $suite: $(in_root "$folder" cat /etc/debian_version)"
git clone -q --no-local "$ROOT" "$folder/root/qingluo"
git -C "$folder/root/qingluo" checkout -q --detach "$(git -C "$ROOT" rev-parse HEAD)"

for command in "${commands[@]}"; do
    echo "== ./scripts/$command in Debian $suite"
    in_root "$folder" bash -c "cd /root/qingluo && ./scripts/$command"
done
echo "== Debian $suite: ${commands[*]} passed"
