#!/usr/bin/env bash
# morilo-cli.exe under Wine against the Linux build's morilo-cli: with the same arguments in
# the same folder both must write the same bytes on standard output and on standard error and
# end with the same status (the elapsed-time digits masked). Runs on the sample catalogue, the
# test fixtures and the benchmark pairs in bench/data.
#
#   tools/compare_windows_cli.sh LINUX_MORILO_CLI WINDOWS_MORILO_CLI_EXE
#
# Wine's environment (WINEPREFIX, WINEDEBUG) comes from the caller.
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$root/data/morilo.txt" "$root"/tests/fixtures/*.txt "$work/"
cp "$root/tools/screenshot-sel.txt" "$work/sel.txt"
printf '101\r\n102\r\n' >"$work/sel-cli-sjis.txt"

# Without --catalogue both read the morilo.txt beside themselves (their build's copy of the
# sample catalogue); cases that name the catalogue's path give it.
cases=(
    ""
    "--format json"
    "--format csv"
    "--encoding shift_jis"
    "--limit 40"
    "--want 101,204,1205,301,310,401 --limit 2"
    "--want 101,204,1205,301,310,401 --format csv --limit 0"
    "--pack-info 201"
    "--pack-info 201 --encoding shift_jis"
    "--catalogue morilo.txt --check"
    "--catalogue example.txt --want 101,102,201,202"
    "--catalogue example.txt --want 101,102,201,202 --format csv"
    "--catalogue example-with-problems.txt --want 101"
    "--catalogue example-with-problems.txt --check"
    "--catalogue cli-sjis.txt --selection sel-cli-sjis.txt"
    "--catalogue cli-sjis.txt --selection sel-cli-sjis.txt --encoding shift_jis"
    "--catalogue cli-sjis.txt --selection sel-cli-sjis.txt --format json"
    "--catalogue cli-formats.txt --want 101,1101,201,205,209 --format csv --limit 3"
    "--catalogue none.txt"
    "--catalogue example.txt --want 101 --limit six"
    "--frobnicate"
)

# Every benchmark pair of the repository, in text and, but for the largest, in CSV.
for selection_file in "$root"/bench/data/gen-*-sel-*.txt; do
    selection=$(basename "$selection_file" .txt)
    catalogue=${selection%-sel-*}
    ln -sf "$root/bench/data/$catalogue.txt" "$work/$catalogue.txt"
    ln -sf "$selection_file" "$work/$selection.txt"
    cases+=("--catalogue $catalogue.txt --selection $selection.txt")
    [ "$selection" = gen-large-sel-100 ] ||
        cases+=("--catalogue $catalogue.txt --selection $selection.txt --format csv --limit 20")
done

# The time, and the program's own folder where a message names the default selection file
# (Z:\...\bin\sel.txt under Wine, /.../bin/sel.txt on Linux).
mask() {
    sed -E -e 's/^Elapsed time: [0-9]+ms\.$/Elapsed time: Nms./' \
        -e 's/selection file "[^"]*sel\.txt"/selection file "BIN\/sel.txt"/' "$1"
}

failed=0
for arguments in "${cases[@]}"; do
    status_linux=0
    # shellcheck disable=SC2086 # each case is a list of words
    (cd "$work" && "$linux" $arguments >linux.out 2>linux.err) || status_linux=$?
    status_windows=0
    # shellcheck disable=SC2086
    (cd "$work" && wine "$windows" $arguments >windows.out 2>windows.err) || status_windows=$?
    problem=
    [ "$status_linux" = "$status_windows" ] ||
        problem="status $status_linux on Linux, $status_windows on Windows"
    for stream in out err; do
        if ! cmp -s <(mask "$work/linux.$stream") <(mask "$work/windows.$stream"); then
            problem="$problem std$stream differs:
$(diff <(mask "$work/linux.$stream" | od -c) <(mask "$work/windows.$stream" | od -c) |
                head -20 || true)"
        fi
    done
    if [ -n "$problem" ]; then
        echo "DIFFERENT: morilo-cli $arguments: $problem"
        failed=$((failed + 1))
    fi
done
echo "compare_windows_cli: ${#cases[@]} runs, $failed different"
[ "$failed" -eq 0 ]
