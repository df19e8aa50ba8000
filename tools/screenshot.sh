#!/usr/bin/env bash
# Makes docs/screenshot.png: the real program on the sample catalogue (data/morilo.txt) with the
# demo selection tools/screenshot-sel.txt, after one press of "計算", on a virtual X display.
#
#   tools/screenshot.sh [OUTPUT.png]
#
# Needs Xvfb, ImageMagick's import and the X test extension's library (Debian: xvfb imagemagick
# libxtst6), and a built program ($MORILO_BUILD_DIR, default build/; built when missing).
set -euo pipefail
usage="usage: tools/screenshot.sh [OUTPUT.png]"
# No option may become the output's name.
case ${1:-} in
-h | --help) echo "$usage"; exit 0 ;;
-*) echo "$usage" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."

output=${1:-docs/screenshot.png}
build=${MORILO_BUILD_DIR:-build}
display=${MORILO_SCREENSHOT_DISPLAY:-:97}
for command in Xvfb import python3; do
    command -v "$command" >/dev/null || { echo "screenshot.sh: $command is missing" >&2; exit 1; }
done
[ -x "$build/bin/morilo" ] || ./dev.sh build

# The program takes its files from its own folder: run a copy beside the sample files.
work=$(mktemp -d)
program_pid=
xvfb_pid=
cleanup() {
    [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cp "$build/bin/morilo" data/morilo.txt "$work/"
cp tools/screenshot-sel.txt "$work/sel.txt"
# A layout of its own: the user's kept layout is neither used nor changed.
export XDG_CONFIG_HOME=$work/config

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
# Without a window manager the window stands at its design position, (185, 102), with the
# client area 809 x 608: the design's 568 and the menu bar (18) and status bar (22) around it.
# Positions below are the design's, moved down by the menu bar.
DISPLAY=$display QT_QPA_PLATFORM=xcb "$work/morilo" >/dev/null 2>&1 &
program_pid=$!
sleep 3

# Mouse clicks through the X test extension: on "計算" (design position 360, 8; 75 x 25),
# then on the row of channel 201 in the channel list (below the filter row), whose pack memo
# then shows.
DISPLAY=$display python3 - <<'PYTHON'
import ctypes
import time
x11 = ctypes.CDLL("libX11.so.6")
xtest = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XFlush.argtypes = [ctypes.c_void_p]
xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_ulong]
xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                       ctypes.c_ulong]
display = x11.XOpenDisplay(None)
if not display:
    raise SystemExit("screenshot.sh: cannot open the virtual display")


MENU_BAR = 18


def click(x, y):
    xtest.XTestFakeMotionEvent(display, -1, 185 + x, 102 + MENU_BAR + y, 0)
    x11.XFlush(display)
    time.sleep(0.5)
    for press in (1, 0):
        xtest.XTestFakeButtonEvent(display, 1, press, 0)
        x11.XFlush(display)
        time.sleep(0.2)


click(360 + 37, 8 + 12)
time.sleep(1)
click(200, 257 + 22)
PYTHON
sleep 2

DISPLAY=$display import -window root -crop 809x608+185+102 +repage "$output"
echo "screenshot.sh: wrote $output"
