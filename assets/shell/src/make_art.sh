#!/usr/bin/env bash
# Remakes the shell's art from its sources: the title picture (painted by
# make_title.cpp) and the program icon (make_icon.py). The program's build uses
# the finished files and never runs this.
#
# The title's lettering uses URW Bookman (Debian: fonts-urw-base35) and
# Liberation Sans (fonts-liberation); other fonts are used if they are missing,
# and the picture then looks a little different.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${ART_BUILD_DIR:-/tmp/suspectra-title-art}
cmake -S "$here" -B "$build" -G Ninja >/dev/null
cmake --build "$build" >/dev/null
QT_QPA_PLATFORM=offscreen "$build/make_title" "$here/../title.jpg"
python3 "$here/make_icon.py" "$here/../suspectra.ico"
echo "wrote $here/../title.jpg and $here/../suspectra.ico"
