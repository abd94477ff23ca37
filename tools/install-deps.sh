#!/bin/sh
# Installs the Debian packages that building, running and testing Quillet need.
# Only packages that are missing are installed; nothing happens when all are present.
set -eu
PACKAGES="cmake g++ make pkg-config libicu-dev qt6-base-dev libgl-dev libgtest-dev libgmock-dev
libbenchmark-dev fonts-noto-cjk fonts-hanazono fonts-arphic-ukai qt6-translations-l10n xvfb xauth
xdotool clang-format python3 chromium poppler-utils"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# node and npm run the table generator's tests and the JavaScript format check. A node that
# brings its own npm (such as a packaged Node.js release) counts: Debian's npm would conflict.
command -v node >/dev/null 2>&1 || missing="$missing nodejs"
command -v npm >/dev/null 2>&1 || missing="$missing npm"
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
