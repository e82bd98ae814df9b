#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# What the scripts that make downloads check of the machine before they
# change anything, with the machine's release (QINGLUO_OS_RELEASE), its
# user and its package tools faked: on a release other than Debian 12 each
# stops and names release.sh, which builds the same downloads in a root;
# release.sh stops where it has no root rights. None of them installs a
# package or makes its cache first.
set -euo pipefail
shopt -s inherit_errexit
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$ROOT/tests/support/check.sh"

# apt-get, dpkg and debootstrap only log that they ran; sudo refuses.
mkdir "$work/bin"
for tool in apt-get dpkg debootstrap; do
    printf '#!/usr/bin/env bash\necho "%s $*" >>%q\n' "$tool" "$work/changes" >"$work/bin/$tool"
done
printf '#!/usr/bin/env bash\necho "sudo: a password is required" >&2\nexit 1\n' >"$work/bin/sudo"
printf '#!/usr/bin/env bash\n[ "$1" = -u ] && echo 1000 || exec /usr/bin/id "$@"\n' >"$work/bin/user"
chmod +x "$work"/bin/*
printf 'ID=debian\nVERSION_CODENAME=trixie\nPRETTY_NAME="Debian GNU/Linux 13 (trixie)"\n' \
    >"$work/trixie"
printf 'ID=debian\nVERSION_CODENAME=bookworm\nPRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\n' \
    >"$work/bookworm"

# run RELEASE SCRIPT ARGUMENT...: the script on that release, with the fakes;
# its output in $work/log.
run() {
    local release=$1
    shift
    rm -f "$work/changes"
    env PATH="$work/bin:$PATH" QINGLUO_OS_RELEASE="$work/$release" \
        QINGLUO_CACHE="$work/cache" bash "$@" >"$work/log" 2>&1
}
fails() { ! "$@"; }
said() { grep -q -- "$1" "$work/log"; }
unchanged() { [ ! -e "$work/changes" ] && [ ! -e "$work/cache" ]; }

for script in windows.sh arm64.sh reproducible.sh "release.sh --here"; do
    # shellcheck disable=SC2086 # the script and its option, two words
    check "$script on Debian 13 stops" fails run trixie "$ROOT"/scripts/$script
    check "and names release.sh" said "needs Debian 12 .*scripts/release.sh builds the same downloads"
    check "before it changes anything" unchanged
done

# release.sh as a user without root rights: id says 1000, sudo refuses.
cp "$work/bin/user" "$work/bin/id"
check "release.sh without root rights stops" fails run bookworm "$ROOT/scripts/release.sh" "$work/out"
check "and says what it needs" said "needs root rights"
check "before it changes anything" unchanged

check_totals
