#!/usr/bin/env bash
# The growth of the default search with the number of wanted names: morilo_search_peak on the
# selections bench-large-sel-<names>-s<seed> of bench/data over the shared bench-large.txt, one
# line per pair (counts, visits, the report's digest, seconds), then the median and worst
# seconds per size. Runs that pass the time limit count as "> limit".
#
#   bench/growth-table.sh [build] [limit-seconds] [jobs] [sizes...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
limit=${2:-120}
jobs=${3:-1}
shift $(($# < 3 ? $# : 3))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(60 80 100 120 150 200 300)
peak=${MORILO_PEAK:-$build/bin/morilo_search_peak}
catalogue=../shared/bench/bench-large.txt
[ -e "$catalogue" ] || { echo "growth-table.sh: $catalogue is missing" >&2; exit 1; }
summary=()
for size in "${sizes[@]}"; do
    times=()
    for selection in bench/data/bench-large-sel-"$size"-s*.txt; do
        name=$(basename "$selection" .txt)
        if out=$(timeout "$limit" "$peak" --jobs "$jobs" "$catalogue" "$selection"); then
            get() { awk -v k="$1" '$0 ~ "^"k" " {print $NF}' <<<"$out"; }
            echo "$name steps $(get steps) results $(get results) visits $(get visits)" \
                "digest $(get 'report digest') seconds $(get seconds)"
            times+=("$(get seconds)")
        else
            echo "$name > ${limit} s"
            times+=(999999)
        fi
    done
    summary+=("$size $(printf '%s\n' "${times[@]}" | sort -g | awk -v l="$limit" '
        { t[NR] = $1 } END { m = t[int((NR + 1) / 2)]; w = t[NR];
printf "%s / %s", (m == 999999 ? "> " l : m), (w == 999999 ? "> " l : w) }')")
done
echo
echo "names: median / worst seconds"
printf '%s\n' "${summary[@]}"
