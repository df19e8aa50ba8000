#!/usr/bin/env bash
# Time, visits and peak memory of one whole calculation (report included) per pair, by the
# default search and by the step-by-step kernel, as a Markdown table:
#
#   bench/peak-table.sh [build-folder] [data-folder]
#
# The pairs are the shared ones (../shared/bench beside the checkout) when that folder is
# there, else the project's own (bench/data). Needs GNU time (Debian package "time"). Fails
# when a run fails or when the two kernels' report digests differ on a row.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
peak=$build/bin/morilo_search_peak
if [ -n "${2:-}" ]; then
    data=$2
elif [ -d "$root/../shared/bench" ]; then
    data=$root/../shared/bench
else
    data=$root/bench/data
fi
if [ ! -x /usr/bin/time ] || ! /usr/bin/time -f "%M" true >/dev/null 2>&1; then
    echo "peak-table.sh: needs GNU time as /usr/bin/time (sudo apt-get install time)" >&2
    exit 1
fi
if [ ! -x "$peak" ]; then
    echo "peak-table.sh: no $peak (build the benchmark first: ./dev.sh build)" >&2
    exit 1
fi
if [ -f "$data/bench-large.txt" ]; then
    pairs="sample-morilo:sample-morilo-sel-8 bench-small:bench-small-sel-5
        bench-small:bench-small-sel-15 bench-small:bench-small-sel-30
        bench-medium:bench-medium-sel-10 bench-medium:bench-medium-sel-25
        bench-medium:bench-medium-sel-50 bench-large:bench-large-sel-20
        bench-large:bench-large-sel-60 bench-large:bench-large-sel-80
        bench-large:bench-large-sel-100"
else
    pairs="gen-small:gen-small-sel-5 gen-small:gen-small-sel-15 gen-small:gen-small-sel-30
        gen-medium:gen-medium-sel-10 gen-medium:gen-medium-sel-25
        gen-medium:gen-medium-sel-40 gen-large:gen-large-sel-20 gen-large:gen-large-sel-60
        gen-large:gen-large-sel-80 gen-large:gen-large-sel-100"
fi
echo "peak-table.sh: the pairs of $data" >&2

run() { # kernel-flag catalogue selection -> "seconds visits digest maxrss-KB"
    local out
    # The program's own output, then GNU time's line; an error message fails the table.
    if ! out=$(/usr/bin/time -f "rss %M" "$peak" $1 "$data/$2.txt" "$data/$3.txt" 2>&1); then
        echo "peak-table.sh: $peak $1 $data/$2.txt $data/$3.txt failed:" >&2
        echo "$out" | iconv -f CP932 -t UTF-8 -c >&2
        exit 1
    fi
    awk '/^seconds/ {s=$2} /^visits/ {v=$2} /^report digest/ {d=$3} /^rss/ {m=$2}
         END {print s, v, d, m}' <<<"$out"
}
echo "| pair | steps | bounded s | visits | peak MB | step-by-step s | peak MB | speed-up | same report |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---|"
different=0
for pair in $pairs; do
    catalogue=${pair%%:*}
    selection=${pair#*:}
    steps=$("$peak" "$data/$catalogue.txt" "$data/$selection.txt" | awk '/^steps/ {print $2}')
    # shellcheck disable=SC2046
    set -- $(run "" "$catalogue" "$selection") $(run --step-by-step "$catalogue" "$selection")
    [ "$3" = "$7" ] || different=1
    echo "$selection $steps $1 $2 $4 $5 $8 $3 $7" | awk '{
        same = ($8 == $9) ? "yes" : "NO";
        speed = ($3 > 0) ? sprintf("%.0f×", $6 / $3) : "–";
        printf "| %s | %s | %.3f | %d | %.1f | %.3f | %.1f | %s | %s |\n",
               $1, $2, $3, $4, $5 / 1024, $6, $7 / 1024, speed, same }'
done
if [ "$different" -ne 0 ]; then
    echo "peak-table.sh: the kernels' reports differ (a row says NO)" >&2
    exit 1
fi
