#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# What release.sh checks before it changes anything, with the machine's
# release (QINGLUO_OS_RELEASE) and its package tools faked to log that they
# ran: --here on a release other than Debian 12 stops and names the root it
# builds in otherwise; a folder for the downloads that holds a user's file is
# refused, and the file kept.
set -euo pipefail
shopt -s inherit_errexit
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$ROOT/tests/support/check.sh"

mkdir "$work/bin"
for tool in apt-get dpkg mmdebstrap unshare; do
    printf '#!/usr/bin/env bash\necho "%s $*" >>%q\n' "$tool" "$work/changes" >"$work/bin/$tool"
done
chmod +x "$work"/bin/*
printf 'ID=debian\nVERSION_CODENAME=trixie\nPRETTY_NAME="Debian GNU/Linux 13 (trixie)"\n' \
    >"$work/trixie"

# run ARGUMENT...: release.sh on Debian 13 with the fakes, its output in $work/log.
run() {
    rm -f "$work/changes"
    env PATH="$work/bin:$PATH" QINGLUO_OS_RELEASE="$work/trixie" QINGLUO_CACHE="$work/cache" \
        bash "$ROOT/scripts/release.sh" "$@" >"$work/log" 2>&1
}
fails() { ! "$@"; }
said() { grep -q -- "$1" "$work/log"; }
unchanged() { [ ! -e "$work/changes" ] && [ ! -e "$work/cache" ]; }

check "release.sh --here on Debian 13 stops" fails run --here "$work/out"
check "and names the root" said "needs Debian 12 .*scripts/release.sh builds the same downloads"
check "before it changes anything" unchanged
mkdir "$work/mine"
echo "a letter" >"$work/mine/letter.txt"
check "release.sh with a folder that holds a user's file stops" fails run "$work/mine"
check "and says why" said "holds letter.txt, which these scripts did not write"
check "before it changes anything" unchanged
check "and the file is kept" grep -q "a letter" "$work/mine/letter.txt"

check_totals
