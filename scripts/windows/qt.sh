# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt for 32-bit Windows (static, MinGW) from Debian's own qtbase source,
# once: the installed prefix is kept in a cache outside the clone, keyed by the
# source version and the configure options, together with the notices of
# everything that goes from it into a program (THIRD-PARTY-NOTICES.txt),
# written from the source and the build before they are removed. Source it
# from windows.sh; it sets QT_WIN32_PREFIX.

QT_SOURCE_PACKAGE=qtbase-opensource-src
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

# The version of the source package apt would fetch.
qt_source_version() {
    apt-cache showsrc "$QT_SOURCE_PACKAGE" 2>/dev/null \
        | awk '/^Version:/ { print $2 }' | sort -V | tail -n 1
}

build_windows_qt() {
    local version key work
    version=$(qt_source_version)
    [ -n "$version" ] || { echo "error: no source package $QT_SOURCE_PACKAGE" >&2; return 1; }
    key=$(printf '%s\n' "$version" "${QT_CONFIGURE_OPTIONS[@]}" | sha256sum | cut -c1-12)
    QT_WIN32_PREFIX=$QINGLUO_CACHE/qt-$version-win32-$key
    if [ -f "$QT_WIN32_PREFIX/.complete" ]; then
        echo "== Windows Qt $version from the cache: $QT_WIN32_PREFIX"
        return 0
    fi
    echo "== Building Windows Qt $version (once; about 25 minutes on two cores) into $QT_WIN32_PREFIX"
    rm -rf "$QT_WIN32_PREFIX" "$QINGLUO_CACHE"/qt-build.*
    work=$(mktemp -d "$QINGLUO_CACHE/qt-build.XXXXXX")
    (
        set -euo pipefail
        trap 'echo "error: the Windows Qt build failed; its files are in $work" >&2' ERR
        cd "$work"
        apt-get source --download-only -q "$QT_SOURCE_PACKAGE=$version" >/dev/null
        dpkg-source --no-check -x ./*.dsc source >/dev/null
        mkdir build
        cd build
        MAKEFLAGS=-j$(nproc) ../source/configure -prefix "$QT_WIN32_PREFIX" \
            "${QT_CONFIGURE_OPTIONS[@]}" >configure.log 2>&1 \
            || { tail -n 40 configure.log >&2; exit 1; }
        make -j"$(nproc)" >make.log 2>&1 || { tail -n 60 make.log >&2; exit 1; }
        make install >install.log 2>&1 || { tail -n 40 install.log >&2; exit 1; }
        # The notices of what this Qt holds, while its source is still here.
        printf '%s\n' "${QT_CONFIGURE_OPTIONS[@]}" >"$work/options.txt"
        python3 "$ROOT/scripts/windows/notices.py" --source "$work/source" --build "$work/build" \
            --package "$QT_SOURCE_PACKAGE" --version "$version" --options "$work/options.txt" \
            --compiler i686-w64-mingw32-g++-posix \
            --output "$QT_WIN32_PREFIX/THIRD-PARTY-NOTICES.txt"
    )
    rm -rf "$work"
    printf '%s\n' "$version" "${QT_CONFIGURE_OPTIONS[@]}" >"$QT_WIN32_PREFIX/.complete"
    # Builds under other keys are stale now.
    find "$QINGLUO_CACHE" -mindepth 1 -maxdepth 1 -name 'qt-*-win32-*' \
        ! -path "$QT_WIN32_PREFIX" -exec rm -rf {} +
}
