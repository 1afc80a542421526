#!/usr/bin/env bash
# The installation: what `cmake --install` puts where, and that the installed
# programs run from wherever the prefix is, whatever the working folder.
#
#   test_install.sh layout  <build folder>
#   test_install.sh runs    <build folder> <system information probe>
#
# "runs" needs Xvfb and xdotool; without them it exits 77 (skipped).
set -euo pipefail

mode=$1
build=$2
probe=${3:-}
id=quibb-suspectra

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# A prefix with a blank in it, as a user's folder may have.
cmake --install "$build" --prefix "$work/the prefix" >/dev/null

if [[ $mode == layout ]]; then
    p="$work/the prefix"
    [[ -x $p/bin/suspectra ]] || fail "no title program in bin/"
    [[ -x $p/libexec/quibb-suspectra/quibb-navitto ]] || fail "no browser program in libexec/quibb-suspectra/"
    grep -qx '"PATH"="/usr/bin/hardinfo"' "$p/etc/quibb-suspectra/registry.reg" \
        || fail "the default registry store does not name the system profiler"
    entry=$p/share/applications/$id.desktop
    [[ -f $entry ]] || fail "no desktop entry"
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$entry" || fail "the desktop entry is not valid"
    fi
    grep -qxF "Exec=\"$p/bin/suspectra\"" "$entry" || fail "the desktop entry does not start the installed program"
    grep -qx "Icon=$id" "$entry" || fail "the desktop entry names another icon"
    grep -qx "StartupWMClass=$id" "$entry" || fail "the desktop entry names another window class"
    grep -q '^Categories=.*\bGame;' "$entry" || fail "the desktop entry is not in the Game category"
    # The icon theme holds the program icon at the size the window icon has.
    icon=$p/share/icons/hicolor/32x32/apps/$id.png
    [[ -f $icon ]] || fail "no 32x32 program icon in the hicolor theme"
    [[ $(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "the icon is no PNG"
    [[ $(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ') == " 0 0 0 32 0 0 0 32" ]] || fail "the icon is not 32x32"
    # Everything installed is listed, so that it can be removed again.
    for f in bin/suspectra libexec/quibb-suspectra/quibb-navitto etc/quibb-suspectra/registry.reg \
        "share/applications/$id.desktop" "share/icons/hicolor/32x32/apps/$id.png"; do
        grep -qxF "$p/$f" "$build/install_manifest.txt" || fail "$f is not in the install manifest"
    done
    # Nothing of ours is searched for libraries.
    if readelf -d "$p/bin/suspectra" "$p/libexec/quibb-suspectra/quibb-navitto" | grep -Eq 'RPATH|RUNPATH'; then
        fail "an installed program carries a library search path"
    fi
    echo "layout: ok"
    exit 0
fi

[[ $mode == runs ]] || fail "unknown mode $mode"
for tool in Xvfb xdotool xprop; do
    if ! command -v $tool >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

# The installation is moved after installing: the programs must find each
# other and the registry store from where they are, not from where they were
# installed to.
mv "$work/the prefix" "$work/moved"
p=$work/moved
printf '%s\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Shared Tools\MSINFO]' \
    "\"PATH\"=\"$probe\"" > "$p/etc/quibb-suspectra/registry.reg"

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$work/display")
export QT_QPA_PLATFORM=xcb
export SYSINFO_PROBE_REPORT=$work/probe-report
if [[ $(id -u) -eq 0 ]]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi

# From a working folder that holds nothing of ours.
(cd / && exec "$p/bin/suspectra") >"$work/title.out" 2>&1 &
title=$!
pids+=($title)
window=$(timeout 30 xdotool search --sync --pid "$title" --onlyvisible --name 'Quibb Suspectra' | head -n1)
[[ -n $window ]] || fail "the title window did not show"
xprop -id "$window" WM_CLASS | grep -q "\"$id\"" || fail "the title window's class is not $id: $(xprop -id "$window" WM_CLASS)"

menu() { # the keys after Alt that choose a menu item of the title window
    xdotool windowfocus --sync "$window"
    xdotool key alt
    xdotool key "$@"
}

wait_for() { # seconds, then a command that succeeds once it has happened
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
    return 1
}

# Help > About, then System Info: the store of the moved tree names the probe.
menu Left Down Return
about=$(timeout 30 xdotool search --sync --name '^About Quibb Suspectra$' | head -n1)
[[ -n $about ]] || fail "the About box did not show"
xdotool windowfocus --sync "$about"
xdotool key alt+s
wait_for 30 test -f "$work/probe-report" || fail "System Info did not start the tool that the installed store names"

# Online > Friend Search Service: the browser program of the moved tree.
browser_of_tree() {
    local q
    for q in $(pgrep -x quibb-navitto); do
        [[ $(readlink "/proc/$q/exe") == "$p/libexec/quibb-suspectra/quibb-navitto" ]] && return 0
    done
    return 1
}
menu Right Down Return
wait_for 60 browser_of_tree || fail "the browser program of the installed tree did not start"

# File > Exit ends the title program and the browser program.
menu Down Return
title_ended() { ! kill -0 "$title" 2>/dev/null; }
browser_ended() { ! browser_of_tree; }
wait_for 30 title_ended || fail "File > Exit did not end the title program"
wait_for 30 browser_ended || fail "File > Exit did not end the browser program"
echo "runs: ok"
