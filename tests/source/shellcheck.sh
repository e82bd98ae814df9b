#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# Run as: bash shellcheck.sh ROOT. Every shell file of the git checkout at
# ROOT (*.sh, .ci/run and whatever starts with a shell's shebang) passes the
# check of Debian's shellcheck with no finding of severity warning or
# above, with the settings of .shellcheckrc (the files a script sources are
# followed). A finding that is wrong for a line is disabled on that line,
# with the reason. First, a file with a known fault must fail the same check.
set -euo pipefail
shopt -s inherit_errexit
source "$(dirname "${BASH_SOURCE[0]}")/../support/check.sh"

# shell_files DIR: the shell files that git tracks in DIR, one a line.
shell_files() {
    git -C "$1" ls-files -z | while IFS= read -r -d '' file; do
        case $file in
        *.sh | .ci/run) echo "$file" ;;
        *)
            if [ -f "$1/$file" ] && head -n 1 "$1/$file" | grep -qE '^#!.*\b(ba)?sh\b'; then
                echo "$file"
            fi
            ;;
        esac
    done
}

# clean DIR: shellcheck finds nothing of severity warning in DIR's shell files.
clean() {
    local files
    mapfile -t files < <(shell_files "$1")
    [ ${#files[@]} -gt 0 ] || { echo "no shell files in $1" >&2; return 1; }
    (cd "$1" && shellcheck -S warning -f gcc "${files[@]}")
}

# A checkout whose script uses a variable it never sets: the check fails.
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
git -C "$fixture" init -q
cp "$1/.shellcheckrc" "$fixture/"
printf '#!/usr/bin/env bash\nset -euo pipefail\necho "$undefined_name"\n' >"$fixture/run"
git -C "$fixture" add -A
fails() { ! "$@" >/dev/null 2>&1; }
check "a script with a fault fails the check" fails clean "$fixture"
check "every shell file of the project passes shellcheck" clean "$1"

check_totals
