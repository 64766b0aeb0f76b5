#!/usr/bin/env bash
# jack-vs-virtual.sh BUILD — first paint (median of three, firstpaint --xvfb) and
# a whole kestro-cli get (median of five), each with the built-in instrument
# (--virtual) and over JACK against jvsim on a dummy server of its own.
set -euo pipefail
build=${1:-build}
server=kestro-bench-$$
export JACK_DEFAULT_SERVER=$server JACK_NO_START_SERVER=1
jackd --no-realtime -n "$server" -d dummy -r 48000 -p 256 >/dev/null 2>&1 &
jackd_pid=$!
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null || true
  kill "$jackd_pid" 2>/dev/null && wait "$jackd_pid" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 200); do jack_lsp >/dev/null 2>&1 && break; sleep 0.05; done
sim_out=$(mktemp)
"$build/sim/jvsim" --jack --model JV-880 >"$sim_out" 2>&1 &
sim_pid=$!
for _ in $(seq 200); do grep -q "jvsim ready" "$sim_out" && break; sleep 0.05; done
rm -f "$sim_out"
jack=(--midi-api jack --midi-out jvsim --midi-in jvsim)

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
get_ms() {  # kestro-cli get, whole run, milliseconds
  local t0 t1 f
  f=$(mktemp --suffix=.syx)
  t0=$(date +%s%N)
  "$build/kestro-cli" "$@" get "$f" >/dev/null 2>&1
  t1=$(date +%s%N)
  rm -f "$f"
  echo $(((t1 - t0) / 1000000))
}

fp_virtual=$("$build/bench/firstpaint/firstpaint" --xvfb --runs 3 -- "$build/kestro" --virtual 2>/dev/null | sed -n 's/^median: \([0-9]*\) ms/\1/p')
fp_jack=$("$build/bench/firstpaint/firstpaint" --xvfb --runs 3 -- "$build/kestro" "${jack[@]}" 2>/dev/null | sed -n 's/^median: \([0-9]*\) ms/\1/p')
cli_virtual=$(for i in 1 2 3 4 5; do get_ms --virtual; done | median)
cli_jack=$(for i in 1 2 3 4 5; do get_ms "${jack[@]}"; done | median)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
echo "first paint: virtual ${fp_virtual} ms, JACK ${fp_jack} ms, ratio $(ratio "$fp_jack" "$fp_virtual") (limit 1.50)"
echo "kestro-cli get: virtual ${cli_virtual} ms, JACK ${cli_jack} ms, ratio $(ratio "$cli_jack" "$cli_virtual") (limit 1.35)"
