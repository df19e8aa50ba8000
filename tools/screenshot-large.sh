#!/usr/bin/env bash
# Makes docs/screenshot-progress.png and docs/screenshot-filter.png: the real program on the
# shared benchmark catalogue bench-large with the selection bench-large-sel-80 (8 variants),
# on a virtual X display with the openbox window manager. It also prints how long the
# progress dialog took to go after Escape.
#
#   tools/screenshot-large.sh [OUTPUT-FOLDER]
#
# Needs ../shared/bench beside the checkout, Xvfb, openbox, xdotool, xwininfo, xprop and
# ImageMagick's import (Debian: xvfb openbox xdotool x11-utils imagemagick), and a built program ($MORILO_BUILD_DIR, default
# build/; built when missing).
set -euo pipefail
usage="usage: tools/screenshot-large.sh [OUTPUT-FOLDER]"
case ${1:-} in
-h | --help) echo "$usage"; exit 0 ;;
-*) echo "$usage" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."

output=${1:-docs}
build=${MORILO_BUILD_DIR:-build}
display=${MORILO_SCREENSHOT_DISPLAY:-:97}
bench=../shared/bench
[ -f "$bench/bench-large.txt" ] || { echo "screenshot-large.sh: no $bench/bench-large.txt" >&2; exit 1; }
for command in Xvfb openbox xdotool xwininfo xprop import python3; do
    command -v "$command" >/dev/null || { echo "screenshot-large.sh: $command is missing" >&2; exit 1; }
done
[ -x "$build/bin/morilo" ] || ./dev.sh build

source tools/virtual-display.sh
cp "$build/bin/morilo" "$work/"
cp "$bench/bench-large.txt" "$work/morilo.txt"
cp "$bench/bench-large-sel-80.txt" "$work/sel.txt"
export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb

start_display

now() { date +%s.%N; }
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true; }
# The main window's frame on the screen: its client area and the window manager's frame.
frame_crop() {
    local x y width height left right top bottom
    x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $NF}')
    y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $NF}')
    width=$(xwininfo -id "$1" | awk '/Width:/ {print $NF}')
    height=$(xwininfo -id "$1" | awk '/Height:/ {print $NF}')
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS |
        sed 's/.*= //; s/,//g')
    echo "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))"
}
# The dialog shows only for a run longer than a second: on one core, as on a small machine,
# bench-large-sel-80 takes a few seconds (on many it may end within the second).
pin=()
command -v taskset >/dev/null && pin=(taskset -c 0)
start_program() {
    "${pin[@]}" "$work/morilo" >/dev/null 2>&1 &
    pids+=($!)
    main=""
    while [ -z "$main" ]; do sleep 0.2; main=$(visible "モリロ計算機"); done
    sleep 1
    xdotool windowactivate --sync "$main"
    sleep 0.3
}

# 1. The progress dialog the moment it shows, then Escape. A run that ends within the
# second shows no dialog: then there is nothing to capture.
start_program
crop=$(frame_crop "$main")
pressed=$(now)
xdotool key Return
dialog=""
deadline=$((SECONDS + 5))
while [ -z "$dialog" ] && [ $SECONDS -lt $deadline ]; do dialog=$(visible "候補列挙中"); done
if [ -n "$dialog" ]; then
    shown=$(now)
    import -window root -crop "$crop" +repage "$output/screenshot-progress.png"
    captured=$(now)
    sleep 0.5
    cancelled=$(now)
    xdotool key Escape # the dialog has the keyboard
    while [ -n "$(visible "候補列挙中")" ] && [ $SECONDS -lt $((deadline + 60)) ]; do :; done
    hidden=$(now)
    python3 - "$pressed" "$shown" "$captured" "$cancelled" "$hidden" <<'PYTHON'
import sys
pressed, shown, captured, cancelled, hidden = (float(t) for t in sys.argv[1:])
print(f"screenshot-large.sh: dialog shown {1000 * (shown - pressed):.0f} ms after Enter, "
      f"captured {1000 * (captured - shown):.0f} ms after showing; "
      f"hidden {1000 * (hidden - cancelled):.1f} ms after Escape")
PYTHON
else
    echo "screenshot-large.sh: the run ended within a second, without the progress dialog;" \
        "$output/screenshot-progress.png is left as it was"
fi
kill "${pids[-1]}"
sleep 1

# 2. The channel filter: "ドラマ" and only the ticked rows.
start_program
xdotool key ctrl+f
xdotool type --delay 150 "ドラマ"
xdotool key Tab space
sleep 0.5
import -window "$main" "$output/screenshot-filter.png"
echo "screenshot-large.sh: wrote $output/screenshot-filter.png"
