#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# scriptmodes.sh ROOT: in the git checkout at ROOT, every file under scripts/
# is executable exactly when it starts with a shebang: the commands a user
# runs and the programs the scripts run are, the helpers they source are not.
set -euo pipefail
cd "$1"
status=0
while read -r mode _ _ path; do
    shebang=no
    [ "$(head -c 2 "$path")" = '#!' ] && shebang=yes
    executable=no
    [ "$mode" = 100755 ] && executable=yes
    if [ "$shebang" != "$executable" ]; then
        echo "FAIL!  : $path: executable: $executable, shebang: $shebang"
        status=1
    fi
done < <(git ls-files --stage -- scripts)
[ "$status" -ne 0 ] || echo "PASS   : every script under scripts/ is executable exactly when it has a shebang"
exit "$status"
