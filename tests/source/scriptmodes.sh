#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# scriptmodes.sh ROOT: in the git checkout at ROOT, every file under scripts/
# is executable exactly when it starts with a shebang: the commands a user
# runs and the programs the scripts run are, the helpers they source are not.
# First, the check must fail where it cannot see the files (no checkout, or
# git refusing it) and on a checkout with a script of the wrong mode.
set -euo pipefail
shopt -s inherit_errexit
source "$(dirname "${BASH_SOURCE[0]}")/../support/check.sh"

# modes_match DIR: git lists the files under DIR/scripts, and each has the mode
# its first line asks for.
modes_match() {
    local entries entry mode path shebang status=0
    git -C "$1" rev-parse --git-dir >/dev/null || return 1
    mapfile -t entries < <(git -C "$1" ls-files --stage -- scripts)
    [ ${#entries[@]} -gt 0 ] || { echo "git lists no file under $1/scripts" >&2; return 1; }
    for entry in "${entries[@]}"; do
        read -r mode _ _ path <<<"$entry"
        shebang=100644
        [ "$(head -c 2 "$1/$path")" != '#!' ] || shebang=100755
        [ "$mode" = "$shebang" ] || { echo "$path: mode $mode, first line: $shebang" >&2; status=1; }
    done
    return "$status"
}

fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
fails() { ! "$@" 2>/dev/null; }
check "a folder git does not know fails the check" fails modes_match "$fixture"
git -C "$fixture" init -q
mkdir "$fixture/scripts"
printf '#!/usr/bin/env bash\n' >"$fixture/scripts/run.sh"
git -C "$fixture" add -A
check "a script with a shebang that is not executable fails the check" fails modes_match "$fixture"
check "every script under scripts/ is executable exactly when it has a shebang" modes_match "$1"
check_totals
