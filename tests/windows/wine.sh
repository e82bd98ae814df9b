#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# Tests of the Windows program that change the Wine prefix, each in a copy of
# the prepared one (WINEPREFIX):
#   wine.sh installer SETUP.exe TST_WINBINARY.exe VERSION
#     A silent install puts the program with its licence, notices and README,
#     its Start-menu shortcut and its entry in the list of installed programs
#     (of the project's VERSION) in place; the installed program starts and
#     shows its window; a silent uninstall leaves none of them behind.
#   wine.sh dpi DPI TST_WINBINARY.exe
#     The program at the display scale DPI / 96 (Wine's LogPixels): the same
#     window, scaled, read and clicked as at 100 %.
#   wine.sh portable ZIP
#     The portable zip holds the program as built, its licence, the notices
#     of what it links and the README, in one folder.
set -euo pipefail
shopt -s inherit_errexit
wine_run=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../cmake" && pwd)/wine-run.sh

work=$(mktemp -d)
cp -a "${WINEPREFIX:?}" "$work/prefix"
export WINEPREFIX=$work/prefix
cleanup() {
    wineserver --kill 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../support/check.sh"

equals() { [ "$1" = "$2" ]; }
absent() { [ ! -e "$1" ]; }
at_most() { [ "$(stat -c %s "$1")" -le "$2" ]; } # at_most FILE BYTES

# The text of a registry value, read from the key exported by reg.exe (a
# UTF-16 .reg file, so that Chinese text arrives whole).
registry_value() { # registry_value KEY NAME
    "$wine_run" reg export "$1" "$work/key.reg" /y >/dev/null 2>&1 || return 0
    iconv -f UTF-16 -t UTF-8 "$work/key.reg" | tr -d '\r' \
        | sed -n "s/^\"$2\"=\"\(.*\)\"\$/\1/p" | sed 's/\\\\/\\/g; s/\\"/"/g'
}

# no_key KEY: reg finds no such key, and says so; any other failure of reg or
# of Wine is no proof that the key is gone.
no_key() {
    local output status=0
    output=$("$wine_run" reg query "$1" 2>&1) || status=$?
    [ "$status" -ne 0 ] && grep -qi "unable to find" <<<"$output"
}

# The built copy of a text that goes with the program.
bundled() {
    case $1 in
    THIRD-PARTY-NOTICES.txt) echo "${QINGLUO_NOTICES:?}" ;;
    *) echo "${QINGLUO_WINDOWS_DOCS:?}/$1" ;;
    esac
}

contains() { grep -qF -- "$2" "$1"; }

# The notices name the sources of both Qt modules and hold the licences of
# Qt, of its third-party code and of the runtime.
check_notices() {
    local notices=$1 text
    for text in "Debian source" "package qtbase-opensource-src" "-xplatform win32-g++" \
        "the qtimageformats module" "qmake -- -qt-tiff -qt-webp" \
        "GNU LESSER GENERAL PUBLIC LICENSE" "GNU GENERAL PUBLIC LICENSE" "HarfBuzz" "PCRE2" \
        "libpng" "zlib" "(libtiff)" "(libwebp)" "GCC RUNTIME LIBRARY EXCEPTION" "mingw-w64"; do
        check "the notices hold \"$text\"" contains "$notices" "$text"
    done
}

# check_texts DIR WHICH: the texts that go with the program are in DIR as
# built, and the notices hold what they must.
check_texts() {
    local dir=$1 which=$2 text
    for text in LICENSE.txt THIRD-PARTY-NOTICES.txt README.txt; do
        check "$which $text is the one built" cmp -s "$dir/$text" "$(bundled "$text")"
    done
    check_notices "$dir/THIRD-PARTY-NOTICES.txt"
}

# portable ZIP: the zip holds the program and its texts in one folder.
portable() {
    local zip=$1 folder listed expected
    folder=$(basename "$zip" .zip)
    listed=$(python3 -c 'import sys, zipfile; print(*zipfile.ZipFile(sys.argv[1]).namelist())' "$zip")
    expected="$folder/qingluo.exe $folder/LICENSE.txt $folder/THIRD-PARTY-NOTICES.txt $folder/README.txt"
    check "the zip holds: $expected" equals "$listed" "$expected"
    mkdir "$work/unpacked"
    python3 -m zipfile -e "$zip" "$work/unpacked"
    check "the zipped program is the one built" cmp -s "$work/unpacked/$folder/qingluo.exe" \
        "${QINGLUO_EXE:?}"
    check "the program is at most 10.5 MiB" at_most "$QINGLUO_EXE" 11010048
    check "every entry is deflated at level 9" deflated_at_level_9 "$zip"
    check_texts "$work/unpacked/$folder" "the zipped"
}

# Each entry of the zip is as small as zlib's level 9 makes it: an entry
# written at another level (zipfile's default of 6) differs in size.
deflated_at_level_9() {
    python3 - "$1" <<'PYTHON'
import sys, zipfile, zlib
with zipfile.ZipFile(sys.argv[1]) as archive:
    for entry in archive.infolist():
        deflate = zlib.compressobj(9, zlib.DEFLATED, -15)
        size = len(deflate.compress(archive.read(entry)) + deflate.flush())
        if entry.compress_type != zipfile.ZIP_DEFLATED or entry.compress_size != size:
            sys.exit("%s: %d bytes, %d at level 9" % (entry.filename, entry.compress_size, size))
PYTHON
}

dpi() {
    local dpi=$1 checker=$2
    "$wine_run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
    wineserver --wait
    check "the window at $dpi DPI" env -u QINGLUO_SCREENSHOT \
        "$wine_run" "$checker" windowShownAndClosed reading
}

installer() {
    local setup=$1 checker=$2 version=$3
    local product=青萝卦师 install_dir shortcut key
    install_dir="$WINEPREFIX/drive_c/Program Files/$product"
    shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$product.lnk"
    key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Qingluo'
    check "the installer is at most 4 MiB" at_most "$setup" 4194304
    check "nothing installed before" absent "$install_dir"
    "$wine_run" "$setup" /S
    wineserver --wait

    check "the program is installed" test -f "$install_dir/qingluo.exe"
    check "the uninstaller is installed" test -f "$install_dir/uninstall.exe"
    check "the program is the one built" cmp -s "$install_dir/qingluo.exe" "${QINGLUO_EXE:?}"
    check_texts "$install_dir" "the installed"
    check "the Start-menu shortcut for all users" test -f "$shortcut"
    check "DisplayName" equals "$(registry_value "$key" DisplayName)" "$product"
    check "DisplayVersion" equals "$(registry_value "$key" DisplayVersion)" "$version"
    check "Publisher" equals "$(registry_value "$key" Publisher)" "松石客"
    check "DisplayIcon" equals "$(registry_value "$key" DisplayIcon)" "C:\\Program Files\\$product\\qingluo.exe,0"
    check "UninstallString" equals "$(registry_value "$key" UninstallString)" "\"C:\\Program Files\\$product\\uninstall.exe\""

    # The installed program, started and closed as a user would.
    check "the installed program starts" env QINGLUO_PROGRAM="C:\\Program Files\\$product\\qingluo.exe" \
        "$wine_run" "$checker" windowShownAndClosed

    "$wine_run" "$install_dir/uninstall.exe" /S
    wineserver --wait
    check "the program folder is removed" absent "$install_dir"
    check "the shortcut is removed" absent "$shortcut"
    check "the uninstall entry is removed" no_key "$key"
}

command=$1
shift
case $command in
installer | dpi | portable) "$command" "$@" ;;
*)
    echo "usage: $0 installer SETUP.exe TST_WINBINARY.exe VERSION | dpi DPI TST_WINBINARY.exe" \
        "| portable ZIP" >&2
    exit 2
    ;;
esac
check_totals
