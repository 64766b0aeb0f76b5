#!/usr/bin/env bash
# clean_test.sh SOURCE-DIR — `make clean` on temporary build folders (never the
# real ones): a folder holding KESTRO.CFG keeps exactly that file, unchanged, and
# says so; one without it goes whole; the sanitizer folders go too.
set -u
src="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if ! eval "$1"; then echo "FAIL: $name: $2"; fail=1; fi; }

fill() {  # a build folder as a build leaves it
  mkdir -p "$1/tests/sub" "$tmp/asan" "$tmp/tsan"
  echo x > "$1/CMakeCache.txt"; echo x > "$1/kestro"; echo x > "$1/tests/sub/t"
  echo x > "$1/.ninja_log"
}

for name in build "build dir"; do  # a blank in the path, as a user's may have
for case in "with settings" "without settings"; do
  b="$tmp/$name"
  rm -rf "$b"; fill "$b"
  settings=$'UnitNumber 20\r\nJVType JV1000\r\n'
  printf '%s' "$settings" > "$tmp/expected"
  [ "$case" = "with settings" ] && cp "$tmp/expected" "$b/KESTRO.CFG"
  out="$(make --no-print-directory -C "$src" clean BUILD="$b" ASAN_BUILD="$tmp/asan" \
         TSAN_BUILD="$tmp/tsan" 2>&1)"
  status=$?
  check '[ $status -eq 0 ]' "$case: make clean succeeds: $out"
  check '[ ! -e "$tmp/asan" ] && [ ! -e "$tmp/tsan" ]' "$case: the sanitizer folders are removed"
  if [ "$case" = "with settings" ]; then
    check 'cmp -s "$b/KESTRO.CFG" "$tmp/expected"' "$case: KESTRO.CFG is kept unchanged"
    check '[ "$(ls -A "$b")" = "KESTRO.CFG" ]' "$case: nothing but KESTRO.CFG is left: $(ls -A "$b" | tr '\n' ' ')"
    check 'grep -qF "make clean: kept $b/KESTRO.CFG (your settings)" <<<"$out"' "$case: it says so: $out"
  else
    check '[ ! -e "$b" ]' "$case: the build folder is removed"
    check '! grep -q kept <<<"$out"' "$case: no word of settings: $out"
  fi
done
done
exit $fail
