#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# The install test of the Debian package (tests/package/package.sh install),
# with dpkg's database, apt-get and cpack replaced by fakes that keep a list
# of installed packages: a qingluo installed before the test is left alone
# (the test is skipped), and a package that unpacks but fails to configure
# fails the test and is removed, with the dependencies it brought and
# nothing else.
set -euo pipefail
shopt -s inherit_errexit
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$ROOT/tests/support/check.sh"

# The fakes: the machine's packages are the lines "STATUS NAME:ARCH" of
# $work/state; apt-get logs its runs in $work/apt.log.
mkdir "$work/bin" "$work/build"
touch "$work/build/CPackConfig.cmake"
cat >"$work/bin/dpkg-query" <<EOF
#!/usr/bin/env bash
cat "$work/state"
EOF
cat >"$work/bin/apt-get" <<EOF
#!/usr/bin/env bash
state=$work/state
echo "apt-get \$*" >>"$work/apt.log"
case " \$* " in
*" install "*)
    # qingluo and a dependency are unpacked; qingluo's configuration fails.
    printf 'half-configured qingluo:amd64\ninstalled libnew:amd64\n' >>"\$state"
    echo "dpkg: error processing package qingluo (--configure)" >&2
    exit 100
    ;;
*" purge "*)
    for name; do
        [[ \$name == *:* ]] || continue # a package, not an option
        grep -v " \$name\\\$" "\$state" >"\$state.new" || true
        mv "\$state.new" "\$state"
    done
    ;;
esac
EOF
cat >"$work/bin/cpack" <<'EOF'
#!/usr/bin/env bash
mkdir -p "$4"
echo deb >"$4/qingluo_3.0.0.0_amd64.deb"
EOF
printf '#!/usr/bin/env bash\necho 0\n' >"$work/bin/id"
printf '#!/usr/bin/env bash\nshift\nexec "$@"\n' >"$work/bin/flock"
chmod +x "$work"/bin/*

install_test() { # install_test: package.sh install with the fakes, its output in $work/log
    env CI=true PATH="$work/bin:$PATH" bash "$ROOT/tests/package/package.sh" install \
        "$work/build" /nonexistent/tst_binary >"$work/log" 2>&1
}
status() { # status NAME: the status the fake database gives NAME
    awk -v name="$1" '$2 == name { print $1 }' "$work/state"
}

printf 'installed libc6:amd64\ninstalled qingluo:amd64\n' >"$work/state"
install_test && code=0 || code=$?
check "with a qingluo installed before, the test is skipped" test "$code" -eq 77
check "and says why" grep -q "a qingluo package is installed" "$work/log"
check "and installs nothing" test ! -e "$work/apt.log"
check "the qingluo that was there stays" test "$(status qingluo:amd64)" = installed

printf 'installed libc6:amd64\ninstalled libold:amd64\n' >"$work/state"
install_test && code=0 || code=$?
check "a package that fails to configure fails the test" test "$code" -ne 0 -a "$code" -ne 77
check "and says so" grep -q "FAIL: apt-get install" "$work/log"
check "the package is removed" test -z "$(status qingluo:amd64)"
check "so is the dependency it brought" test -z "$(status libnew:amd64)"
check "what was installed before stays" \
    test "$(status libc6:amd64) $(status libold:amd64)" = "installed installed"
check "apt removes exactly those two" grep -qx "apt-get .*purge -y -q libnew:amd64 qingluo:amd64 *" "$work/apt.log"

check_totals
