#!/usr/bin/env bash
# readme_packages.sh SOURCE-DIR — README's Requirements name (as `name`) every
# package scripts/install-deps installs.
set -u
src="$1"
packages="$(sed -n '/^PACKAGES=(/,/^)/p' "$src/scripts/install-deps" | sed '1d;$d')"
[ -n "$packages" ] || { echo "FAIL: no package list found in scripts/install-deps"; exit 1; }
fail=0
for p in $packages; do
  grep -qF "\`$p\`" "$src/README.md" || { echo "FAIL: README does not name $p"; fail=1; }
done
exit $fail
