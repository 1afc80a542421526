#!/usr/bin/env bash
# scripts/run on a machine with no display says so at once: it installs,
# configures and builds nothing first.
#
#   test_run_without_display.sh <source folder>
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every tool the script could install or build with records that it was used.
mkdir "$work/bin"
for tool in apt-get dpkg-query cmake ninja ctest; do
    printf '#!/bin/sh\necho %s >> "%s/used"\nexit 0\n' "$tool" "$work" > "$work/bin/$tool"
    chmod +x "$work/bin/$tool"
done

status=0
env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" BUILD_DIR="$work/build" \
    "$source/scripts/run" >"$work/out" 2>&1 || status=$?
if [[ $status -eq 0 ]]; then
    echo "FAIL: scripts/run went on without a display" >&2
    exit 1
fi
grep -q "No display found" "$work/out" || { echo "FAIL: no word about the display:"; cat "$work/out"; exit 1; } >&2
if [[ -e $work/used ]]; then
    echo "FAIL: scripts/run used $(tr '\n' ' ' < "$work/used")before finding there is no display" >&2
    exit 1
fi
echo ok
