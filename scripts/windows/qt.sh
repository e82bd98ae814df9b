# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt for 32-bit Windows (static, MinGW) from Debian's own qtbase source,
# with the qtimageformats module of the same release, once: the installed
# prefix is kept in a cache outside the clone, keyed by the source versions
# and the configure options, together with the notices of everything that
# goes from it into a program (THIRD-PARTY-NOTICES.txt), written from the
# sources and the builds before they are removed. Source it from windows.sh;
# it sets QT_WIN32_PREFIX.
#
# Nothing of the machine that builds it goes into the binaries: the folders
# of the build are mapped to fixed names in the compilers' file names
# (-ffile-prefix-map), and the prefix that QtCore stores is Qt's own default
# one, while the files are installed into the cache (-extprefix). A static Qt
# loads no plug-ins from its prefix, so it is never looked at.

QT_SOURCE_PACKAGE=qtbase-opensource-src
QT_IMAGEFORMATS_PACKAGE=qtimageformats-opensource-src
# qtimageformats comes from Debian's source package, or, where Debian's mirror
# lacks it or to build exactly the Qt of the published downloads, from the
# same release out of Qt's public repository (the tree of the tag
# v5.15.8-lts-lgpl, packed by git archive), named in
# QINGLUO_QTIMAGEFORMATS_SOURCE and checked against this digest before it is
# unpacked.
QT_IMAGEFORMATS_ARCHIVE_VERSION=5.15.8
QT_IMAGEFORMATS_ARCHIVE_SHA256=4567bc094f9e41f715a0abb3e0bc4b0f0b21affa1878015a16fb33b0995bcc03
# The image formats beside qtbase's GIF, ICO and JPEG, each from the code
# that comes with the module; no JPEG 2000 (Jasper) and no MNG.
QT_IMAGEFORMATS_OPTIONS=(-qt-tiff -qt-webp -no-jasper -no-mng)
QT_CONFIGURE_OPTIONS=(
    -xplatform win32-g++ -device-option CROSS_COMPILE=i686-w64-mingw32-
    -static -release -optimize-size -opensource -confirm-license
    -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-openssl
    -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz
    # Windows draws text with its own font engines (GDI, and DirectWrite
    # when the display is scaled); FreeType is only used when asked for.
    -no-freetype
    # Debian's source leaves out the Wintab headers: no tablet events.
    -no-feature-tabletevent
    # Modules and core classes that the program does not use.
    -no-feature-sql -no-feature-network -no-feature-xml -no-feature-concurrent
    -no-feature-printer -no-feature-xmlstream -no-feature-big_codecs
    -no-feature-mimetype -no-feature-statemachine -no-feature-timezone
    -no-feature-topleveldomain -no-feature-sharedmemory -no-feature-systemsemaphore
    -no-feature-jalalicalendar -no-feature-islamiccivilcalendar
    -no-feature-transposeproxymodel -no-feature-concatenatetablesproxymodel
    # Document formats and images it never reads or writes.
    -no-feature-pdf -no-feature-textodfwriter -no-feature-textmarkdownreader
    -no-feature-textmarkdownwriter -no-feature-movie -no-feature-picture
    -no-feature-systemtrayicon
    # Styles other than the native one, and widgets and dialogs that the
    # window does not have. The window's own (group box, radio button, push
    # button, plain-text edit with its context menu, label), accessibility,
    # input methods, the clipboard and drag and drop all stay, and so do the
    # widgets whose classes the native style refers to (main window and
    # tool bar, tab bar, tree and table views, input dialog, message box).
    -no-feature-style-fusion -no-feature-style-stylesheet
    -no-feature-graphicsview -no-feature-mdiarea -no-feature-splitter -no-feature-toolbox
    -no-feature-calendarwidget -no-feature-datetimeedit -no-feature-dial
    -no-feature-lcdnumber -no-feature-splashscreen -no-feature-fontcombobox
    -no-feature-commandlinkbutton -no-feature-keysequenceedit -no-feature-textbrowser
    -no-feature-syntaxhighlighter -no-feature-colordialog -no-feature-filedialog
    -no-feature-fontdialog -no-feature-errormessage -no-feature-wizard
    -no-feature-progressdialog -no-feature-dirmodel -no-feature-filesystemmodel
    -no-feature-columnview -no-feature-tablewidget -no-feature-treewidget
    -no-feature-listwidget -no-feature-datawidgetmapper -no-feature-undoview
    -no-feature-undogroup -no-feature-undostack -no-feature-undocommand
)

# The version of a source package that apt would fetch; with a second
# argument, the newest one of that upstream release.
source_package_version() {
    apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' \
        | while read -r version; do
            [ -z "${2:-}" ] || [ "$(upstream_version "$version")" = "$2" ] && echo "$version"
        done | sort -V | tail -n 1
}

# upstream_version 5.15.8+dfsg-11+deb12u3 prints 5.15.8.
upstream_version() {
    local version=${1#*:}
    version=${version%-*}
    echo "${version%%[+~]*}"
}

qt_source_version() {
    source_package_version "$QT_SOURCE_PACKAGE"
}

# debian_origin PACKAGE VERSION: where a source package comes from, in the
# words of the notices.
debian_origin() {
    echo "the Debian source package $1, version $2, which Debian's archive keeps" \
        "(on Debian: apt-get source $1=$2)"
}

# fetch_imageformats_source UPSTREAM_VERSION DIR: unpacks the source of
# qtimageformats of that release into DIR and writes where it came from to
# DIR.origin for the notices: the archive named in
# QINGLUO_QTIMAGEFORMATS_SOURCE where one is named (so that whoever names the
# same archive builds the same Qt, whatever their mirror serves), else
# Debian's source package.
fetch_imageformats_source() {
    local upstream=$1 dir=$2 version archive=${QINGLUO_QTIMAGEFORMATS_SOURCE:-}
    if [ -n "$archive" ]; then
        unpack_imageformats_archive "$upstream" "$archive" "$dir"
        return
    fi
    version=$(source_package_version "$QT_IMAGEFORMATS_PACKAGE" "$upstream")
    mkdir "$dir.download"
    if [ -n "$version" ] && (cd "$dir.download" \
        && apt-get source --download-only -q "$QT_IMAGEFORMATS_PACKAGE=$version" >/dev/null); then
        dpkg-source --no-check -x "$dir.download"/*.dsc "$dir" >/dev/null
        debian_origin "$QT_IMAGEFORMATS_PACKAGE" "$version" >"$dir.origin"
        return 0
    fi
    echo "error: the source of qtimageformats $upstream is needed: Debian's source" \
        "package $QT_IMAGEFORMATS_PACKAGE${version:+ $version} could not be fetched." \
        "Name an archive of the same release in QINGLUO_QTIMAGEFORMATS_SOURCE" \
        "(qtimageformats-$QT_IMAGEFORMATS_ARCHIVE_VERSION.tar.xz, the tag" \
        "v$QT_IMAGEFORMATS_ARCHIVE_VERSION-lts-lgpl of Qt's repository)." >&2
    return 1
}

# unpack_imageformats_archive UPSTREAM_VERSION ARCHIVE DIR: the archive, if
# it is the one this script knows, unpacked into DIR.
unpack_imageformats_archive() {
    local upstream=$1 archive=$2 dir=$3 digest
    if [ "$upstream" != "$QT_IMAGEFORMATS_ARCHIVE_VERSION" ]; then
        echo "error: QINGLUO_QTIMAGEFORMATS_SOURCE is qtimageformats" \
            "$QT_IMAGEFORMATS_ARCHIVE_VERSION, but qtbase is $upstream" >&2
        return 1
    fi
    if [ ! -f "$archive" ]; then
        echo "error: QINGLUO_QTIMAGEFORMATS_SOURCE names $archive, which is no file" >&2
        return 1
    fi
    digest=$(sha256sum <"$archive" | cut -c1-64)
    if [ "$digest" != "$QT_IMAGEFORMATS_ARCHIVE_SHA256" ]; then
        echo "error: $archive has the SHA-256 $digest, not" \
            "$QT_IMAGEFORMATS_ARCHIVE_SHA256 (qtimageformats $upstream)" >&2
        return 1
    fi
    echo "== qtimageformats $upstream from $archive"
    mkdir "$dir"
    tar -xJf "$archive" -C "$dir" --strip-components=1 --no-same-owner
    echo "Qt's own source of qtimageformats $upstream: the tree of the tag" \
        "v$upstream-lts-lgpl of Qt's public repository" \
        "(https://code.qt.io/qt/qtimageformats.git), packed by git archive" \
        "(SHA-256 $digest)" >"$dir.origin"
}

build_windows_qt() {
    local version upstream key work stored_prefix
    version=$(qt_source_version)
    [ -n "$version" ] || { echo "error: no source package $QT_SOURCE_PACKAGE" >&2; return 1; }
    upstream=$(upstream_version "$version")
    # Qt's own default, the same on every machine.
    stored_prefix=/usr/local/Qt-$upstream
    key=$(printf '%s\n' "$version" "${QT_CONFIGURE_OPTIONS[@]}" "-prefix $stored_prefix" \
        -ffile-prefix-map "qtimageformats $upstream" "${QT_IMAGEFORMATS_OPTIONS[@]}" \
        | sha256sum | cut -c1-12)
    QT_WIN32_PREFIX=$QINGLUO_CACHE/qt-$version-win32-$key
    if [ -f "$QT_WIN32_PREFIX/.complete" ]; then
        echo "== Windows Qt $version from the cache: $QT_WIN32_PREFIX"
        return 0
    fi
    echo "== Building Windows Qt $version with qtimageformats (once; about 25 minutes on" \
        "two cores) into $QT_WIN32_PREFIX"
    rm -rf "$QT_WIN32_PREFIX" "$QINGLUO_CACHE"/qt-build.*
    work=$(mktemp -d "$QINGLUO_CACHE/qt-build.XXXXXX")
    (
        set -euo pipefail
        trap 'echo "error: the Windows Qt build failed; its files are in $work" >&2' ERR
        cd "$work"
        # Both sources first: a missing one stops the build before it starts.
        mkdir qtbase.download
        (cd qtbase.download && apt-get source --download-only -q "$QT_SOURCE_PACKAGE=$version" >/dev/null)
        dpkg-source --no-check -x qtbase.download/*.dsc qtbase >/dev/null
        debian_origin "$QT_SOURCE_PACKAGE" "$version" >qtbase.origin
        fetch_imageformats_source "$upstream" "$work/qtimageformats"

        # Every file name the compilers see starts with $work/, which
        # becomes nothing: qtbase/src/..., qtimageformats-build/...
        # configure passes these on to the modules built against this Qt.
        local map="-ffile-prefix-map=$work/="
        mkdir qtbase-build
        SECONDS=0
        (
            cd qtbase-build
            MAKEFLAGS=-j$(nproc) ../qtbase/configure -prefix "$stored_prefix" \
                -extprefix "$QT_WIN32_PREFIX" "${QT_CONFIGURE_OPTIONS[@]}" \
                "QMAKE_CFLAGS+=$map" "QMAKE_CXXFLAGS+=$map" >configure.log 2>&1 \
                || { tail -n 40 configure.log >&2; exit 1; }
            make -j"$(nproc)" >make.log 2>&1 || { tail -n 60 make.log >&2; exit 1; }
            make install >install.log 2>&1 || { tail -n 40 install.log >&2; exit 1; }
        )
        echo "== qtbase built in $SECONDS s"
        mkdir qtimageformats-build
        SECONDS=0
        (
            cd qtimageformats-build
            "$QT_WIN32_PREFIX/bin/qmake" ../qtimageformats -- "${QT_IMAGEFORMATS_OPTIONS[@]}" \
                >configure.log 2>&1 || { tail -n 40 configure.log >&2; exit 1; }
            make -j"$(nproc)" >make.log 2>&1 || { tail -n 60 make.log >&2; exit 1; }
            make install >install.log 2>&1 || { tail -n 40 install.log >&2; exit 1; }
        )
        echo "== qtimageformats built in $SECONDS s"

        # The notices of what this Qt holds, while its sources are still here.
        printf '%s\n' -prefix "$stored_prefix" "${QT_CONFIGURE_OPTIONS[@]}" >qtbase.options
        printf '%s\n' "${QT_IMAGEFORMATS_OPTIONS[@]}" >qtimageformats.options
        python3 "$ROOT/scripts/windows/notices.py" \
            --qtbase "$work/qtbase" "$work/qtbase-build" \
            "$(cat "$work/qtbase.origin")" "$work/qtbase.options" \
            --qtimageformats "$work/qtimageformats" "$work/qtimageformats-build" \
            "$(cat "$work/qtimageformats.origin")" "$work/qtimageformats.options" \
            --version "$upstream" --compiler i686-w64-mingw32-g++-posix \
            --output "$QT_WIN32_PREFIX/THIRD-PARTY-NOTICES.txt"
    )
    rm -rf "$work"
    printf '%s\n' "$version" "${QT_CONFIGURE_OPTIONS[@]}" "qtimageformats $upstream" \
        "${QT_IMAGEFORMATS_OPTIONS[@]}" >"$QT_WIN32_PREFIX/.complete"
    # Builds under other keys are stale now.
    find "$QINGLUO_CACHE" -mindepth 1 -maxdepth 1 -name 'qt-*-win32-*' \
        ! -path "$QT_WIN32_PREFIX" -exec rm -rf {} +
}
