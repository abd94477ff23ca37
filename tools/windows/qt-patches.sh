#!/bin/sh
# Build fixes for Debian's qt6-base source when cross-built for Windows without OpenGL
# (tools/windows/build.sh --with-window). Argument: the unpacked source folder.
set -eu
src="$1"
# Qt 6.4's configure leaves the dynamicgl feature on when OpenGL is off, and
# qwindowswindow.cpp then uses the OpenGL context classes that are not compiled.
file="$src/src/plugins/platforms/windows/qwindowswindow.cpp"
if ! grep -q 'QT_CONFIG(opengl) && QT_CONFIG(dynamicgl)' "$file"; then
    sed -i '/^static inline bool isSoftwareGl()$/,/^}$/ s/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(opengl) \&\& QT_CONFIG(dynamicgl)/' "$file"
    grep -q 'QT_CONFIG(opengl) && QT_CONFIG(dynamicgl)' "$file" || {
        echo "qt-patches.sh: qwindowswindow.cpp has changed; the OpenGL guard was not applied" >&2
        exit 1
    }
fi

# Debian's source leaves out Qt's copy of the Wintab headers (their licence allows no
# changes); the Windows plugin's tablet support includes them. Wine's own wintab.h and
# pktdef.h (libwine-dev, LGPL) declare the same interface, written for Wine's headers: two
# macros of Wine's and Wintab's API calling convention make them compile with mingw-w64's.
wintab="$src/src/3rdparty/wintab"
if [ ! -f "$wintab/wintab.h" ]; then
    mkdir -p "$wintab"
    cp /usr/include/wine/wine/windows/pktdef.h "$wintab/"
    {
        printf '%s\n' '#include <windows.h>' '#define API WINAPI' \
            '#define DECL_WINELIB_TYPE_AW(type) typedef type##W type;'
        cat /usr/include/wine/wine/windows/wintab.h
    } >"$wintab/wintab.h"
fi
