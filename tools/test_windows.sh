#!/usr/bin/env bash
# The Windows build's tests under Wine: the core's and the command-line tests (CTest runs each
# test program through Wine), morilo-cli.exe against the Linux build byte for byte, and its
# text in a console. Wine gets a fresh prefix in the build folder and no display.
#
#   tools/test_windows.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
windows_build=$(realpath "$1")
linux_build=$(realpath "$2")

# Wine makes Windows file names from the POSIX locale and cannot make a non-ASCII one in the
# "C" locale (a container without LANG): every Wine program here runs in a UTF-8 locale.
export LC_ALL=C.UTF-8
export WINEPREFIX=$windows_build/wine-prefix
# Wine leaves its server's folder (wine-XXXXXX) in the temporary folder after the server has
# ended: it gets a temporary folder inside the build folder.
export TMPDIR=$windows_build/wine-temp
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"
export WINEDEBUG=-all
# No Mono or Gecko installer at the prefix's first start, nothing drawn.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# A server still running for an earlier prefix here would serve the new one from its memory.
wineserver --kill >/dev/null 2>&1 || true
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# One server for every run, so that each program starts in a tenth of a second instead of
# two. The prefix is made under it, which also starts Wine's own services: test programs that
# start while those services still start up can hang at their exit.
wineserver --persistent
trap 'wineserver --kill' EXIT
start=$(date +%s%N)
wineboot --init >/dev/null 2>&1
wine cmd /c exit >/dev/null 2>&1
echo "test_windows: fresh Wine prefix made in $(( ($(date +%s%N) - start) / 1000000 )) ms"

ctest --test-dir "$windows_build" --output-on-failure --parallel "${MORILO_JOBS:-$(nproc)}" \
    --timeout 300

"$root/tools/compare_windows_cli.sh" "$linux_build/bin/morilo-cli" \
    "$windows_build/bin/morilo-cli.exe"

# In a console the text goes through the console API as UTF-16, so Wine's console shows it
# rightly on a UTF-8 terminal while the Windows code page is 1252, where the UTF-8 bytes
# themselves would come out as "åˆè¨ˆ".
if command -v script >/dev/null && script -qec true /dev/null >/dev/null 2>&1; then
    # The Shift-JIS output too shows as characters there, as the UTF-8 output does on Linux.
    arguments="--want 101,204 --limit 1"
    # shellcheck disable=SC2086
    expected=$(cd "$windows_build/bin" && "$linux_build/bin/morilo-cli" $arguments 2>/dev/null |
        grep -v '^Elapsed time: ')
    shown=$(cd "$windows_build/bin" && LANG=C.UTF-8 LC_ALL=C.UTF-8 \
        script -qec "wine morilo-cli.exe $arguments --encoding shift_jis" /dev/null |
        sed -E 's/\x1b\[[0-9;?]*[a-zA-Z]//g; s/\r//g')
    while IFS= read -r line; do
        if ! grep -qxF -- "$line" <<<"$shown"; then
            echo "test_windows: the console does not show the line \"$line\"; it shows:" >&2
            echo "$shown" >&2
            exit 1
        fi
    done <<<"$expected"
    echo "test_windows: the console shows the Japanese text"
else
    echo "test_windows: no pseudo-terminal (script(1)): the console check is skipped"
fi
