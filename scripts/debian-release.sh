#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# debian-release.sh [SUITE] [COMMAND...]: the README's two commands, run.sh
# and then test.sh (or the COMMANDs given, each a script of scripts/ with its
# options, such as "test.sh --qt6", in that order), from a clean clone of the
# checked-out commit, in a fresh root of that Debian release (trixie, Debian
# 13, by default), as root and without a display, as a new user of that
# release would run them. The root is made once and kept in the cache
# (scripts/lib/root.sh); it needs root rights.
set -euo pipefail
shopt -s inherit_errexit
# shellcheck source=lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=lib/root.sh
source "$ROOT/scripts/lib/root.sh"

suite=trixie
if [ $# -gt 0 ] && [[ $1 != *.sh* ]]; then
    suite=$1
    shift
fi
commands=("$@")
[ $# -gt 0 ] || commands=(run.sh test.sh)
script="cd /build/qingluo"
for command in "${commands[@]}"; do
    [ -f "$ROOT/scripts/${command%% *}" ] || fail "there is no scripts/${command%% *}"
    script+=" && echo '== ./scripts/$command in Debian $suite' && ./scripts/$command"
done
[ -e "$ROOT/.git" ] || fail "$ROOT is no git checkout: there is no commit to clone"
install_packages mmdebstrap
make_root "$suite" "$(dpkg --print-architecture)"
work=$(mktemp -d "${TMPDIR:-/tmp}/qingluo-$suite.XXXXXX")
trap 'remove_folder "$work"' EXIT
git clone -q --no-local "$ROOT" "$work/qingluo"
git -C "$work/qingluo" checkout -q --detach "$(git -C "$ROOT" rev-parse HEAD)"
ROOT_BINDS=("$work:/build")
ROOT_ENVIRONMENT=(GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0=*)
in_root bash -c "$script"
echo "== Debian $suite: ${commands[*]} passed"
