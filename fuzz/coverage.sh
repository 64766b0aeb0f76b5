#!/usr/bin/env bash
# Line coverage that the fuzz corpora reach in the program's modules: builds
# the targets with source-based coverage into BUILD (default build-fuzz-cov),
# runs each over its corpus (from build-fuzz) once, and prints llvm-cov's
# report for the files each target is about.
#   coverage.sh [BUILD]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build-fuzz-cov}"
CORPUS="${FUZZ_CORPUS:-$ROOT/build-fuzz/corpus}"
cmake -S "$ROOT/fuzz" -B "$BUILD" -DCMAKE_CXX_COMPILER=clang++ -DFUZZ_COVERAGE=ON >/dev/null
cmake --build "$BUILD" -j "${JOBS:-6}" >/dev/null

declare -A FILES=(
  [syx_reader]="jv/jvdiskio.cpp shell/loadfile.cpp jv/jvsysex.cpp"
  [got_sysex]="jv/jvxfr.cpp jv/jvsysex.cpp"
  [config_file]="config/cfgfile.cpp"
  [wavenames]="config/wavenames.cpp"
  [midi_input]="midipost/midipost.cpp midi/mmmidi.cpp jv/jvxfr.cpp"
)
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
for t in syx_reader got_sysex config_file wavenames midi_input; do
    rm -f "$BUILD/$t".profraw
    dirs=("$CORPUS/$t")
    [ -d "$ROOT/build-fuzz/seeds/$t" ] && dirs+=("$ROOT/build-fuzz/seeds/$t")
    [ -d "$ROOT/tests/fixtures/fuzz/$t" ] && dirs+=("$ROOT/tests/fixtures/fuzz/$t")
    LLVM_PROFILE_FILE="$BUILD/$t.profraw" "$BUILD/fuzz_$t" -runs=0 "${dirs[@]}" \
        </dev/null >/dev/null 2>&1 || true
    llvm-profdata merge -sparse "$BUILD/$t.profraw" -o "$BUILD/$t.profdata"
    srcs=()
    for f in ${FILES[$t]}; do srcs+=("$ROOT/$f"); done
    echo "== $t"
    # Per function: regions, lines and branches covered (demangled names).
    llvm-cov report -show-functions -Xdemangler=c++filt "$BUILD/fuzz_$t" \
        -instr-profile="$BUILD/$t.profdata" "${srcs[@]}" | grep -vE '^-+$|^$' || true
done
