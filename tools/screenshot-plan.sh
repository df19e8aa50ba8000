#!/usr/bin/env bash
# Makes docs/screenshot-plan.png: the real program on the sample catalogue (data/morilo.txt)
# with the user guide's plan example ticked (101, 204, 1205, 301, 310, 401) and a bill of
# 6000 yen, after one press of "計算", its プラン tab shown, on a virtual X display with the
# openbox window manager.
#
#   tools/screenshot-plan.sh [OUTPUT.png]
#
# Needs Xvfb, openbox, xdotool, xwininfo, xprop and ImageMagick's import (Debian: xvfb
# openbox xdotool x11-utils imagemagick), and a built program ($MORILO_BUILD_DIR, default
# build/; built when missing).
set -euo pipefail
usage="usage: tools/screenshot-plan.sh [OUTPUT.png]"
case ${1:-} in
-h | --help) echo "$usage"; exit 0 ;;
-*) echo "$usage" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."

output=${1:-docs/screenshot-plan.png}
build=${MORILO_BUILD_DIR:-build}
display=${MORILO_SCREENSHOT_DISPLAY:-:96}
for command in Xvfb openbox xdotool import; do
    command -v "$command" >/dev/null || { echo "screenshot-plan.sh: $command is missing" >&2; exit 1; }
done
[ -x "$build/bin/morilo" ] || ./dev.sh build

source tools/virtual-display.sh
cp "$build/bin/morilo" data/morilo.txt "$work/"
printf '101\r\n204\r\n1205\r\n301\r\n310\r\n401\r\n' > "$work/sel.txt"
# A layout of its own, holding the bill: the user's kept layout is neither used nor changed.
mkdir -p "$work/config/morilo"
printf '[plan]\ncurrentBill=6000\n' > "$work/config/morilo/morilo.ini"
export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb

start_display
"$work/morilo" >/dev/null 2>&1 &
pids+=($!)
main=""
while [ -z "$main" ]; do
    sleep 0.2
    main=$(xdotool search --onlyvisible --name "モリロ計算機" 2>/dev/null | tail -1 || true)
done
sleep 1
xdotool windowactivate --sync "$main"
xdotool key Return # 計算, the default button
sleep 1
xdotool key alt+p # the プラン tab
sleep 1
import -window "$main" "$output"
echo "screenshot-plan.sh: wrote $output"
