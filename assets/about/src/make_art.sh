#!/usr/bin/env bash
# Remakes the About box's art from its sources: the miniature of the title
# picture (make_picicon.cpp, from ../../shell/title.jpg) and the seal icon
# (make_icon.py). The program's build uses the finished files and never runs
# this; remake the miniature whenever the title picture changes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${ART_BUILD_DIR:-/tmp/suspectra-about-art}
cmake -S "$here" -B "$build" -G Ninja >/dev/null
cmake --build "$build" >/dev/null
QT_QPA_PLATFORM=offscreen "$build/make_picicon" "$here/../../shell/title.jpg" "$here/../picicon.jpg"
python3 "$here/make_icon.py" "$here/../about.ico"
echo "wrote $here/../picicon.jpg and $here/../about.ico"
