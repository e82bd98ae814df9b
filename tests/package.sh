#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# package.sh files BUILD_DIR QT_MAJOR
#                               install into a temporary prefix and build the
#                               Debian package; check both
# package.sh install BUILD_DIR TST_BINARY
#                               install the package on this machine (CI only,
#                               as root) and start the installed program
set -euo pipefail
mode=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

app_id=org.qingluo.Qingluo
expected_files=(
    bin/qingluo
    share/doc/qingluo/changelog.gz
    share/doc/qingluo/copyright
    share/man/man1/qingluo.1.gz
    share/applications/$app_id.desktop
    share/metainfo/$app_id.metainfo.xml
    share/icons/hicolor/scalable/apps/$app_id.svg
)
icon_sizes=(16 22 24 32 48 64 128 256)
for size in "${icon_sizes[@]}"; do
    expected_files+=("share/icons/hicolor/${size}x$size/apps/$app_id.png")
done

build_package() {
    cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 \
        || { cat "$work/cpack.log"; fail "cpack"; }
    deb=$(ls "$work"/package/*.deb)
}

check_files() {
    cmake --install "$build" --prefix "$work/prefix" >/dev/null
    diff <(printf '%s\n' "${expected_files[@]}" | sort) \
        <(cd "$work/prefix" && find . -type f -printf '%P\n' | sort) \
        || fail "installed files differ from the expected list"
    desktop-file-validate "$work/prefix/share/applications/$app_id.desktop" \
        || fail "desktop-file-validate"
    appstreamcli validate --no-net "$work/prefix/share/metainfo/$app_id.metainfo.xml" \
        || fail "appstreamcli validate"
    for size in "${icon_sizes[@]}"; do
        # A PNG's width and height are the big-endian words at bytes 16 and 20.
        read -r width height < <(od -A n -t u1 -j 16 -N 8 \
            "$work/prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png" \
            | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
        [ "$width x $height" = "$size x $size" ] || fail "icon ${size}x$size is $width x $height"
    done
    echo "installed files and validators: ok"

    build_package
    diff <(printf './usr/%s\n' "${expected_files[@]}" | sort) \
        <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort) \
        || fail "package contents differ from the expected list"
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    local qt=libqt5widgets5
    [ "$1" = 6 ] && qt=libqt6widgets6
    for needed in "$qt" libc6 fonts-wqy-microhei; do
        [[ $depends == *"$needed"* ]] || fail "the package does not depend on $needed"
    done
    [ "$(dpkg-deb -f "$deb" Version)" = 3.0.0.0 ] || fail "package version"
    echo "package contents and dependencies: ok"

    check_debian_standard
    dpkg-deb -x "$deb" "$work/root"
    check_hardening "$work/root/usr/bin/qingluo"
}

# Debian's own check of a package: no error and no warning, with the
# pedantic tags too. The info tags it prints are known and harmless:
# using-first-person-in-description takes the "I" of "I Ching" for the
# pronoun, and binary-has-unneeded-section names the compiler's .comment
# section, which CPack's strip keeps.
check_debian_standard() {
    local status=0
    lintian --pedantic --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 \
        || status=$?
    grep -v '^running with root privileges' "$work/lintian.log" || true
    [ "$status" -eq 0 ] || fail "lintian found errors or warnings"
    echo "lintian: ok"
}

# The hardening of the program as Debian checks it. Control-flow protection
# is read from the code itself: the program's functions begin with the
# landing instruction of indirect branch tracking. hardening-check looks for
# the ELF property instead, which the linker drops because Debian 12's C
# library start files lack it (as it does for every program of Debian 12).
check_hardening() {
    local binary=$1
    hardening-check --nocfprotection "$binary" || fail "hardening-check $binary"
    if [ "$(uname -m)" = x86_64 ]; then
        local landings
        landings=$(objdump -d --no-show-raw-insn "$binary" | grep -c $'\tendbr64') || true
        [ "$landings" -gt 0 ] || fail "no endbr64 in $binary: built without -fcf-protection"
        echo "control-flow protection: $landings indirect-branch landings"
    fi
}

install_and_start() {
    local tst_binary=$1
    if [ "${CI:-}" != true ] || [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: installs the package on this machine only in CI (CI=true, as root)"
        exit 77
    fi
    build_package
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >"$work/apt.log" 2>&1 \
        || { cat "$work/apt.log"; fail "apt-get install"; }
    trap 'dpkg -r qingluo >/dev/null; rm -rf "$work"' EXIT
    [ -x /usr/bin/qingluo ] || fail "/usr/bin/qingluo not installed"
    check_hardening /usr/bin/qingluo
    QINGLUO_PROGRAM=/usr/bin/qingluo QT_QPA_PLATFORM=xcb \
        xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -dpi 96 -nolisten tcp" \
        "$tst_binary" windowShownAndClosed
}

case $mode in
files) check_files "$3" ;;
install) install_and_start "$3" ;;
*) fail "unknown mode $mode" ;;
esac
