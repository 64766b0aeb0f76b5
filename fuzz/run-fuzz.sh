#!/usr/bin/env bash
# Runs every fuzz target for FUZZ_SECONDS (default 60), all at once, each with
# FUZZ_JOBS workers (default 1), on seeds from tests/fixtures and the inputs
# kept under tests/fixtures/fuzz/. Crashes land in BUILD/crashes/<target>/;
# the figures of each run go to BUILD/fuzz-report.txt. Fails when a target
# crashed.
#   run-fuzz.sh [BUILD]
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build-fuzz}" && pwd)" || exit 1
SECONDS_EACH="${FUZZ_SECONDS:-60}"
JOBS="${FUZZ_JOBS:-1}"
TARGETS="${FUZZ_TARGETS:-syx_reader got_sysex config_file wavenames midi_input sound_reader}"

declare -A MAX_LEN=([syx_reader]=1200 [got_sysex]=300 [config_file]=2048
                    [wavenames]=4096 [midi_input]=1024 [sound_reader]=4096)

python3 "$ROOT/fuzz/make_seeds.py" "$BUILD/seeds" || exit 1
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

parallel=()
[ "$JOBS" -gt 1 ] && parallel=(-jobs="$JOBS" -workers="$JOBS")
pids=()
for t in $TARGETS; do
    corpus="$BUILD/corpus/$t"
    crashes="$BUILD/crashes/$t"
    kept="$ROOT/tests/fixtures/fuzz/$t"
    mkdir -p "$corpus" "$crashes" "$BUILD/logs"
    rm -f "$crashes"/fuzz-*.log "$BUILD/logs/$t.log"
    dirs=("$corpus" "$BUILD/seeds/$t")
    [ -d "$kept" ] && dirs+=("$kept")
    dict=()
    [ -f "$ROOT/fuzz/$t.dict" ] && dict=(-dict="$ROOT/fuzz/$t.dict")
    (
        cd "$crashes" &&
        "$BUILD/fuzz_$t" -max_total_time="$SECONDS_EACH" -max_len="${MAX_LEN[$t]}" \
            "${parallel[@]}" -print_final_stats=1 -timeout=20 \
            -rss_limit_mb=2048 -artifact_prefix="$crashes/" "${dict[@]}" "${dirs[@]}" \
            </dev/null >"$BUILD/logs/$t.log" 2>&1
    ) &
    pids+=($!)
done

failed=0
i=0
for t in $TARGETS; do
    wait "${pids[$i]}" || failed=1
    i=$((i + 1))
done

report="$BUILD/fuzz-report.txt"
: >"$report"
for t in $TARGETS; do
    logs=("$BUILD/logs/$t.log")
    [ "$JOBS" -gt 1 ] && logs=("$BUILD/crashes/$t"/fuzz-*.log)
    runs=$(cat "${logs[@]}" 2>/dev/null | sed -n 's/^stat::number_of_executed_units: *//p' |
           awk '{s += $1} END {print s + 0}')
    cov=$(cat "${logs[@]}" 2>/dev/null | grep -o 'cov: [0-9]*' | awk '{print $2}' | sort -n | tail -1)
    ft=$(cat "${logs[@]}" 2>/dev/null | grep -o 'ft: [0-9]*' | awk '{print $2}' | sort -n | tail -1)
    n_crash=$(find "$BUILD/crashes/$t" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'leak-*' \
              -o -maxdepth 1 -name 'timeout-*' -o -maxdepth 1 -name 'oom-*' | wc -l)
    n_corpus=$(find "$BUILD/corpus/$t" -type f | wc -l)
    printf '%-12s %12s runs  %5s s  cov %5s  ft %6s  corpus %5s  crashes %s\n' \
        "$t" "$runs" "$SECONDS_EACH" "${cov:-?}" "${ft:-?}" "$n_corpus" "$n_crash" | tee -a "$report"
    [ "$n_crash" -gt 0 ] && failed=1
done
exit $failed
