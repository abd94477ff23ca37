# shellcheck shell=sh disable=SC2034 # the variables are for the script that sources this
# The Windows Qt build's settings and its cache folder, sourced by tools/windows/build.sh and
# tools/test.sh (POSIX sh). Needs ROOT (the checkout) and CACHE (~/.cache/quillet-windows);
# sets QT_VERSION (Debian's qt6-base version, empty when qt6-base-dev-tools is missing),
# QT_SETTINGS (Qt's cmake settings but the paths), QT_KEY and QT_PREFIX.
#
# Only what the window uses. Qt's own copies of zlib, libpng, FreeType, HarfBuzz and PCRE2 are
# built in (Debian ships none of them for Windows). No OpenGL: the window paints with the
# raster engine. GIF stays on: the progress animation is one.
# Fonts: Gui compiles its DirectWrite font engine only with both direct2d and directwrite, while
# PrintSupport's print engine (directwrite) and the platform plugin's font database choice
# (directwrite3) test one feature each, so direct2d and directwrite stay on together. Only the
# Direct2D platform plugin is left out, through direct2d1_1; the window uses qwindows.
QT_SETTINGS="-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
-DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
-DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF
-DFEATURE_dbus=OFF -DFEATURE_xml=OFF -DFEATURE_jpeg=OFF -DFEATURE_direct2d1_1=OFF
-DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF
-DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
-DFEATURE_system_doubleconversion=OFF"

QT_VERSION="$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true)" # 6.4.2+dfsg-10
# The cache folder is named after Qt's version and a hash of everything the build depends on
# besides Debian's source: these settings (a word each, so laying them out differently
# changes nothing), the build fixes and the cross toolchain. Changing any of them makes
# build.sh build Qt anew into a folder of its own.
QT_KEY="$(
    {
        echo "$QT_VERSION"
        # shellcheck disable=SC2086 # one setting a word
        echo $QT_SETTINGS
        cat "$ROOT/tools/windows/qt-patches.sh" "$ROOT/cmake/mingw-w64-x86_64.cmake"
    } | sha256sum | cut -c1-12
)"
QT_PREFIX="$CACHE/qt-$(echo "$QT_VERSION" | sed 's/[+-].*//')-$QT_KEY"
