#!/usr/bin/env bash
# Remakes the browser window's pictures from make_browser_art.cpp: the six
# button icons (goto.ico is also the window's icon) and the banner. The
# program's build uses the finished files and never runs this.
#
# The banner's lettering uses Liberation Serif (Debian: fonts-liberation);
# another serif is used if it is missing, and the banner then looks a little
# different. Pass a file name to get a preview sheet of everything as well.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${ART_BUILD_DIR:-/tmp/suspectra-browser-art}
cmake -S "$here" -B "$build" -G Ninja >/dev/null
cmake --build "$build" >/dev/null
QT_QPA_PLATFORM=offscreen "$build/make_browser_art" "$here/.." "$@"
echo "wrote the icons and banner.gif in $(cd "$here/.." && pwd)"
