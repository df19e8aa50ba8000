#!/bin/sh
# Time, visits and peak memory of one whole calculation (report included) per shared pair, by
# the default search and by the step-by-step kernel, as a Markdown table:
#
#   bench/peak-table.sh [build-folder] [data-folder]
#
# Needs GNU time (/usr/bin/time). The two kernels' report digests must agree on every row.
set -eu
build=${1:-build}
data=${2:-$(dirname "$0")/../../shared/bench}
peak=$build/bin/morilo_search_peak
run() { # kernel-flag catalogue selection -> "seconds visits digest maxrss-KB"
    /usr/bin/time -f "rss %M" "$peak" $1 "$data/$2.txt" "$data/$3.txt" 2>&1 |
        awk '/^seconds/ {s=$2} /^visits/ {v=$2} /^report digest/ {d=$3} /^rss/ {m=$2}
             END {print s, v, d, m}'
}
echo "| pair | steps | bounded s | visits | peak MB | step-by-step s | peak MB | speed-up | same report |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---|"
for pair in sample-morilo:sample-morilo-sel-8 bench-small:bench-small-sel-5 \
    bench-small:bench-small-sel-15 bench-small:bench-small-sel-30 \
    bench-medium:bench-medium-sel-10 bench-medium:bench-medium-sel-25 \
    bench-medium:bench-medium-sel-50 bench-large:bench-large-sel-20 \
    bench-large:bench-large-sel-60 bench-large:bench-large-sel-80 \
    bench-large:bench-large-sel-100; do
    catalogue=${pair%%:*}
    selection=${pair#*:}
    steps=$("$peak" "$data/$catalogue.txt" "$data/$selection.txt" | awk '/^steps/ {print $2}')
    set -- $(run "" "$catalogue" "$selection") $(run --step-by-step "$catalogue" "$selection")
    echo "$selection $steps $1 $2 $4 $5 $8 $3 $7" | awk '{
        same = ($8 == $9) ? "yes" : "NO";
        speed = ($3 > 0) ? sprintf("%.0f×", $6 / $3) : "–";
        printf "| %s | %d | %.3f | %d | %.1f | %.3f | %.1f | %s | %s |\n",
               $1, $2, $3, $4, $5 / 1024, $6, $7 / 1024, speed, same }'
done
