# Sourced by the screenshot scripts that need a window manager: a scratch folder ($work), the
# programs they start ($pids, ended on exit with the folder), and start_display, which starts
# Xvfb on $display with the openbox window manager and exports DISPLAY.
work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

start_display() {
    export DISPLAY=$display
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
    openbox >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
}
