#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# debian-release.sh [SUITE] [--install DEB] [COMMAND...]: runs the README's
# two commands, run.sh and then test.sh (or the COMMANDs given, each a script
# of scripts/ with its options, such as "test.sh --qt6", in the order given),
# from a clean clone of the checked-out commit in a fresh root of that
# Debian release (trixie, Debian 13, by default), as root and with no
# display, as a new user of that release would. With --install, it first
# installs the Debian package DEB there, as a user installs a download, and
# starts the installed program on a virtual X server, presses 显示批语 and
# saves a picture of the window beside DEB (screenshot-SUITE.png).
#
# The root is made with debootstrap from the Debian mirror this machine's
# apt uses, once, and kept in the cache (QINGLUO_CACHE, by default
# ~/.cache/qingluo); each run starts from a fresh copy of it. Needs root
# rights (debootstrap, chroot and mounts).
set -euo pipefail
shopt -s inherit_errexit
# shellcheck source=lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=lib/debianroot.sh
source "$ROOT/scripts/lib/debianroot.sh"

suite=trixie
if [ $# -gt 0 ] && [[ $1 != -* ]] && [[ $1 != *.sh* ]]; then
    suite=$1
    shift
fi
package=
if [ "${1:-}" = --install ]; then
    [ -f "${2:-}" ] || fail "--install needs a Debian package, and '${2:-}' is no file"
    package=$(realpath "$2")
    shift 2
fi
commands=("$@")
[ $# -gt 0 ] || [ -n "$package" ] || commands=(run.sh test.sh)
for command in "${commands[@]}"; do
    [ -f "$ROOT/scripts/${command%% *}" ] || fail "there is no scripts/${command%% *}"
done
[ -e "$ROOT/.git" ] || fail "$ROOT is no git checkout: there is no commit to clone"
mkdir -p "$QINGLUO_CACHE"

install_packages debootstrap debian-archive-keyring git
make_root "$suite" "$(dpkg --print-architecture)"

folder=$(mktemp -d "${TMPDIR:-/tmp}/qingluo-$suite.XXXXXX")
trap 'leave_root "$folder"' EXIT
enter_root "$ROOT_TAR" "$folder"
echo "== Debian $suite: $(in_root "$folder" cat /etc/debian_version)"

if [ -n "$package" ]; then
    as_root cp "$package" "$ROOT/scripts/screenshot.sh" "$ROOT/scripts/xserver.sh" "$folder/tmp/"
    echo "== Installing $(basename "$package") in Debian $suite"
    in_root "$folder" bash -c "flock $APT_LOCK apt-get update -q >/dev/null \
        && DEBIAN_FRONTEND=noninteractive flock $APT_LOCK apt-get install -y -q \
            /tmp/$(basename "$package") >/tmp/apt.log \
        && DEBIAN_FRONTEND=noninteractive flock $APT_LOCK apt-get install -y -q \
            --no-install-recommends xvfb xauth xdotool x11-apps x11-xserver-utils netpbm \
            >>/tmp/apt.log || { tail -n 30 /tmp/apt.log; exit 1; }"
    echo "== Starting the installed /usr/bin/qingluo in Debian $suite"
    in_root "$folder" bash /tmp/xserver.sh --noreset \
        bash /tmp/screenshot.sh /usr/bin/qingluo "/tmp/screenshot-$suite.png" 96
    cp "$folder/tmp/screenshot-$suite.png" "$(dirname "$package")/screenshot-$suite.png"
    echo "== $(basename "$package") installs and runs in Debian $suite:" \
        "$(dirname "$package")/screenshot-$suite.png"
    in_root "$folder" bash -c "DEBIAN_FRONTEND=noninteractive flock $APT_LOCK \
        apt-get purge -y -q --autoremove qingluo >/dev/null"
fi

if [ ${#commands[@]} -gt 0 ]; then
    as_root git -c safe.directory="$ROOT" clone -q --no-local "$ROOT" "$folder/root/qingluo"
    as_root git -C "$folder/root/qingluo" checkout -q --detach "$(git -C "$ROOT" rev-parse HEAD)"
fi
for command in "${commands[@]}"; do
    echo "== ./scripts/$command in Debian $suite"
    in_root "$folder" bash -c "cd /root/qingluo && ./scripts/$command"
done
echo "== Debian $suite: ${package:+installing $(basename "$package") and }${commands[*]:-nothing else} passed"
