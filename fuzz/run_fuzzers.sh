#!/usr/bin/env bash
# Runs every fuzz target for a bounded time and prints, for each, its executions and coverage
# (libFuzzer's cov: and ft: figures). Targets run side by side, at most one per core
# (MORILO_FUZZ_PARALLEL=N sets how many): on a two-core machine four targets at once would
# each get half a core, and an input's time, which the timeout judges, would double.
#
#   fuzz/run_fuzzers.sh DURATION_SECONDS [BUILD_DIR]
#
# BUILD_DIR (default build-sanitize, the folder of the preset "sanitize") must be configured
# with Clang and -DMORILO_BUILD_FUZZERS=ON.
# Each target starts from its seed corpus in fuzz/corpus/<target>/ and keeps what it finds in
# BUILD_DIR/fuzz/run/<target>/corpus (the committed seeds are never written). Findings
# (crashes, leaks, timeouts of more than MORILO_FUZZ_TIMEOUT seconds, default 10) are written
# to BUILD_DIR/fuzz/run/<target>/findings/, and the script then fails.
# MORILO_FUZZ_WORKERS=N runs N worker processes per target (libFuzzer's -fork) instead of one.
set -euo pipefail

duration=${1:?usage: run_fuzzers.sh DURATION_SECONDS [BUILD_DIR]}
build=${2:-build-sanitize}
timeout=${MORILO_FUZZ_TIMEOUT:-10}
workers=${MORILO_FUZZ_WORKERS:-1}
parallel=${MORILO_FUZZ_PARALLEL:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)
targets=(catalogue selection calculation cli)

for target in "${targets[@]}"; do
    if [ ! -x "$build/fuzz/fuzz_$target" ]; then
        echo "run_fuzzers.sh: $build/fuzz/fuzz_$target is missing (build with" \
            "-DMORILO_BUILD_FUZZERS=ON and clang)" >&2
        exit 2
    fi
done

# Fuzzes one target for the duration; its log goes to its run folder.
start() {
    local target=$1
    local run="$build/fuzz/run/$target"
    mkdir -p "$run/corpus" "$run/findings"
    # An input slower than the timeout is written as a finding whether or not the timeout's
    # alarm caught it while it ran: both thresholds are the same.
    local options=(-max_total_time="$duration" -timeout="$timeout"
                   -report_slow_units="$timeout" -rss_limit_mb=2048 -print_final_stats=1
                   -artifact_prefix="$run/findings/")
    case "$target" in
    selection) ;;
    cli)
        # Command-line tokens and catalogue tokens: libFuzzer takes one dictionary.
        cat "$here/catalogue.dict" "$here/cli.dict" >"$run/dict"
        # Room for arguments, a catalogue and a selection: libFuzzer would otherwise keep
        # inputs to the size of the largest seed.
        options+=(-dict="$run/dict" -max_len=4096)
        ;;
    *) options+=(-dict="$here/catalogue.dict") ;;
    esac
    if [ "$workers" -gt 1 ]; then
        options+=(-fork="$workers")
    fi
    "$build/fuzz/fuzz_$target" "${options[@]}" "$run/corpus" "$here/corpus/$target" \
        >"$run/log.txt" 2>&1
}

# Reports one finished target; returns 1 when it failed.
report() {
    local target=$1 status=$2
    local run="$build/fuzz/run/$target"
    # The last progress line holds the executions so far and the coverage.
    local last executions findings
    last=$(grep -E '^#[0-9]+.*cov: ' "$run/log.txt" | tail -n 1 || true)
    executions=$(grep -E '^stat::number_of_executed_units:' "$run/log.txt" | tail -n 1 |
        awk '{print $2}' || true)
    if [ -z "$executions" ]; then
        executions=$(printf '%s\n' "$last" | sed -E 's/^#([0-9]+).*/\1/')
    fi
    echo "$target: ${executions:-0} executions; ${last:-no progress line}"
    findings=$(find "$run/findings" -type f | sort)
    if [ "$status" -ne 0 ] || [ -n "$findings" ]; then
        echo "$target: FAILED (status $status); log: $run/log.txt" >&2
        grep -E '^(==[0-9]+==ERROR|SUMMARY|fuzz check failed|.*runtime error)' "$run/log.txt" |
            head -n 5 >&2 || true
        [ -z "$findings" ] || printf '  finding: %s\n' $findings >&2
        return 1
    fi
}

failed=0
for ((first = 0; first < ${#targets[@]}; first += parallel)); do
    batch=("${targets[@]:first:parallel}")
    pids=()
    for target in "${batch[@]}"; do
        start "$target" &
        pids+=($!)
    done
    for i in "${!batch[@]}"; do
        status=0
        wait "${pids[$i]}" || status=$?
        report "${batch[$i]}" "$status" || failed=1
    done
done
exit "$failed"
