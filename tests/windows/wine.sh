#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# Tests of the Windows program that change the Wine prefix, each in a copy of
# the prepared one (WINEPREFIX):
#   wine.sh installer SETUP.exe LATER_SETUP.exe TST_WINBINARY.exe VERSION LATER_VERSION
#     For all users, into C:\other: a silent install puts the program with its
#     licence, notices and README, its shortcuts and its entry in the list of
#     installed programs (of VERSION, with its size) in place, and the
#     installed program starts and shows its window; the installer of
#     LATER_VERSION, silent, waits while the program runs, then replaces it
#     in C:\other under the one entry. For the current user alone: the files
#     go under %LOCALAPPDATA%\Programs, the entry under HKCU, nothing
#     machine-wide. Each uninstall, silent, leaves the drive and the entries
#     as they were before.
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
bundled() { echo "${QINGLUO_WINDOWS_DOCS:?}/$1"; }

contains() { grep -qF -- "$2" "$1"; }

# A REG_DWORD value of a key, as a number.
registry_dword() { # registry_dword KEY NAME
    "$wine_run" reg export "$1" "$work/key.reg" /y >/dev/null 2>&1 || return 0
    iconv -f UTF-16 -t UTF-8 "$work/key.reg" | tr -d '\r' \
        | sed -n "s/^\"$2\"=dword:\([0-9a-f]*\)\$/\1/p" | { read -r hex && echo $((16#$hex)); }
}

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

# The files of the drive and the uninstall entries, as they are now, but for
# Wine's own temporary files.
snapshot() {
    (cd "$WINEPREFIX/drive_c" && find . -path '*/Temp' -prune -o -print | LC_ALL=C sort)
    registry_value "$machine_key" DisplayName
    registry_value "$user_key" DisplayName
}

# as_before: the drive and the entries are as they were before the first
# install, or what differs is shown.
as_before() { diff <(printf '%s\n' "$before") <(snapshot); }

# install_for MODE SETUP [OPTION...]: a silent install for all users or the
# current user; its exit code is its own.
install_for() {
    local mode=$1 setup=$2
    shift 2
    "$wine_run" "$setup" /S "/$mode" "$@"
}

# keep_wine: a Wine program that waits, so that the Wine server and Wine's
# own services stay up between the many short Wine commands of a test (each
# start of them costs seconds, under qemu more). wait_for_wine ends it,
# waits until every Wine program has ended (an uninstaller hands over to a
# copy of itself and ends at once) and starts it again.
keep_wine() {
    rm -f "$work/keep"
    mkfifo "$work/keep"
    "$wine_run" cmd <"$work/keep" >/dev/null 2>&1 &
    keeper=$!
    exec {keep}>"$work/keep"
}
wait_for_wine() {
    exec {keep}>&-
    kill "$keeper"
    wait "$keeper" || true
    wineserver --wait
    keep_wine
}

installer() {
    local setup=$1 later=$2 checker=$3 version=$4 later_version=$5
    local product=青萝卦师 folder start_menu desktop program
    machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Qingluo'
    user_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Qingluo'
    check "the installer is at most 4 MiB" at_most "$setup" 4194304
    keep_wine
    before=$(snapshot)

    # For all users, into a folder of the user's choice.
    folder="$WINEPREFIX/drive_c/other"
    start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$product.lnk"
    desktop="$WINEPREFIX/drive_c/users/Public/Desktop/$product.lnk"
    check "an install for all users into C:\\other" install_for AllUsers "$setup" '/D=C:\other'
    wait_for_wine
    check "puts the program there" cmp -s "$folder/qingluo.exe" "${QINGLUO_EXE:?}"
    check "with its uninstaller" test -f "$folder/uninstall.exe"
    check_texts "$folder" "the installed"
    check "the Start-menu shortcut for all users" test -f "$start_menu"
    check "the desktop shortcut for all users" test -f "$desktop"
    check "DisplayName" equals "$(registry_value "$machine_key" DisplayName)" "$product"
    check "DisplayVersion" equals "$(registry_value "$machine_key" DisplayVersion)" "$version"
    check "Publisher" equals "$(registry_value "$machine_key" Publisher)" "松石客"
    check "InstallLocation" equals "$(registry_value "$machine_key" InstallLocation)" 'C:\other'
    check "DisplayIcon" equals "$(registry_value "$machine_key" DisplayIcon)" 'C:\other\qingluo.exe,0'
    check "UninstallString" equals "$(registry_value "$machine_key" UninstallString)" \
        '"C:\other\uninstall.exe" /AllUsers'
    check "EstimatedSize, in KiB" test "$(registry_dword "$machine_key" EstimatedSize)" -gt 4000
    check "the installed program starts" env QINGLUO_PROGRAM='C:\other\qingluo.exe' \
        "$wine_run" "$checker" windowShownAndClosed

    # The later installer, while the program runs, then once it has ended.
    local installed_at
    installed_at=$(stat -c %Y "$folder/qingluo.exe")
    "$wine_run" 'C:\other\qingluo.exe' >/dev/null 2>&1 &
    program=$!
    sleep 5
    check "the installed program runs" kill -0 "$program"
    install_for AllUsers "$later" >/dev/null 2>&1 &
    local updating=$!
    sleep 15
    check "the later installer waits while the program runs" kill -0 "$updating"
    check "and has replaced nothing yet" \
        equals "$(stat -c %Y "$folder/qingluo.exe") $(registry_value "$machine_key" DisplayVersion)" \
        "$installed_at $version"
    kill "$program"
    wait "$program" || true
    check "once it has ended, the later installer installs" wait "$updating"
    wait_for_wine
    check "replacing the program" test "$(stat -c %Y "$folder/qingluo.exe")" -gt "$installed_at"
    check "its version" equals "$(registry_value "$machine_key" DisplayVersion)" "$later_version"
    check "into the folder of the earlier install" \
        equals "$(registry_value "$machine_key" InstallLocation)" 'C:\other'
    check "replacing its files there" cmp -s "$folder/qingluo.exe" "$QINGLUO_EXE"
    check "under the one entry" no_key "$user_key"
    check "and nowhere else" absent "$WINEPREFIX/drive_c/Program Files/$product"

    "$wine_run" 'C:\other\uninstall.exe' /AllUsers /S
    wait_for_wine
    check "the uninstall leaves the drive and the entries as they were" as_before

    # For the current user alone.
    folder="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/$product"
    check "an install for the current user" install_for CurrentUser "$setup"
    wait_for_wine
    check "puts the program under %LOCALAPPDATA%\\Programs" \
        cmp -s "$folder/qingluo.exe" "$QINGLUO_EXE"
    check "its entry under HKCU" equals "$(registry_value "$user_key" DisplayVersion)" "$version"
    check "and nothing for all users" no_key "$machine_key"
    check "no shortcut for all users" absent "$start_menu"
    check "the installed program starts" env \
        QINGLUO_PROGRAM="C:\\users\\$(id -un)\\AppData\\Local\\Programs\\$product\\qingluo.exe" \
        "$wine_run" "$checker" windowShownAndClosed
    "$wine_run" "$(registry_value "$user_key" InstallLocation)\\uninstall.exe" /CurrentUser /S
    wait_for_wine
    check "its uninstall leaves the drive and the entries as they were" as_before
}

command=$1
shift
case $command in
installer | dpi | portable) "$command" "$@" ;;
*)
    echo "usage: $0 installer SETUP.exe LATER_SETUP.exe TST_WINBINARY.exe VERSION LATER_VERSION" \
        "| dpi DPI TST_WINBINARY.exe | portable ZIP" >&2
    exit 2
    ;;
esac
check_totals
