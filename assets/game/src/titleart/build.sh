#!/bin/sh
# Builds the artwork generator and rewrites the title-screen SVG files in
# assets/game. Needs qt6-base-dev and the fonts-dejavu-core package.
set -e
here=$(cd "$(dirname "$0")" && pwd)
assets=$(cd "$here/../.." && pwd)
build=${BUILD_DIR:-/tmp/titleart-generator-build}
cmake -S "$here" -B "$build" -G Ninja >/dev/null
cmake --build "$build"
QT_QPA_PLATFORM=offscreen "$build/gen_titleart" "$assets"
