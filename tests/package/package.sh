#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# package.sh files BUILD_DIR QT_MAJOR VERSION
#                               install into a temporary prefix and build the
#                               Debian package; check both (VERSION is the
#                               project's, which the package must carry)
# package.sh install BUILD_DIR TST_BINARY
#                               install the package on this machine (CI only,
#                               as root, and not where a qingluo package is
#                               installed already) and start the installed
#                               program; then remove it and the packages its
#                               install brought
set -euo pipefail
shopt -s inherit_errexit
# The project's root and apt_get, which takes turns with the scripts' apt.
# shellcheck source=../../scripts/lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/common.sh"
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
    "share/applications/$app_id.desktop"
    "share/metainfo/$app_id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$app_id.svg"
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
    local qt=libqt5widgets5 version=$2
    [ "$1" = 6 ] && qt=libqt6widgets6
    for needed in "$qt" libc6 fonts-wqy-microhei; do
        [[ $depends == *"$needed"* ]] || fail "the package does not depend on $needed"
    done
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version, not $version"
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

# The hardening of the program as Debian checks it, for the architecture of
# the program (a cross-built package is checked on the build machine too).
#
# hardening-check reads control-flow protection from the ELF property note,
# which the linker keeps only when every object linked has it; Debian 12's C
# start files carry none, neither for x86's IBT nor for ARM's BTI, so no
# program built there has the note. The protection is read from the code
# instead: on x86-64 functions begin with the landing instruction of
# indirect branch tracking (endbr64); on 64-bit ARM they sign their return
# address (paciasp) and indirect branches land on BTI marks (bti). Since
# Debian 13, hardening-check reports both architectures' notes for every
# program; both are left to the code check. Its "unknown" lines are no
# failures: they say what it cannot tell from the file (stack clash probes,
# which only functions with large stack frames have, and fortified calls,
# when the program calls no function that has a fortified form).
check_hardening() {
    local binary=$1 options=(--nocfprotection) machine
    # Given no program, it accepts an option it knows and rejects one it does not.
    if hardening-check --nobranchprotection >/dev/null 2>&1; then
        options+=(--nobranchprotection)
    fi
    machine=$(readelf -h "$binary" | sed -n 's/^ *Machine: *//p')
    case $machine in
    *X86-64*)
        hardening-check "${options[@]}" "$binary" || fail "hardening-check $binary"
        count_instructions "$binary" objdump endbr64 -fcf-protection
        ;;
    *AArch64*)
        # hardening-check disassembles with objdump; for an arm64 program on
        # another machine, that is the cross binutils' one.
        local objdump=objdump
        [ "$(uname -m)" = aarch64 ] || objdump=aarch64-linux-gnu-objdump
        mkdir -p "$work/tools"
        ln -sf "$(command -v "$objdump")" "$work/tools/objdump"
        PATH=$work/tools:$PATH hardening-check "${options[@]}" "$binary" \
            || fail "hardening-check $binary"
        count_instructions "$binary" "$objdump" paciasp -mbranch-protection=standard
        count_instructions "$binary" "$objdump" bti -mbranch-protection=standard
        ;;
    *) fail "$binary is for $machine, which the hardening check does not know" ;;
    esac
}

# count_instructions BINARY OBJDUMP MNEMONIC FLAG: the program has the
# instruction that the compiler flag puts into its code.
count_instructions() {
    local count
    count=$("$2" -d --no-show-raw-insn "$1" | grep -c -E "$(printf '\t%s([ \t]|$)' "$3")") || true
    [ "$count" -gt 0 ] || fail "no $3 in $1: built without $4"
    echo "$4: $count $3 instructions"
}

# The packages installed on this machine, one "name:architecture" a line.
installed_packages() {
    dpkg-query -W -f='${db:Status-Status} ${binary:Package}\n' \
        | awk '$1 != "not-installed" && $1 != "config-files" { print $2 }' | sort
}

# Removes what the install put on this machine: the package, and the
# packages that were not installed before it (its dependencies), with their
# configuration files. A package that failed to configure goes too.
remove_installed() {
    local added
    installed_packages >"$work/after"
    added=$(comm -13 "$work/before" "$work/after" | tr '\n' ' ')
    if [ -n "$added" ]; then
        echo "Removing what the test installed: $added"
        # shellcheck disable=SC2086 # one word a package
        apt_get purge -y -q $added >"$work/purge.log" 2>&1 \
            || { cat "$work/purge.log"; echo "FAIL: could not remove $added" >&2; }
    fi
    rm -rf "$work"
}

install_and_start() {
    local tst_binary=$1
    if [ "${CI:-}" != true ] || [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: installs the package on this machine only in CI (CI=true, as root)"
        exit 77
    fi
    if installed_packages | grep -q '^qingluo:'; then
        echo "SKIP: a qingluo package is installed on this machine, which the test would replace"
        exit 77
    fi
    build_package
    installed_packages >"$work/before"
    trap remove_installed EXIT
    apt_get install -y -q "$deb" >"$work/apt.log" 2>&1 \
        || { cat "$work/apt.log"; fail "apt-get install $deb"; }
    [ -x /usr/bin/qingluo ] || fail "/usr/bin/qingluo not installed"
    check_hardening /usr/bin/qingluo
    QINGLUO_PROGRAM=/usr/bin/qingluo QT_QPA_PLATFORM=xcb \
        bash "$ROOT/scripts/xserver.sh" "$tst_binary" windowShownAndClosed
}

case $mode in
files) check_files "$3" "$4" ;;
install) install_and_start "$3" ;;
*) fail "unknown mode $mode" ;;
esac
